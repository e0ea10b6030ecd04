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

struct ShotPainter::Buffers {
    cv::Mat frame;          // the shot being drawn, 8-bit grey or RGB
    cv::Mat warped, cover;  // a page warped into the frame and how much of each pixel it covers
    cv::Mat ones;           // a page-sized picture of 255, warped into `cover`
    cv::Mat pageRgb;        // a grey page turned RGB for a shot in colour
    cv::Mat light, noise;   // the frame in floats, for the camera's blur, light and noise
    std::vector<float> falloff;
    // The desk last drawn from a seed, grey and in colour.
    cv::Mat plainDesk, plainDeskRgb;
    std::uint32_t deskSeed = 0;
    bool deskBusy = false;
    // Each page shrunk to about its size in the frame, for the next shot
    // that shows it at the same size.
    struct Shrunk {
        const void* pixels = nullptr;
        int channels = 0;
        cv::Mat image;
    };
    std::vector<Shrunk> shrunk, shrunkNext;

    // `page` shrunk to `size`; `pixels` names the picture it was made from
    // (a grey page turned RGB is made in a buffer that other pages share).
    const cv::Mat& shrink(const void* pixels, const cv::Mat& page, cv::Size size) {
        for (Shrunk& s : shrunk)
            if (s.pixels == pixels && s.channels == page.channels() && s.image.size() == size) {
                shrunkNext.push_back(std::move(s));
                s.pixels = nullptr;
                return shrunkNext.back().image;
            }
        Shrunk made{pixels, page.channels(), {}};
        cv::resize(page, made.image, size, 0, 0, cv::INTER_AREA);
        shrunkNext.push_back(std::move(made));
        return shrunkNext.back().image;
    }

    void startFrame(const SyntheticShot& shot);
    void drawPage(const SyntheticShot::Placed& placed, bool colour);
    void actAsCamera(const SyntheticShot& shot, cv::RNG& rng);
};

void ShotPainter::Buffers::startFrame(const SyntheticShot& shot) {
    const bool colour = shot.colour;
    const PageImage* under = shot.background;
    if (under && under->width == shot.width && under->height == shot.height &&
        under->grey.size() == static_cast<std::size_t>(shot.width) * shot.height) {
        if (colour && shot.backgroundRgb) {
            cv::Mat(shot.height, shot.width, CV_8UC3, const_cast<std::uint8_t*>(shot.backgroundRgb))
                .copyTo(frame);
        } else {
            const cv::Mat grey(shot.height, shot.width, CV_8U, const_cast<std::uint8_t*>(under->grey.data()));
            if (colour)
                cv::cvtColor(grey, frame, cv::COLOR_GRAY2RGB);
            else
                grey.copyTo(frame);
        }
        return;
    }
    if (plainDesk.size() != cv::Size(shot.width, shot.height) || deskSeed != shot.seed ||
        deskBusy != shot.busyDesk) {
        plainDesk = desk(shot.width, shot.height, shot.seed, shot.busyDesk);
        plainDeskRgb.release();
        deskSeed = shot.seed;
        deskBusy = shot.busyDesk;
    }
    if (colour && plainDeskRgb.empty()) plainDeskRgb = tintedWood(plainDesk);
    (colour ? plainDeskRgb : plainDesk).copyTo(frame);
}

void ShotPainter::Buffers::drawPage(const SyntheticShot::Placed& placed, bool colour) {
    const PageImage& p = *placed.page;
    cv::Mat page(p.height, p.width, CV_8U, const_cast<std::uint8_t*>(p.grey.data()));
    if (colour && placed.rgb) {
        page = cv::Mat(p.height, p.width, CV_8UC3, const_cast<std::uint8_t*>(placed.rgb));
    } else if (colour) {
        cv::cvtColor(page, pageRgb, cv::COLOR_GRAY2RGB);
        page = pageRgb;
    }
    std::vector<cv::Point2f> to;
    for (const auto& c : placed.corners) to.emplace_back(c.x, c.y);
    // Only the pixels around the page's corners can show it.
    float minX = to[0].x, maxX = to[0].x, minY = to[0].y, maxY = to[0].y;
    for (const cv::Point2f& c : to) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    if (!(minX < maxX && minY < maxY)) return;
    const auto within = [](float v, int size) { return std::clamp(v, -2.0f, static_cast<float>(size + 2)); };
    const cv::Rect around = cv::Rect(cv::Point(static_cast<int>(std::floor(within(minX, frame.cols))) - 1,
                                               static_cast<int>(std::floor(within(minY, frame.rows))) - 1),
                                     cv::Point(static_cast<int>(std::ceil(within(maxX, frame.cols))) + 2,
                                               static_cast<int>(std::ceil(within(maxY, frame.rows))) + 2)) &
                            cv::Rect(0, 0, frame.cols, frame.rows);
    if (around.empty()) return;
    // Shrink the page first to about its size in the frame: a camera
    // averages over each pixel, a plain warp would alias.
    double seen = 0;
    for (int i = 0; i < 4; ++i) seen = std::max(seen, static_cast<double>(cv::norm(to[(i + 1) % 4] - to[i])));
    const double scale =
        std::min(1.0, seen * 1.5 / std::max(p.width, p.height) * std::max(1.0, double(p.height) / p.width));
    const void* pixels = colour && placed.rgb ? static_cast<const void*>(placed.rgb) : p.grey.data();
    const cv::Size shrunkSize(std::max(2, int(std::lround(p.width * scale))),
                              std::max(2, int(std::lround(p.height * scale))));
    const cv::Mat& source = scale < 0.999 ? shrink(pixels, page, shrunkSize) : page;
    const double sx = static_cast<double>(p.width) / source.cols,
                 sy = static_cast<double>(p.height) / source.rows;
    const std::vector<cv::Point2f> from = {{0, 0},
                                           {static_cast<float>(p.width), 0},
                                           {static_cast<float>(p.width), static_cast<float>(p.height)},
                                           {0, static_cast<float>(p.height)}};
    const cv::Matx33d pageToFrame(cv::getPerspectiveTransform(from, to));
    const cv::Matx33d sourceToArea = cv::Matx33d(1, 0, -around.x, 0, 1, -around.y, 0, 0, 1) * pageToFrame *
                                     cv::Matx33d(sx, 0, 0, 0, sy, 0, 0, 0, 1);
    // Drawn into the part of frame-sized buffers around the page, so that
    // nothing is allocated for a page whose size in the frame changes.
    warped.create(frame.size(), frame.type());
    cover.create(frame.size(), CV_8U);
    if (ones.size() != source.size()) ones = cv::Mat(source.size(), CV_8U, cv::Scalar(255));
    cv::Mat warpedArea = warped(around), coverArea = cover(around), frameArea = frame(around);
    cv::warpPerspective(source, warpedArea, cv::Mat(sourceToArea), around.size(), cv::INTER_LINEAR,
                        cv::BORDER_REPLICATE);
    cv::warpPerspective(ones, coverArea, cv::Mat(sourceToArea), around.size(), cv::INTER_LINEAR,
                        cv::BORDER_CONSTANT, cv::Scalar(0));
    // Blend by the coverage, so the page's edge is anti-aliased.
    const int channels = frame.channels();
    for (int y = 0; y < around.height; ++y) {
        auto* f = frameArea.ptr<std::uint8_t>(y);
        const auto* w = warpedArea.ptr<std::uint8_t>(y);
        const auto* m = coverArea.ptr<std::uint8_t>(y);
        for (int x = 0; x < around.width; ++x) {
            const int a = m[x];
            if (a == 0) continue;
            for (int c = 0; c < channels; ++c) {
                const int i = x * channels + c;
                f[i] = static_cast<std::uint8_t>((f[i] * (255 - a) + w[i] * a + 127) / 255);
            }
        }
    }
}

// The camera's blur, uneven light and noise over the drawn frame.
void ShotPainter::Buffers::actAsCamera(const SyntheticShot& shot, cv::RNG& rng) {
    frame.convertTo(light, CV_32F);
    if (shot.blurSigma > 0) cv::GaussianBlur(light, light, cv::Size(0, 0), shot.blurSigma);
    const int channels = light.channels();
    if (shot.gain != 1.0 || shot.gradient != 0) {
        falloff.resize(static_cast<std::size_t>(light.cols));
        for (int x = 0; x < light.cols; ++x)
            falloff[static_cast<std::size_t>(x)] =
                static_cast<float>(shot.gain * (1.0 - shot.gradient * static_cast<double>(x) / light.cols));
        for (int y = 0; y < light.rows; ++y) {
            auto* row = light.ptr<float>(y);
            for (int x = 0; x < light.cols; ++x)
                for (int c = 0; c < channels; ++c)
                    row[x * channels + c] *= falloff[static_cast<std::size_t>(x)];
        }
    }
    if (shot.noiseSigma > 0) {
        noise.create(light.size(), light.type());
        rng.fill(noise, cv::RNG::NORMAL, 0, shot.noiseSigma);
        light += noise;
    }
    light.convertTo(frame, CV_8U);
}

ShotPainter::ShotPainter() : buffers_(std::make_unique<Buffers>()) {}
ShotPainter::~ShotPainter() = default;

CameraFrame ShotPainter::paint(const SyntheticShot& shot) {
    Buffers& b = *buffers_;
    const bool colour = shot.colour;
    b.startFrame(shot);
    cv::Mat& frame = b.frame;
    b.shrunkNext.clear();
    for (const auto& placed : shot.pages)
        if (placed.page && !placed.page->grey.empty()) b.drawPage(placed, colour);
    // What the next shot may use again: the pages at the sizes this one drew.
    std::swap(b.shrunk, b.shrunkNext);
    b.shrunkNext.clear();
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
    b.actAsCamera(shot, rng);
    CameraFrame result;
    result.width = frame.cols;
    result.height = frame.rows;
    result.channels = frame.channels();
    result.pixels.assign(frame.datastart, frame.dataend);
    return result;
}

CameraFrame renderShot(const SyntheticShot& shot) { return ShotPainter().paint(shot); }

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
