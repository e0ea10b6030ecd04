#include "platform/tracker_cv/button_cover.hpp"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace arbook::engine::tracking {

std::optional<double> hiddenShare(const cv::Mat& frame, const cv::Matx33d& pageToFrame,
                                  const PageModel::Button& button) {
    const cv::Rect2f& a = button.area;
    std::vector<cv::Point2f> corners;
    for (const auto& p : {cv::Vec3d(a.x, a.y, 1), cv::Vec3d(a.x + a.width, a.y, 1),
                          cv::Vec3d(a.x + a.width, a.y + a.height, 1), cv::Vec3d(a.x, a.y + a.height, 1)}) {
        const cv::Vec3d q = pageToFrame * p;
        if (q[2] <= 1e-9) return std::nullopt;
        corners.emplace_back(static_cast<float>(q[0] / q[2]), static_cast<float>(q[1] / q[2]));
    }
    for (const auto& c : corners)
        if (c.x < 2 || c.y < 2 || c.x > frame.cols - 3 || c.y > frame.rows - 3) return std::nullopt;
    if (std::abs(cv::contourArea(corners)) < 150.0) return std::nullopt;

    // Both pictures at about the size the frame shows the button: the print
    // and the frame then hold the same detail, whatever the distance.
    const double seenWidth = std::max(cv::norm(corners[1] - corners[0]), cv::norm(corners[2] - corners[3]));
    const double seenHeight = std::max(cv::norm(corners[3] - corners[0]), cv::norm(corners[2] - corners[1]));
    const int cellsX = 8, cellsY = 4;
    const cv::Size look(std::clamp(static_cast<int>(seenWidth) / cellsX, 4, 8) * cellsX,
                        std::clamp(static_cast<int>(seenHeight) / cellsY, 4, 8) * cellsY);
    cv::Mat reference;
    cv::resize(button.print, reference, look, 0, 0, cv::INTER_AREA);
    reference.convertTo(reference, CV_32F);
    cv::GaussianBlur(reference, reference, cv::Size(3, 3), 1.0);

    const cv::Matx33d lookToPage(a.width / look.width, 0, a.x, 0, a.height / look.height, a.y, 0, 0, 1);
    const cv::Matx33d lookToFrame = pageToFrame * lookToPage;
    // Halve the frame while the button is much larger than the look, so that
    // sampling it does not alias.
    cv::Rect box = cv::boundingRect(corners);
    box.x -= 4;
    box.y -= 4;
    box.width += 8;
    box.height += 8;
    box &= cv::Rect(0, 0, frame.cols, frame.rows);
    cv::Mat region = frame(box);
    cv::Matx33d toRegion(1, 0, -box.x, 0, 1, -box.y, 0, 0, 1);
    for (double w = seenWidth; w > look.width * 2.0 && region.cols > 16 && region.rows > 16; w *= 0.5) {
        cv::Mat smaller;
        cv::pyrDown(region, smaller);
        region = smaller;
        toRegion = cv::Matx33d(0.5, 0, 0, 0, 0.5, 0, 0, 0, 1) * toRegion;
    }
    cv::Mat warped, seen;
    cv::warpPerspective(region, warped, cv::Mat(toRegion * lookToFrame), look,
                        cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_REPLICATE);
    warped.convertTo(seen, CV_32F);
    cv::GaussianBlur(seen, seen, cv::Size(3, 3), 1.0);

    const int cw = look.width / cellsX, ch = look.height / cellsY;
    int textured = 0, hidden = 0;
    for (int cy = 0; cy < cellsY; ++cy) {
        for (int cx = 0; cx < cellsX; ++cx) {
            const cv::Rect cell(cx * cw, cy * ch, cw, ch);
            bool flat = false;
            // Correlation ignores brightness and contrast: a dim frame is
            // not a covered button, a flat hand is.
            const double c = correlation(reference(cell), seen(cell), &flat);
            if (flat) continue;
            ++textured;
            if (c < 0.5) ++hidden;
        }
    }
    if (textured == 0) return std::nullopt;
    return static_cast<double>(hidden) / textured;
}

}  // namespace arbook::engine::tracking
