#pragma once
// Aligning a page's picture to a frame, starting from a guess of where the
// page is: the picture is warped onto the frame by the guess, its points
// are followed from the warped picture into the frame by optical flow (with
// a forward-backward check), and a homography is fitted to what follows
// well. Internal to the module.
#include <opencv2/core.hpp>
#include <vector>

#include "platform/tracker_cv/page_model.hpp"

namespace arbook::engine::tracking {

struct Alignment {
    bool ok = false;
    cv::Matx33d pageToFrame = cv::Matx33d::eye();
    int tried = 0;
    int inliers = 0;
    // Where the inliers are in the frame, for the next frame's flow.
    std::vector<cv::Point2f> framePoints;
};

// The four corners of the page in the frame through `pageToFrame`.
std::vector<cv::Point2f> projectCorners(const cv::Matx33d& pageToFrame, cv::Size pageSize);

// Whether four corners make a page a camera can plausibly see: convex, not
// too small, no corner angle too sharp.
bool plausibleQuad(const std::vector<cv::Point2f>& corners, double minArea);

Alignment alignPage(const PageModel& model, const cv::Mat& frame, const cv::Matx33d& guess);

}  // namespace arbook::engine::tracking
