#pragma once
// The page's print compared with the frame at the size the frame shows it.
// Two questions are answered there: which parts of the page are covered
// (a plain patch unlike the paper over the print: a hand, a book), so the
// looks leave them out rather than call the page different; and whether the
// print agrees cell by cell, the last word on a page's identity when it is
// found: pages that share a figure and a layout agree in every blurred look,
// only their titles and texts in detail tell them apart. Internal.
#include <opencv2/core.hpp>
#include <vector>

#include "platform/tracker_cv/page_model.hpp"

namespace arbook::engine::tracking {

struct DetailView {
    cv::Mat page, seen;  // CV_32F, the page's picture at one level and the frame warped onto it
    cv::Mat inside;      // CV_8U, 255 where the frame shows the page
    cv::Mat covered;     // CV_8U, 255 where the page looks covered
};

DetailView viewDetail(const PageModel& model, const cv::Mat& frame, const cv::Matx33d& pageToFrame);

// The cells of a `cellsX` x `cellsY` grid over the page (row by row) that are
// covered over more than `share` of their area.
std::vector<bool> coveredCells(const DetailView& view, int cellsX, int cellsY, double share);

// Where a picture of the page at `size` shows it uncovered: non-zero pixels,
// clear of a cover's edge.
cv::Mat uncovered(const DetailView& view, cv::Size size);

struct DetailCells {
    int judged = 0;       // printed cells fully in view and not covered
    int disagreeing = 0;  // of those, cells whose print does not correlate with the page's
};

DetailCells compareDetail(const DetailView& view);

// Whether the view shows the page's print: few cells disagree, and enough
// were judged.
bool detailAgrees(const DetailView& view);

}  // namespace arbook::engine::tracking
