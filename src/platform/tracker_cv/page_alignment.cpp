#include "platform/tracker_cv/page_alignment.hpp"

#include <algorithm>
#include <cmath>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

namespace arbook::engine::tracking {

std::vector<cv::Point2f> projectCorners(const cv::Matx33d& pageToFrame, cv::Size pageSize) {
    const double w = pageSize.width, h = pageSize.height;
    const cv::Vec3d page[4] = {{0, 0, 1}, {w, 0, 1}, {w, h, 1}, {0, h, 1}};
    std::vector<cv::Point2f> out;
    for (const auto& p : page) {
        const cv::Vec3d q = pageToFrame * p;
        const double z = std::abs(q[2]) < 1e-12 ? 1e-12 : q[2];
        out.emplace_back(static_cast<float>(q[0] / z), static_cast<float>(q[1] / z));
    }
    return out;
}

bool plausibleQuad(const std::vector<cv::Point2f>& c, double minArea) {
    if (c.size() != 4) return false;
    for (const auto& p : c)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::abs(p.x) > 1e5 || std::abs(p.y) > 1e5)
            return false;
    double sign = 0;
    for (int i = 0; i < 4; ++i) {
        const cv::Point2f a = c[i], b = c[(i + 1) % 4], d = c[(i + 3) % 4];
        const cv::Point2f u = b - a, v = d - a;
        const double cross = static_cast<double>(u.x) * v.y - static_cast<double>(u.y) * v.x;
        if (sign == 0) sign = cross > 0 ? 1 : -1;
        if (cross * sign <= 0) return false;  // not convex
        const double nu = std::hypot(u.x, u.y), nv = std::hypot(v.x, v.y);
        if (nu < 4 || nv < 4) return false;
        const double sine = std::abs(cross) / (nu * nv);
        if (sine < std::sin(15.0 * CV_PI / 180.0)) return false;  // a corner too sharp or too flat
    }
    // The image's x right, y down: the page's corners run clockwise on screen.
    if (sign < 0) return false;
    return std::abs(cv::contourArea(c)) >= minArea;
}

namespace {

// How many times more the map shrinks the picture along its most squeezed
// direction than along the other, at the picture's centre.
double squeezeOf(const cv::Matx33d& map, cv::Size size) {
    const double x = size.width * 0.5, y = size.height * 0.5;
    const cv::Vec3d q = map * cv::Vec3d(x, y, 1);
    const double w = q[2];
    // The derivative of the projective map at the centre.
    const cv::Matx22d jacobian((map(0, 0) - q[0] / w * map(2, 0)) / w, (map(0, 1) - q[0] / w * map(2, 1)) / w,
                               (map(1, 0) - q[1] / w * map(2, 0)) / w,
                               (map(1, 1) - q[1] / w * map(2, 1)) / w);
    cv::Mat singular;
    cv::SVD::compute(cv::Mat(jacobian), singular, cv::SVD::NO_UV);
    const double large = singular.at<double>(0), small = singular.at<double>(1);
    return small <= 1e-9 ? 1e9 : large / small;
}

Alignment alignAtLevel(const PageModel& model, const PageLevel& level, const cv::Mat& frame,
                       const cv::Matx33d& guess, const std::vector<cv::Point2f>& corners) {
    Alignment result;

    cv::Rect box = cv::boundingRect(corners);
    box.x -= 16;
    box.y -= 16;
    box.width += 32;
    box.height += 32;
    box &= cv::Rect(0, 0, frame.cols, frame.rows);
    if (box.width < 16 || box.height < 16) return result;

    const cv::Matx33d levelToPage(1.0 / level.scale, 0, 0, 0, 1.0 / level.scale, 0, 0, 0, 1);
    const cv::Matx33d shift(1, 0, -box.x, 0, 1, -box.y, 0, 0, 1);
    const cv::Matx33d levelToBox = shift * guess * levelToPage;
    cv::Mat warped;
    if (squeezeOf(levelToBox, level.image.size()) > 1.6) {
        // A picture squeezed by the slant would alias in the squeezed
        // direction, where the camera averages: it is warped at twice the
        // size and halved (the halving centres pixel u on pixel 2u).
        const cv::Matx33d twice = cv::Matx33d(2, 0, 0, 0, 2, 0, 0, 0, 1) * levelToBox;
        cv::Mat large;
        cv::warpPerspective(level.image, large, cv::Mat(twice), box.size() * 2, cv::INTER_LINEAR,
                            cv::BORDER_CONSTANT, cv::Scalar(128));
        cv::pyrDown(large, warped, box.size());
    } else {
        cv::warpPerspective(level.image, warped, cv::Mat(levelToBox), box.size(), cv::INTER_LINEAR,
                            cv::BORDER_CONSTANT, cv::Scalar(128));
    }
    const cv::Mat seen = frame(box);

    std::vector<cv::Point2f> from;
    std::vector<cv::Point2f> pagePoints;
    for (const auto& p : level.trackPoints) {
        const cv::Vec3d q = levelToBox * cv::Vec3d(p.x, p.y, 1);
        const cv::Point2f b(static_cast<float>(q[0] / q[2]), static_cast<float>(q[1] / q[2]));
        if (b.x < 6 || b.y < 6 || b.x > box.width - 7 || b.y > box.height - 7) continue;
        from.push_back(b);
        pagePoints.emplace_back(static_cast<float>(p.x / level.scale), static_cast<float>(p.y / level.scale));
    }
    result.tried = static_cast<int>(from.size());
    if (from.size() < 8) return result;

    // Match the warped picture's brightness to the frame's, so a dim or
    // bright frame does not pull the flow.
    {
        cv::Scalar mw, sw, ms, ss;
        cv::meanStdDev(warped, mw, sw);
        cv::meanStdDev(seen, ms, ss);
        if (sw[0] > 1.0) warped.convertTo(warped, CV_8U, ss[0] / sw[0], ms[0] - mw[0] * ss[0] / sw[0]);
    }

    std::vector<cv::Point2f> to = from, back = from;
    std::vector<unsigned char> status, statusBack;
    std::vector<float> error;
    const cv::TermCriteria stop(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 20, 0.01);
    // Each picture's pyramid once, for the flow both ways.
    const cv::Size window(15, 15);
    std::vector<cv::Mat> warpedPyramid, seenPyramid;
    cv::buildOpticalFlowPyramid(warped, warpedPyramid, window, 2, true);
    cv::buildOpticalFlowPyramid(seen, seenPyramid, window, 2, true);
    cv::calcOpticalFlowPyrLK(warpedPyramid, seenPyramid, from, to, status, error, window, 2, stop,
                             cv::OPTFLOW_USE_INITIAL_FLOW);
    cv::calcOpticalFlowPyrLK(seenPyramid, warpedPyramid, to, back, statusBack, error, window, 2, stop,
                             cv::OPTFLOW_USE_INITIAL_FLOW);
    std::vector<cv::Point2f> src, dst;
    for (std::size_t i = 0; i < from.size(); ++i) {
        if (!status[i] || !statusBack[i]) continue;
        if (cv::norm(back[i] - from[i]) > 0.7) continue;
        src.push_back(pagePoints[i]);
        dst.emplace_back(to[i].x + box.x, to[i].y + box.y);
    }
    if (src.size() < 8) return result;
    std::vector<unsigned char> inlier;
    cv::Mat h = cv::findHomography(src, dst, cv::RANSAC, 1.5, inlier, 500, 0.995);
    if (h.empty()) return result;
    // A final least-squares fit on the inliers alone.
    std::vector<cv::Point2f> s2, d2;
    for (std::size_t i = 0; i < inlier.size(); ++i)
        if (inlier[i]) {
            s2.push_back(src[i]);
            d2.push_back(dst[i]);
        }
    if (s2.size() >= 8) {
        cv::Mat refined = cv::findHomography(s2, d2, 0);
        if (!refined.empty()) h = refined;
    }
    result.pageToFrame = cv::Matx33d(h);
    result.inliers = static_cast<int>(s2.size());
    result.framePoints = std::move(d2);
    const auto found = projectCorners(result.pageToFrame, model.size);
    result.ok = result.inliers >= 10 && result.inliers >= 0.3 * result.tried && plausibleQuad(found, 400.0);
    return result;
}

}  // namespace

Alignment alignPage(const PageModel& model, const cv::Mat& frame, const cv::Matx33d& guess) {
    const auto corners = projectCorners(guess, model.size);
    if (!plausibleQuad(corners, 64.0)) return {};
    // The picture just larger than the page looks in the frame.
    const double seenWidth =
        std::max(cv::norm(corners[1] - corners[0]), cv::norm(corners[2] - corners[3])) * 1.0;
    std::size_t chosen = 0;
    for (std::size_t i = 0; i < model.levels.size(); ++i)
        if (model.levels[i].image.cols >= seenWidth * 0.9) chosen = i;
    Alignment result = alignAtLevel(model, model.levels[chosen], frame, guess, corners);
    // A blurred frame, or a page slanted so that it looks much narrower one
    // way than the other, is closer to the next smaller picture, which holds
    // less fine detail for the flow to be drawn by.
    if (!result.ok && chosen + 1 < model.levels.size()) {
        Alignment smaller = alignAtLevel(model, model.levels[chosen + 1], frame, guess, corners);
        if (smaller.ok) result = std::move(smaller);
    }
    return result;
}

}  // namespace arbook::engine::tracking
