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

}  // namespace

DetailCells compareDetail(const PageModel& model, const cv::Mat& frame, const cv::Matx33d& pageToFrame) {
    DetailCells result;
    const auto corners = projectCorners(pageToFrame, model.size);
    const double seenWidth = std::min(
        largestDetail, std::max(cv::norm(corners[1] - corners[0]), cv::norm(corners[2] - corners[3])));
    std::size_t chosen = 0;
    for (std::size_t i = 0; i < model.levels.size(); ++i)
        if (model.levels[i].image.cols >= seenWidth * 0.9) chosen = i;
    const PageLevel& level = model.levels[chosen];
    const cv::Matx33d levelToFrame =
        pageToFrame * cv::Matx33d(1.0 / level.scale, 0, 0, 0, 1.0 / level.scale, 0, 0, 0, 1);
    cv::Mat warped, inside;
    cv::warpPerspective(frame, warped, cv::Mat(levelToFrame), level.image.size(),
                        cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, cv::Scalar(0));
    cv::warpPerspective(cv::Mat(frame.size(), CV_8U, cv::Scalar(255)), inside, cv::Mat(levelToFrame),
                        level.image.size(), cv::INTER_NEAREST | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT,
                        cv::Scalar(0));
    cv::Mat seen, page;
    warped.convertTo(seen, CV_32F);
    level.image.convertTo(page, CV_32F);
    cv::GaussianBlur(seen, seen, cv::Size(), 1.0);
    cv::GaussianBlur(page, page, cv::Size(), 1.0);

    // The paper's brightness in this frame, for telling a cover from paper.
    std::vector<float> levels;
    for (int y = 0; y < seen.rows; y += 2)
        for (int x = 0; x < seen.cols; x += 2)
            if (inside.at<std::uint8_t>(y, x)) levels.push_back(seen.at<float>(y, x));
    if (levels.empty()) return result;
    std::nth_element(levels.begin(), levels.begin() + levels.size() * 9 / 10, levels.end());
    const double paper = levels[levels.size() * 9 / 10];

    const int cw = seen.cols / cellsX, ch = seen.rows / cellsY;
    if (cw < 4 || ch < 4) return result;
    for (int cy = 0; cy < cellsY; ++cy)
        for (int cx = 0; cx < cellsX; ++cx) {
            const cv::Rect cell(cx * cw, cy * ch, cw, ch);
            if (cv::countNonZero(inside(cell)) < cell.area()) continue;
            cv::Scalar mp, sp, ms, ss;
            cv::meanStdDev(page(cell), mp, sp);
            if (sp[0] < printed) continue;
            cv::meanStdDev(seen(cell), ms, ss);
            // A plain patch unlike the paper over print: covered, not different.
            if (ss[0] < std::max(4.0, 0.25 * sp[0]) && std::abs(ms[0] - paper) > 0.15 * paper) continue;
            // Lines of any text agree in where the lines run; only what runs
            // along them tells one text from another.
            const cv::Mat p = alongRows(page(cell)), q = alongRows(seen(cell));
            bool flat = false;
            const double c = correlation(p, q, &flat);
            if (flat) continue;
            ++result.judged;
            if (c < unrelated) ++result.disagreeing;
        }
    return result;
}

bool detailAgrees(const PageModel& model, const cv::Mat& frame, const cv::Matx33d& pageToFrame) {
    const DetailCells cells = compareDetail(model, frame, pageToFrame);
    if (cells.judged < cellsX * cellsY / 8) return false;
    return cells.disagreeing < disagreeingCells && cells.disagreeing <= disagreeingShare * cells.judged;
}

}  // namespace arbook::engine::tracking
