#pragma once
// How much of a virtual button's printed area a hand hides: the button's
// area and the page around it are taken from the frame through the page's
// homography and compared, cell by cell, with the page's own picture. A cell
// is hidden when its print's texture is gone, or when its brightness is not
// the print's under the light the page around the button shows.
// Internal to the module.
#include <opencv2/core.hpp>
#include <optional>

#include "platform/tracker_cv/page_model.hpp"

namespace arbook::engine::tracking {

// The hidden share (0..1), or nullopt when the button cannot be judged in
// this frame: partly outside it or too small to see.
std::optional<double> hiddenShare(const cv::Mat& frame, const cv::Matx33d& pageToFrame,
                                  const PageModel::Button& button);

}  // namespace arbook::engine::tracking
