#include "platform/tracker_cv/synthetic_camera.hpp"

#include <algorithm>
#include <cmath>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

namespace arbook::engine {

namespace {

cv::Mat desk(int width, int height, std::uint32_t seed, bool busy) {
    cv::RNG rng(seed);
    cv::Mat small(height / 8 + 1, width / 8 + 1, CV_32F);
    rng.fill(small, cv::RNG::NORMAL, 0, 1);
    cv::Mat grain;
    cv::resize(small, grain, cv::Size(width, height), 0, 0, cv::INTER_CUBIC);
    cv::Mat out(height, width, CV_8U);
    // Wood: stripes along x bent by the grain.
    for (int y = 0; y < height; ++y) {
        const float* g = grain.ptr<float>(y);
        auto* o = out.ptr<std::uint8_t>(y);
        for (int x = 0; x < width; ++x) {
            const double v = 95 + 18 * std::sin(y * 0.09 + g[x] * 1.5) + 8 * g[x];
            o[x] = cv::saturate_cast<std::uint8_t>(v);
        }
    }
    if (busy) {
        for (int i = 0; i < 60; ++i) {
            const cv::Point a(rng.uniform(0, width), rng.uniform(0, height));
            const int kind = rng.uniform(0, 3);
            const cv::Scalar ink(rng.uniform(0, 255));
            if (kind == 0)
                cv::rectangle(out, a, a + cv::Point(rng.uniform(5, 80), rng.uniform(5, 60)), ink,
                              rng.uniform(-1, 3) == -1 ? -1 : 2);
            else if (kind == 1)
                cv::circle(out, a, rng.uniform(3, 40), ink, rng.uniform(1, 4), cv::LINE_AA);
            else {
                std::string word;
                for (int n = rng.uniform(3, 9); n > 0; --n)
                    word += static_cast<char>('a' + rng.uniform(0, 26));
                cv::putText(out, word, a, cv::FONT_HERSHEY_SIMPLEX, rng.uniform(0.3, 1.5), ink,
                            rng.uniform(1, 3), cv::LINE_AA);
            }
        }
    }
    return out;
}

// The desk's wood in colour: the grey grain tinted brown.
cv::Mat tintedWood(const cv::Mat& grey) {
    cv::Mat rgb;
    cv::cvtColor(grey, rgb, cv::COLOR_GRAY2RGB);
    rgb.convertTo(rgb, CV_32FC3);
    cv::multiply(rgb, cv::Scalar(1.25, 0.95, 0.7), rgb);
    rgb.convertTo(rgb, CV_8UC3);
    return rgb;
}

// A plain grey tone, or the same tone as skin in a colour frame.
cv::Scalar skin(double tone, bool colour) {
    return colour ? cv::Scalar(std::min(255.0, tone * 1.3), tone * 0.98, tone * 0.82) : cv::Scalar(tone);
}

}  // namespace

CameraFrame renderShot(const SyntheticShot& shot) {
    const bool colour = shot.colour;
    cv::Mat frame;
    const PageImage* under = shot.background;
    if (under && under->width == shot.width && under->height == shot.height &&
        under->grey.size() == static_cast<std::size_t>(shot.width) * shot.height) {
        if (colour && shot.backgroundRgb)
            frame = cv::Mat(shot.height, shot.width, CV_8UC3, const_cast<std::uint8_t*>(shot.backgroundRgb))
                        .clone();
        else
            frame = cv::Mat(shot.height, shot.width, CV_8U, const_cast<std::uint8_t*>(under->grey.data()))
                        .clone();
        if (colour && !shot.backgroundRgb) cv::cvtColor(frame, frame, cv::COLOR_GRAY2RGB);
    } else {
        frame = desk(shot.width, shot.height, shot.seed, shot.busyDesk);
        if (colour) frame = tintedWood(frame);
    }
    for (const auto& placed : shot.pages) {
        if (!placed.page || placed.page->grey.empty()) continue;
        const PageImage& p = *placed.page;
        cv::Mat page(p.height, p.width, CV_8U, const_cast<std::uint8_t*>(p.grey.data()));
        if (colour && placed.rgb)
            page = cv::Mat(p.height, p.width, CV_8UC3, const_cast<std::uint8_t*>(placed.rgb));
        else if (colour)
            cv::cvtColor(page, page, cv::COLOR_GRAY2RGB);
        std::vector<cv::Point2f> to;
        for (const auto& c : placed.corners) to.emplace_back(c.x, c.y);
        // Shrink the page first to about its size in the frame: a camera
        // averages over each pixel, a plain warp would alias.
        double seen = 0;
        for (int i = 0; i < 4; ++i)
            seen = std::max(seen, static_cast<double>(cv::norm(to[(i + 1) % 4] - to[i])));
        const double scale = std::min(
            1.0, seen * 1.5 / std::max(p.width, p.height) * std::max(1.0, double(p.height) / p.width));
        cv::Mat source = page;
        if (scale < 0.999)
            cv::resize(page, source,
                       cv::Size(std::max(2, int(std::lround(p.width * scale))),
                                std::max(2, int(std::lround(p.height * scale)))),
                       0, 0, cv::INTER_AREA);
        const double sx = static_cast<double>(p.width) / source.cols,
                     sy = static_cast<double>(p.height) / source.rows;
        const std::vector<cv::Point2f> from = {{0, 0},
                                               {static_cast<float>(p.width), 0},
                                               {static_cast<float>(p.width), static_cast<float>(p.height)},
                                               {0, static_cast<float>(p.height)}};
        const cv::Matx33d pageToFrame(cv::getPerspectiveTransform(from, to));
        const cv::Matx33d sourceToFrame = pageToFrame * cv::Matx33d(sx, 0, 0, 0, sy, 0, 0, 0, 1);
        cv::Mat warped, mask;
        cv::warpPerspective(source, warped, cv::Mat(sourceToFrame), frame.size(), cv::INTER_LINEAR,
                            cv::BORDER_REPLICATE);
        cv::Mat ones(source.size(), CV_8U, cv::Scalar(255));
        cv::warpPerspective(ones, mask, cv::Mat(sourceToFrame), frame.size(), cv::INTER_LINEAR,
                            cv::BORDER_CONSTANT, cv::Scalar(0));
        if (colour) cv::cvtColor(mask, mask, cv::COLOR_GRAY2RGB);
        // Blend by the mask's coverage, so the page's edge is anti-aliased.
        cv::Mat f32, w32, m32;
        frame.convertTo(f32, CV_32F);
        warped.convertTo(w32, CV_32F);
        mask.convertTo(m32, CV_32F, 1.0 / 255);
        f32 = f32.mul(cv::Scalar::all(1.0) - m32) + w32.mul(m32);
        f32.convertTo(frame, CV_8U);
    }
    cv::RNG rng(shot.seed * 7919u + 17u);
    for (const auto& cover : shot.covers) {
        std::vector<cv::Point> quad;
        for (const auto& c : cover) quad.emplace_back(cvRound(c.x * 16), cvRound(c.y * 16));
        const double tone = rng.uniform(40, 200);
        cv::fillConvexPoly(frame, quad, cv::Scalar::all(tone), cv::LINE_AA, 4);
    }
    if (shot.finger) {
        const auto& f = *shot.finger;
        const cv::Point2f tip(f.tip.x, f.tip.y), root(f.root.x, f.root.y);
        // Skin: a rounded bar, lighter along its middle.
        for (int layer = 0; layer < 3; ++layer) {
            const float t = f.thickness * (1.0f - layer * 0.3f);
            const cv::Scalar tone = skin(150 + layer * 20, colour);
            cv::line(frame, cv::Point(cvRound(root.x * 16), cvRound(root.y * 16)),
                     cv::Point(cvRound(tip.x * 16), cvRound(tip.y * 16)), tone, std::max(1, cvRound(t)),
                     cv::LINE_AA, 4);
            cv::circle(frame, cv::Point(cvRound(tip.x * 16), cvRound(tip.y * 16)), cvRound(t * 8), tone, -1,
                       cv::LINE_AA, 4);
        }
    }
    cv::Mat light;
    frame.convertTo(light, CV_32F);
    if (shot.blurSigma > 0) cv::GaussianBlur(light, light, cv::Size(0, 0), shot.blurSigma);
    const int channels = light.channels();
    if (shot.gain != 1.0 || shot.gradient != 0) {
        for (int y = 0; y < light.rows; ++y) {
            auto* row = light.ptr<float>(y);
            for (int x = 0; x < light.cols; ++x) {
                const double across = static_cast<double>(x) / light.cols;
                for (int c = 0; c < channels; ++c)
                    row[x * channels + c] = static_cast<float>(row[x * channels + c] * shot.gain *
                                                               (1.0 - shot.gradient * across));
            }
        }
    }
    if (shot.noiseSigma > 0) {
        cv::Mat noise(light.size(), light.type());
        rng.fill(noise, cv::RNG::NORMAL, 0, shot.noiseSigma);
        light += noise;
    }
    cv::Mat out;
    light.convertTo(out, CV_8U);
    CameraFrame result;
    result.width = out.cols;
    result.height = out.rows;
    result.channels = channels;
    result.pixels.assign(out.datastart, out.dataend);
    return result;
}

PageCorners cornersForPose(float widthMetres, float heightMetres, double x, double y, double distance,
                           double tiltDegrees, double turnDegrees, double rollDegrees,
                           const CameraIntrinsics& k) {
    const double w = widthMetres * 0.5, h = heightMetres * 0.5;
    const double t = tiltDegrees * CV_PI / 180, u = turnDegrees * CV_PI / 180, r = rollDegrees * CV_PI / 180;
    // Camera frame: x right, y down, z forward. The page faces the camera
    // when its normal is -z.
    const cv::Matx33d tilt(1, 0, 0, 0, std::cos(t), -std::sin(t), 0, std::sin(t), std::cos(t));
    const cv::Matx33d turn(std::cos(u), 0, std::sin(u), 0, 1, 0, -std::sin(u), 0, std::cos(u));
    const cv::Matx33d roll(std::cos(r), -std::sin(r), 0, std::sin(r), std::cos(r), 0, 0, 0, 1);
    const cv::Matx33d rotation = turn * tilt * roll;
    const cv::Vec3d centre(x, y, distance);
    PageCorners out{};
    const cv::Vec3d local[4] = {{-w, -h, 0}, {w, -h, 0}, {w, h, 0}, {-w, h, 0}};
    for (int i = 0; i < 4; ++i) {
        const cv::Vec3d p = rotation * local[i] + centre;
        out[static_cast<std::size_t>(i)] = {static_cast<float>(k.fx * p[0] / p[2] + k.cx),
                                            static_cast<float>(k.fy * p[1] / p[2] + k.cy)};
    }
    return out;
}

PagePoint pointOnPage(const PageCorners& c, double across, double down) {
    const std::vector<cv::Point2f> from = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<cv::Point2f> to;
    for (const auto& p : c) to.emplace_back(p.x, p.y);
    const cv::Matx33d h(cv::getPerspectiveTransform(from, to));
    const cv::Vec3d q = h * cv::Vec3d(across, down, 1);
    return {static_cast<float>(q[0] / q[2]), static_cast<float>(q[1] / q[2])};
}

}  // namespace arbook::engine
