#pragma once
// Finding pages in a frame without knowing where they are: the frame's
// features are matched against the features of every page at once, the
// pages with enough matches are verified by a homography (RANSAC), the
// inliers' spread over the page and the corners' shape, refined by aligning
// the page's picture, and finally the page's look in the frame is compared
// with the look of every page of the database: the page must look like
// itself and clearly unlike every other page, or it is refused. Internal.
#include <map>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <vector>

#include "platform/tracker_cv/hamming_index.hpp"
#include "platform/tracker_cv/page_alignment.hpp"
#include "platform/tracker_cv/page_detail.hpp"
#include "platform/tracker_cv/page_model.hpp"

namespace arbook::engine::tracking {

// A frame feature matched with a page's: where on both, and what the two
// features' sizes (log2 of their ratio) and orientations say of the page's
// size and turn in the frame.
struct PageMatch {
    double octaves, degrees;
    cv::Point2f page, frame;
};

struct Detection {
    int page = -1;
    Alignment alignment;
};

class PageDetector {
public:
    explicit PageDetector(const std::vector<PageModel>& pages);

    // Pages found in `frame` (grey, at the working size), skipping the pages
    // in `skip` and the area outside `mask` (empty: the whole frame).
    std::vector<Detection> detect(const cv::Mat& frame, const cv::Mat& mask, const std::vector<bool>& skip,
                                  std::size_t maxPages);

    // The page whose look the frame shows through `pageToFrame`: `candidate`
    // when it looks like itself and clearly unlike every other page, else -1.
    // `strict` when finding the page: its print must then agree in detail too.
    int identify(const cv::Mat& frame, const cv::Matx33d& pageToFrame, int candidate,
                 bool strict = false) const;

private:
    // Whether two database rows are the same spot of the same page (seen at another size or slant).
    bool samePlace(int a, int b) const;
    // Matches per page over the whole database (page -> matches).
    std::map<int, std::vector<PageMatch>> vote(const std::vector<cv::KeyPoint>& keypoints,
                                               const std::vector<bool>& skip) const;
    // The frame's matches with one page alone, in page and frame pixels.
    void matchPage(int page, const std::vector<cv::KeyPoint>& keypoints, std::vector<cv::Point2f>& pagePoints,
                   std::vector<cv::Point2f>& framePoints) const;
    // `guessed` (when given) gets the page's rough place when one was found
    // but the page could not be aligned from it, else zeros.
    bool verify(int page, const std::vector<cv::Point2f>& pagePoints,
                const std::vector<cv::Point2f>& framePoints, const cv::Mat& frame, Detection& out,
                cv::Matx33d* guessed) const;
    // Each feature's database rows within reach, into `near_`.
    void findNear(const cv::Mat& descriptors);
    // The page's picture aligned to the frame from a guess of its place.
    Alignment alignFrom(const PageModel& model, const cv::Mat& frame, const cv::Matx33d& guess) const;
    const std::vector<PageModel>& pages_;
    cv::Ptr<cv::Feature2D> features_, closeFeatures_;
    HammingIndex index_;
    std::vector<int> rowPage_;               // database row -> page
    std::vector<cv::Point2f> rowPoint_;      // database row -> page pixel
    std::vector<float> rowSize_, rowAngle_;  // database row -> feature size and turn on the page
    // The current frame's features' rows within reach: those of feature q
    // are near_[nearStart_[q]] up to near_[nearStart_[q + 1]] (row, distance).
    std::vector<std::pair<int, int>> near_;
    std::vector<std::size_t> nearStart_;
    // Guesses this frame may still align (verifying is const; this is its budget).
    mutable int alignmentsLeft_ = 0;
};

}  // namespace arbook::engine::tracking
