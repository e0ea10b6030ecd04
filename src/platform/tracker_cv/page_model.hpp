#pragma once
// What the tracker keeps of one page: its picture at a few sizes, the
// features to recognise it by, the points to follow it by, and a small
// picture of its look for telling near-copies apart. Internal to the module.
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <string>
#include <vector>

#include "platform/tracker_cv/page_tracker.hpp"

namespace arbook::engine::tracking {

// A small, blurred, whole-page picture on a grid of cells: comparing it with
// the same picture taken from a frame says how much of the page looks right.
inline constexpr int lookWidth = 32;
inline constexpr int lookHeight = 48;
inline constexpr int lookCellsX = 4;
inline constexpr int lookCellsY = 6;
// The same at four times the size, to tell apart pages whose small looks agree.
inline constexpr int fineScale = 4;

struct PageLevel {
    cv::Mat image;  // CV_8U, the page scaled by `scale`
    double scale = 1.0;
    // Points that follow well, in this level's pixels.
    std::vector<cv::Point2f> trackPoints;
};

struct PageModel {
    std::string name;
    cv::Size size;  // of the page image, the unit of every page coordinate
    float widthMetres = 0.21f;
    std::vector<PageLevel> levels;  // largest first
    // Features over several scales; keypoints in page pixels.
    std::vector<cv::Point2f> featurePoints;
    // Each feature's size (page pixels) and orientation (degrees) on the page.
    std::vector<float> featureSizes, featureAngles;
    cv::Mat descriptors;  // CV_8U rows, ORB
    cv::Mat look;         // CV_32F, lookHeight x lookWidth
    cv::Mat fineLook;     // CV_32F, fineScale times larger
    struct Button {
        std::string name;
        cv::Rect2f area;          // page pixels
        cv::Rect2f surroundArea;  // the area grown by half its size each way, within the page
        cv::Mat surround;         // CV_8U, the page's print over `surroundArea`
    };
    std::vector<Button> buttons;
    PageQuality quality;
};

// Builds the model; false (with `problem`) for a page that cannot be tracked at all.
bool buildPageModel(const PageImage& page, PageModel& model, std::string& problem);

// The page's look as seen in a grey picture through `pageToImage` (page
// pixels to image pixels).
cv::Mat lookThrough(const cv::Mat& image, const cv::Matx33d& pageToImage, cv::Size pageSize, int scale = 1);
cv::Mat lookOfPage(const cv::Mat& page, int scale = 1);

// How many of the textured cells of `reference` agree with `seen` (0..1);
// cells marked false in `inView` (row by row) are left out, and so are the
// pixels that are zero in `valid` (CV_8U, the look's size; empty: all count).
double lookAgreement(const cv::Mat& reference, const cv::Mat& seen, const std::vector<bool>& inView = {},
                     int scale = 1, const cv::Mat& valid = {});

// Zero-mean normalised cross-correlation of two equally sized CV_32F pictures,
// over the pixels non-zero in `mask` (empty: all); `flat` when the reference
// holds no texture to compare.
double correlation(const cv::Mat& a, const cv::Mat& b, bool* flat = nullptr, const cv::Mat& mask = {});

PageQuality measureQuality(const cv::Mat& page, const std::string& name);

cv::Ptr<cv::Feature2D> makeFeatureDetector(int features, int levels);

}  // namespace arbook::engine::tracking
