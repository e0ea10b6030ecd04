#include "platform/tracker_cv/button_cover.hpp"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace arbook::engine::tracking {

namespace {

constexpr int cellsX = 8, cellsY = 4;
// A textured cell that correlates less than this with its print is hidden.
constexpr double leastCorrelation = 0.5;
// A pixel is unlike its print when it is darker than the darkest or
// lighter than the lightest print around it (a pixel's misplacement
// forgiven) by this share of the paper's brightness and a little noise...
constexpr double brightnessTolerance = 0.1;
constexpr double noiseTolerance = 6.0;
// ...and a cell with this share of such pixels is hidden.
constexpr double unlikeShare = 0.4;
// The print blurred by these (look pixels) stands for a blurred frame.
constexpr double softerPrints[] = {1.5, 3.0};
// Print darker than this says little about the light on the page.
constexpr float darkPrint = 60.0f;

std::vector<cv::Point2f> throughMap(const cv::Matx33d& map, const cv::Rect2f& r) {
    std::vector<cv::Point2f> out;
    for (const auto& p : {cv::Vec3d(r.x, r.y, 1), cv::Vec3d(r.x + r.width, r.y, 1),
                          cv::Vec3d(r.x + r.width, r.y + r.height, 1), cv::Vec3d(r.x, r.y + r.height, 1)}) {
        const cv::Vec3d q = map * p;
        if (q[2] <= 1e-9) return {};
        out.emplace_back(static_cast<float>(q[0] / q[2]), static_cast<float>(q[1] / q[2]));
    }
    return out;
}

// How the frame's light scales the print near the button: the median of the
// frame over the print on the page around it, where a hand over part of
// that ring does not move it.
double lightAround(const cv::Mat& reference, const cv::Mat& seen, const cv::Mat& valid,
                   const cv::Rect& button) {
    std::vector<float> ratios;
    for (int y = 0; y < reference.rows; ++y) {
        const auto* r = reference.ptr<float>(y);
        const auto* s = seen.ptr<float>(y);
        const auto* v = valid.ptr<std::uint8_t>(y);
        for (int x = 0; x < reference.cols; ++x)
            if (v[x] && r[x] >= darkPrint && !button.contains(cv::Point(x, y))) ratios.push_back(s[x] / r[x]);
    }
    if (ratios.size() < 16) return 1.0;
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2),
                     ratios.end());
    return ratios[ratios.size() / 2];
}

}  // namespace

std::optional<double> hiddenShare(const cv::Mat& frame, const cv::Matx33d& pageToFrame,
                                  const PageModel::Button& button) {
    const cv::Rect2f& a = button.area;
    const std::vector<cv::Point2f> corners = throughMap(pageToFrame, a);
    if (corners.empty()) return std::nullopt;
    for (const auto& c : corners)
        if (c.x < 2 || c.y < 2 || c.x > frame.cols - 3 || c.y > frame.rows - 3) return std::nullopt;
    if (std::abs(cv::contourArea(corners)) < 150.0) return std::nullopt;

    // Both pictures at about the size the frame shows the button: the print
    // and the frame then hold the same detail, whatever the distance. The
    // page around the button comes along at the same size.
    const double seenWidth = std::max(cv::norm(corners[1] - corners[0]), cv::norm(corners[2] - corners[3]));
    const double seenHeight = std::max(cv::norm(corners[3] - corners[0]), cv::norm(corners[2] - corners[1]));
    const cv::Size look(std::clamp(static_cast<int>(seenWidth) / cellsX, 4, 8) * cellsX,
                        std::clamp(static_cast<int>(seenHeight) / cellsY, 4, 8) * cellsY);
    const cv::Rect2f& s = button.surroundArea;
    const double perX = a.width / look.width, perY = a.height / look.height;  // page pixels per look pixel
    const cv::Rect inner(static_cast<int>(std::lround((a.x - s.x) / perX)),
                         static_cast<int>(std::lround((a.y - s.y) / perY)), look.width, look.height);
    if (inner.x < 0 || inner.y < 0) return std::nullopt;
    const cv::Size whole(std::max(inner.x + inner.width, static_cast<int>(std::lround(s.width / perX))),
                         std::max(inner.y + inner.height, static_cast<int>(std::lround(s.height / perY))));
    cv::Mat reference;
    cv::resize(button.surround, reference, whole, 0, 0, cv::INTER_AREA);
    reference.convertTo(reference, CV_32F);
    cv::GaussianBlur(reference, reference, cv::Size(3, 3), 1.0);

    const cv::Matx33d lookToFrame = pageToFrame * cv::Matx33d(perX, 0, s.x, 0, perY, s.y, 0, 0, 1);
    const std::vector<cv::Point2f> around = throughMap(pageToFrame, s);
    if (around.empty()) return std::nullopt;
    // Halve the frame while the button is much larger than the look, so that
    // sampling it does not alias.
    cv::Rect box = cv::boundingRect(around);
    box = cv::Rect(box.x - 4, box.y - 4, box.width + 8, box.height + 8) &
          cv::Rect(0, 0, frame.cols, frame.rows);
    cv::Mat region = frame(box);
    cv::Matx33d toRegion(1, 0, -box.x, 0, 1, -box.y, 0, 0, 1);
    for (double w = seenWidth; w > look.width * 2.0 && region.cols > 16 && region.rows > 16; w *= 0.5) {
        cv::Mat smaller;
        cv::pyrDown(region, smaller);
        region = smaller;
        toRegion = cv::Matx33d(0.5, 0, 0, 0, 0.5, 0, 0, 0, 1) * toRegion;
    }
    const cv::Mat map(toRegion * lookToFrame);
    cv::Mat warped, seen, valid;
    cv::warpPerspective(region, warped, map, whole, cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                        cv::BORDER_REPLICATE);
    // The page around the button may run out of the frame; that part says nothing of the light.
    cv::warpPerspective(cv::Mat(region.size(), CV_8U, cv::Scalar(255)), valid, map, whole,
                        cv::INTER_NEAREST | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, cv::Scalar(0));
    warped.convertTo(seen, CV_32F);
    cv::GaussianBlur(seen, seen, cv::Size(3, 3), 1.0);

    // A hand is told from the print two ways: where the print has texture,
    // the texture is gone (whatever the light); anywhere, the brightness is
    // not the print's under the light the page around shows, which also
    // sees a hand over plain paper or a plain printed patch.
    // A blurred frame (focus, motion) is compared with the print blurred
    // alike, or its lost fine print would look hidden.
    const double light = lightAround(reference, seen, valid, inner);
    const cv::Mat shown = seen(inner);
    std::vector<cv::Mat> prints{reference(inner)};
    for (double sigma : softerPrints) {
        cv::Mat soft;
        cv::GaussianBlur(reference, soft, cv::Size(), sigma);
        prints.push_back(soft(inner));
    }
    cv::Mat darkest, lightest;
    for (const cv::Mat& print : prints) {
        cv::Mat low, high;
        cv::erode(print, low, cv::Mat());
        cv::dilate(print, high, cv::Mat());
        darkest = darkest.empty() ? low : cv::min(darkest, low);
        lightest = lightest.empty() ? high : cv::max(lightest, high);
    }
    const double tolerance = brightnessTolerance * light * 255.0 + noiseTolerance;
    const cv::Mat unlike = (shown < darkest * light - tolerance) | (shown > lightest * light + tolerance);

    const int cw = look.width / cellsX, ch = look.height / cellsY;
    int hidden = 0;
    for (int cy = 0; cy < cellsY; ++cy) {
        for (int cx = 0; cx < cellsX; ++cx) {
            const cv::Rect cell(cx * cw, cy * ch, cw, ch);
            bool flat = false;
            double best = correlation(prints[0](cell), shown(cell), &flat);
            for (std::size_t i = 1; i < prints.size() && !flat && best < leastCorrelation; ++i)
                best = std::max(best, correlation(prints[i](cell), shown(cell)));
            const bool textureGone = !flat && best < leastCorrelation;
            // A finger no darker than the print's darkest and no lighter than
            // its lightest is still unlike it on the whole cell.
            const double mean = cv::mean(shown(cell))[0];
            bool meanOff = true;
            for (const cv::Mat& print : prints)
                meanOff = meanOff && std::abs(mean - cv::mean(print(cell))[0] * light) > tolerance;
            const bool brightnessOff = meanOff || cv::countNonZero(unlike(cell)) > unlikeShare * cell.area();
            if (textureGone || brightnessOff) ++hidden;
        }
    }
    return static_cast<double>(hidden) / (cellsX * cellsY);
}

}  // namespace arbook::engine::tracking
