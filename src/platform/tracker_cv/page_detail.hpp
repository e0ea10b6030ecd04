#pragma once
// The page's print compared with the frame at the size the frame shows it,
// cell by cell: the last word on a page's identity when it is found. Pages
// that share a figure and a layout agree in every blurred look; their
// titles and texts tell them apart only in detail. Internal to the module.
#include <opencv2/core.hpp>

#include "platform/tracker_cv/page_model.hpp"

namespace arbook::engine::tracking {

struct DetailCells {
    int judged = 0;       // printed cells fully in view and not covered
    int disagreeing = 0;  // of those, cells whose print does not correlate with the page's
};

DetailCells compareDetail(const PageModel& model, const cv::Mat& frame, const cv::Matx33d& pageToFrame);

// Whether the frame shows the page's print through `pageToFrame`: few cells
// disagree, and enough were judged.
bool detailAgrees(const PageModel& model, const cv::Mat& frame, const cv::Matx33d& pageToFrame);

}  // namespace arbook::engine::tracking
