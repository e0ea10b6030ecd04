#include "platform/tracker_cv/page_detail.hpp"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

#include "platform/tracker_cv/page_alignment.hpp"

namespace arbook::engine::tracking {

namespace {

constexpr int cellsX = 8, cellsY = 12;
// Words of 8 px and more are told apart; a larger picture would only cost.
constexpr double largestDetail = 400;
constexpr double printed = 6.0;      // grey levels of spread
constexpr double unrelated = 0.3;    // correlation
constexpr int disagreeingCells = 6;  // at most this many less one
constexpr double disagreeingShare = 0.1;

// The picture less each row's mean.
cv::Mat alongRows(const cv::Mat& cell) {
    cv::Mat means;
    cv::reduce(cell, means, 1, cv::REDUCE_AVG);
    return cell - cv::repeat(means, 1, cell.cols);
}

// The mean and the spread of grey levels around each pixel.
void localLevels(const cv::Mat& image, cv::Mat& mean, cv::Mat& spread) {
    const cv::Size window(5, 5);
    cv::Mat square;
    cv::boxFilter(image, mean, CV_32F, window);
    cv::boxFilter(image.mul(image), square, CV_32F, window);
    cv::sqrt(cv::max(square - mean.mul(mean), 0.0), spread);
}

// The brightness that most of the picture reaches: the paper's.
double paperLevel(const cv::Mat& image, const cv::Mat& inside) {
    std::vector<float> levels;
    for (int y = 0; y < image.rows; y += 2)
        for (int x = 0; x < image.cols; x += 2)
            if (inside.empty() || inside.at<std::uint8_t>(y, x)) levels.push_back(image.at<float>(y, x));
    if (levels.empty()) return 0;
    std::nth_element(levels.begin(), levels.begin() + levels.size() * 9 / 10, levels.end());
    return levels[levels.size() * 9 / 10];
}

// The paper's brightness in the frame as a plane a + b x + c y over the
// view, fitted where the page is plain paper; a second fit leaves out the
// places far from the first (a cover over the paper).
cv::Vec3d paperLight(const cv::Mat& seenMean, const cv::Mat& seenSpread, const cv::Mat& pageMean,
                     const cv::Mat& pageSpread, const cv::Mat& inside, double pagePaper) {
    struct Sample {
        double x, y, level;
    };
    std::vector<Sample> samples;
    for (int y = 2; y < seenMean.rows; y += 4)
        for (int x = 2; x < seenMean.cols; x += 4)
            if (inside.at<std::uint8_t>(y, x) && pageSpread.at<float>(y, x) < 3.0f &&
                std::abs(pageMean.at<float>(y, x) / pagePaper - 1.0) < 0.08 &&
                seenSpread.at<float>(y, x) < 3.0f)
                samples.push_back({static_cast<double>(x), static_cast<double>(y), seenMean.at<float>(y, x)});
    cv::Vec3d plane(0, 0, 0);
    if (samples.size() < 12) return plane;
    std::vector<float> levels;
    for (const auto& s : samples) levels.push_back(static_cast<float>(s.level));
    std::nth_element(levels.begin(), levels.begin() + levels.size() * 3 / 4, levels.end());
    plane[0] = levels[levels.size() * 3 / 4];  // paper is the bright part of what looks plain
    for (int pass = 0; pass < 2; ++pass) {
        cv::Mat a(0, 3, CV_64F), b(0, 1, CV_64F);
        for (const auto& s : samples) {
            const double expected = plane[0] + plane[1] * s.x + plane[2] * s.y;
            if (std::abs(s.level - expected) > 0.12 * expected) continue;
            const double row[3] = {1.0, s.x, s.y};
            a.push_back(cv::Mat(1, 3, CV_64F, const_cast<double*>(row)));
            b.push_back(s.level);
        }
        if (a.rows < 12) break;
        cv::Mat fitted;
        if (!cv::solve(a, b, fitted, cv::DECOMP_SVD)) break;
        plane = cv::Vec3d(fitted.at<double>(0), fitted.at<double>(1), fitted.at<double>(2));
    }
    return plane;
}

}  // namespace

DetailView viewDetail(const PageModel& model, const cv::Mat& frame, const cv::Matx33d& pageToFrame) {
    DetailView view;
    const auto corners = projectCorners(pageToFrame, model.size);
    const double seenWidth = std::min(
        largestDetail, std::max(cv::norm(corners[1] - corners[0]), cv::norm(corners[2] - corners[3])));
    std::size_t chosen = 0;
    for (std::size_t i = 0; i < model.levels.size(); ++i)
        if (model.levels[i].image.cols >= seenWidth * 0.9) chosen = i;
    const PageLevel& level = model.levels[chosen];
    const cv::Matx33d levelToFrame =
        pageToFrame * cv::Matx33d(1.0 / level.scale, 0, 0, 0, 1.0 / level.scale, 0, 0, 0, 1);
    cv::Mat warped;
    cv::warpPerspective(frame, warped, cv::Mat(levelToFrame), level.image.size(),
                        cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, cv::Scalar(0));
    cv::warpPerspective(cv::Mat(frame.size(), CV_8U, cv::Scalar(255)), view.inside, cv::Mat(levelToFrame),
                        level.image.size(), cv::INTER_NEAREST | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT,
                        cv::Scalar(0));
    warped.convertTo(view.seen, CV_32F);
    level.image.convertTo(view.page, CV_32F);
    cv::GaussianBlur(view.seen, view.seen, cv::Size(), 1.0);
    cv::GaussianBlur(view.page, view.page, cv::Size(), 1.0);

    // Covered: the frame is plain there and unlike the paper, while the page
    // prints something or is plain at another brightness. The light may be
    // dimmer than the page's own white, and fall off across the page:
    // brightness is compared in shares of the paper's at that place.
    const double pagePaper = paperLevel(view.page, {});
    view.covered = cv::Mat(view.seen.size(), CV_8U, cv::Scalar(0));
    if (pagePaper <= 0) return view;
    cv::Mat seenMean, seenSpread, pageMean, pageSpread;
    localLevels(view.seen, seenMean, seenSpread);
    localLevels(view.page, pageMean, pageSpread);
    const cv::Vec3d light = paperLight(seenMean, seenSpread, pageMean, pageSpread, view.inside, pagePaper);
    for (int y = 0; y < view.seen.rows; ++y) {
        const float* sm = seenMean.ptr<float>(y);
        const float* ss = seenSpread.ptr<float>(y);
        const float* pm = pageMean.ptr<float>(y);
        const float* ps = pageSpread.ptr<float>(y);
        const std::uint8_t* in = view.inside.ptr<std::uint8_t>(y);
        std::uint8_t* out = view.covered.ptr<std::uint8_t>(y);
        for (int x = 0; x < view.seen.cols; ++x) {
            if (!in[x]) continue;
            const double seenPaper = light[0] + light[1] * x + light[2] * y;
            if (seenPaper <= 1.0) continue;
            const double seenShare = sm[x] / seenPaper, pageShare = pm[x] / pagePaper;
            const bool plain = ss[x] < 3.0;
            const bool unlikePaper = std::abs(seenShare - 1.0) > 0.15;
            const bool unlikePage = ps[x] > 8.0 || std::abs(seenShare - pageShare) > 0.15;
            if (plain && unlikePaper && unlikePage) out[x] = 255;
        }
    }
    // A cover is a patch, not specks of shadow or of a dark print seen dimly.
    cv::morphologyEx(view.covered, view.covered, cv::MORPH_OPEN,
                     cv::getStructuringElement(cv::MORPH_RECT, cv::Size(9, 9)));
    return view;
}

std::vector<bool> coveredCells(const DetailView& view, int cellsAcross, int cellsDown, double share) {
    std::vector<bool> out(static_cast<std::size_t>(cellsAcross * cellsDown), false);
    if (view.covered.empty()) return out;
    for (int cy = 0; cy < cellsDown; ++cy)
        for (int cx = 0; cx < cellsAcross; ++cx) {
            const cv::Rect cell(cx * view.covered.cols / cellsAcross, cy * view.covered.rows / cellsDown,
                                view.covered.cols / cellsAcross, view.covered.rows / cellsDown);
            if (cell.area() <= 0) continue;
            out[static_cast<std::size_t>(cy * cellsAcross + cx)] =
                cv::countNonZero(view.covered(cell)) > share * cell.area();
        }
    return out;
}

cv::Mat uncovered(const DetailView& view, cv::Size size) {
    cv::Mat shrunk, clear;
    cv::resize(view.covered, shrunk, size, 0, 0, cv::INTER_AREA);
    // A look pixel blends its neighbours: one next to a cover is not clear.
    cv::dilate(shrunk, shrunk, cv::Mat());
    cv::compare(shrunk, 0, clear, cv::CMP_EQ);
    return clear;
}

DetailCells compareDetail(const DetailView& view) {
    DetailCells result;
    const int cw = view.seen.cols / cellsX, ch = view.seen.rows / cellsY;
    if (cw < 4 || ch < 4) return result;
    // The edge of a cover is no print of the page: cells it reaches are left out.
    const std::vector<bool> covered = coveredCells(view, cellsX, cellsY, 0.02);
    for (int cy = 0; cy < cellsY; ++cy)
        for (int cx = 0; cx < cellsX; ++cx) {
            const cv::Rect cell(cx * view.seen.cols / cellsX, cy * view.seen.rows / cellsY, cw, ch);
            if (covered[static_cast<std::size_t>(cy * cellsX + cx)]) continue;
            if (cv::countNonZero(view.inside(cell)) < cell.area()) continue;
            cv::Scalar mean, spread;
            cv::meanStdDev(view.page(cell), mean, spread);
            if (spread[0] < printed) continue;
            // Lines of any text agree in where the lines run; only what runs
            // along them tells one text from another.
            bool flat = false;
            const double c = correlation(alongRows(view.page(cell)), alongRows(view.seen(cell)), &flat);
            if (flat) continue;
            ++result.judged;
            if (c < unrelated) ++result.disagreeing;
        }
    return result;
}

bool detailAgrees(const DetailView& view) {
    const DetailCells cells = compareDetail(view);
    if (cells.judged < cellsX * cellsY / 8) return false;
    return cells.disagreeing < disagreeingCells && cells.disagreeing <= disagreeingShare * cells.judged;
}

}  // namespace arbook::engine::tracking
