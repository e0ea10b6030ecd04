#include "platform/tracker_cv/page_model.hpp"

#include <algorithm>
#include <cmath>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/tracker_cv/page_alignment.hpp"

namespace arbook::engine::tracking {

namespace {

// Widths of the page pictures that features are taken from: a page seen
// 120 px wide still meets features taken at a size near its own.
constexpr int featureWidths[] = {800, 480, 280, 160};
constexpr int featuresPerWidth = 400;
// Widths of the pictures warped onto frames while following.
constexpr int trackWidths[] = {800, 400, 200, 100};

cv::Mat scaledTo(const cv::Mat& page, int width) {
    if (page.cols == width) return page.clone();
    cv::Mat out;
    const double s = static_cast<double>(width) / page.cols;
    cv::resize(page, out, cv::Size(width, std::max(1, static_cast<int>(std::lround(page.rows * s)))), 0, 0,
               page.cols > width ? cv::INTER_AREA : cv::INTER_LINEAR);
    return out;
}

// ORB follows a page turned in its plane and scaled, not one slanted away
// from the camera: a page tilted by 60 degrees looks squeezed to half its
// height along some direction. Each page is also learnt from views squeezed
// like that (`squeeze` times along the direction `degrees` from the page's x
// axis), so slanted pages meet features taken from a page that looked alike.
// Every 30 degrees: the detector matches a candidate page against its own
// rows, so the extra views add matches rather than rivals.
struct SlantedView {
    double squeeze, degrees;
};
constexpr SlantedView slantedViews[] = {{2.0, 0}, {2.0, 30}, {2.0, 60}, {2.0, 90}, {2.0, 120}, {2.0, 150}};
constexpr int featuresPerView = 250;
constexpr int maxSlantedWidth = 480;

// The picture as the squeezed view shows it, with the mask of where the page
// is (features on the edge of the view are not the page's), and the map from
// the picture's pixels to the view's.
cv::Matx23d slantedView(const cv::Mat& image, const SlantedView& view, cv::Mat& seen, cv::Mat& mask) {
    const double a = view.degrees * CV_PI / 180.0, c = std::cos(a), s = std::sin(a);
    // Turn so the squeezed direction is the view's y axis, then squeeze y.
    const cv::Matx22d turn(c, s, -s, c);
    const double w = image.cols, h = image.rows;
    cv::Point2d low(1e9, 1e9), high(-1e9, -1e9);
    for (const cv::Vec2d& corner : {cv::Vec2d(0, 0), cv::Vec2d(w, 0), cv::Vec2d(w, h), cv::Vec2d(0, h)}) {
        const cv::Vec2d q = turn * corner;
        low = {std::min(low.x, q[0]), std::min(low.y, q[1])};
        high = {std::max(high.x, q[0]), std::max(high.y, q[1])};
    }
    const cv::Matx23d turned(c, s, -low.x, -s, c, -low.y);
    const cv::Size turnedSize(static_cast<int>(std::ceil(high.x - low.x)),
                              static_cast<int>(std::ceil(high.y - low.y)));
    cv::Mat upright, inside;
    cv::warpAffine(image, upright, cv::Mat(turned), turnedSize, cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                   cv::Scalar(128));
    cv::warpAffine(cv::Mat(image.size(), CV_8U, cv::Scalar(255)), inside, cv::Mat(turned), turnedSize,
                   cv::INTER_NEAREST, cv::BORDER_CONSTANT, cv::Scalar(0));
    // Blur along the squeeze first, as the camera's pixels average the page.
    const double sigma = 0.8 * std::sqrt(view.squeeze * view.squeeze - 1.0);
    cv::GaussianBlur(upright, upright, cv::Size(), 0.01, sigma);
    const cv::Size viewSize(turnedSize.width,
                            std::max(1, static_cast<int>(std::lround(turnedSize.height / view.squeeze))));
    cv::resize(upright, seen, viewSize, 0, 0, cv::INTER_LINEAR);
    cv::resize(inside, mask, viewSize, 0, 0, cv::INTER_NEAREST);
    cv::erode(mask, mask, cv::Mat(), cv::Point(-1, -1), 3);
    const double fy = static_cast<double>(viewSize.height) / turnedSize.height;
    return cv::Matx23d(turned(0, 0), turned(0, 1), turned(0, 2), turned(1, 0) * fy, turned(1, 1) * fy,
                       turned(1, 2) * fy);
}

// Features of `image`, their keypoints taken to page pixels by `toPage`.
void addFeatures(cv::Feature2D& features, const cv::Mat& image, const cv::Matx23d& toPage,
                 cv::InputArray mask, PageModel& model, std::vector<cv::Mat>& descriptorRows) {
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
    features.detectAndCompute(image, mask, keypoints, descriptors);
    for (const auto& k : keypoints) {
        model.featurePoints.emplace_back(
            static_cast<float>(toPage(0, 0) * k.pt.x + toPage(0, 1) * k.pt.y + toPage(0, 2)),
            static_cast<float>(toPage(1, 0) * k.pt.x + toPage(1, 1) * k.pt.y + toPage(1, 2)));
        // The feature's orientation and size taken onto the page like its point.
        const double a = k.angle * CV_PI / 180.0;
        const double dx = toPage(0, 0) * std::cos(a) + toPage(0, 1) * std::sin(a);
        const double dy = toPage(1, 0) * std::cos(a) + toPage(1, 1) * std::sin(a);
        model.featureAngles.push_back(static_cast<float>(std::atan2(dy, dx) * 180.0 / CV_PI));
        model.featureSizes.push_back(
            static_cast<float>(k.size * std::sqrt(std::abs(cv::determinant(cv::Matx22d(
                                            toPage(0, 0), toPage(0, 1), toPage(1, 0), toPage(1, 1)))))));
    }
    if (!descriptors.empty()) descriptorRows.push_back(descriptors);
}

}  // namespace

cv::Ptr<cv::Feature2D> makeFeatureDetector(int features, int levels) {
    return cv::ORB::create(features, 1.3f, levels, 15, 0, 2, cv::ORB::HARRIS_SCORE, 31, 12);
}

double correlation(const cv::Mat& a, const cv::Mat& b, bool* flat, const cv::Mat& mask) {
    cv::Scalar ma, sa, mb, sb;
    cv::meanStdDev(a, ma, sa, mask);
    cv::meanStdDev(b, mb, sb, mask);
    if (flat) *flat = sa[0] < 6.0;
    if (sa[0] < 1e-3 || sb[0] < 1e-3) return 0.0;
    if (mask.empty()) {
        const double n = static_cast<double>(a.total());
        return (a - ma[0]).dot(b - mb[0]) / n / (sa[0] * sb[0]);
    }
    const cv::Mat cross = (a - ma[0]).mul(b - mb[0]);
    return cv::mean(cross, mask)[0] / (sa[0] * sb[0]);
}

cv::Mat lookOfPage(const cv::Mat& page, int scale) {
    cv::Mat small, out;
    cv::resize(page, small, cv::Size(lookWidth * 2 * scale, lookHeight * 2 * scale), 0, 0, cv::INTER_AREA);
    cv::resize(small, small, cv::Size(lookWidth * scale, lookHeight * scale), 0, 0, cv::INTER_AREA);
    small.convertTo(out, CV_32F);
    cv::GaussianBlur(out, out, cv::Size(3, 3), 0.8);
    return out;
}

cv::Mat lookThrough(const cv::Mat& image, const cv::Matx33d& pageToImage, cv::Size pageSize, int scale) {
    // Twice the look's size first, then halved by area, so thin print does
    // not alias away.
    const int w = lookWidth * scale, h = lookHeight * scale;
    const cv::Matx33d toPage(static_cast<double>(pageSize.width) / (w * 2), 0, 0, 0,
                             static_cast<double>(pageSize.height) / (h * 2), 0, 0, 0, 1);
    // A page seen much larger than the warped picture would be sampled
    // sparsely and its print would alias: the frame is halved first until
    // it shows the page about that large, as the page's own look is made by
    // averaging.
    const auto corners = projectCorners(pageToImage, pageSize);
    const double seenAcross =
        std::min({cv::norm(corners[1] - corners[0]) / w, cv::norm(corners[2] - corners[3]) / w,
                  cv::norm(corners[3] - corners[0]) / h, cv::norm(corners[2] - corners[1]) / h});
    cv::Mat source = image;
    cv::Matx33d toSource = pageToImage;
    if (seenAcross >= 4.0) {
        // Only the part of the frame around the page is halved.
        cv::Rect box = cv::boundingRect(corners);
        box = cv::Rect(box.x - 8, box.y - 8, box.width + 16, box.height + 16) &
              cv::Rect(0, 0, image.cols, image.rows);
        if (box.width >= 32 && box.height >= 32) {
            source = image(box);
            toSource = cv::Matx33d(1, 0, -box.x, 0, 1, -box.y, 0, 0, 1) * pageToImage;
        }
    }
    for (double across = seenAcross; across >= 4.0 && source.cols >= 32 && source.rows >= 32; across /= 2) {
        cv::Mat half;
        cv::pyrDown(source, half);
        source = half;
        toSource = cv::Matx33d(0.5, 0, 0, 0, 0.5, 0, 0, 0, 1) * toSource;
    }
    cv::Mat warped, out;
    cv::warpPerspective(source, warped, cv::Mat(toSource * toPage), cv::Size(w * 2, h * 2),
                        cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_REPLICATE);
    cv::resize(warped, warped, cv::Size(w, h), 0, 0, cv::INTER_AREA);
    warped.convertTo(out, CV_32F);
    cv::GaussianBlur(out, out, cv::Size(3, 3), 0.8);
    return out;
}

double lookAgreement(const cv::Mat& reference, const cv::Mat& seen, const std::vector<bool>& inView,
                     int scale, const cv::Mat& valid) {
    // The mean correlation over the textured cells: pages that share a
    // layout agree in shape everywhere, only the detail tells them apart.
    const int cw = lookWidth * scale / lookCellsX, ch = lookHeight * scale / lookCellsY;
    int textured = 0;
    double sum = 0;
    for (int cy = 0; cy < lookCellsY; ++cy) {
        for (int cx = 0; cx < lookCellsX; ++cx) {
            if (!inView.empty() && !inView[static_cast<std::size_t>(cy * lookCellsX + cx)]) continue;
            const cv::Rect cell(cx * cw, cy * ch, cw, ch);
            bool flat = false;
            double c = 0;
            if (valid.empty()) {
                c = correlation(reference(cell), seen(cell), &flat);
            } else {
                // Mostly covered cells say nothing; the rest is judged on what shows.
                if (cv::countNonZero(valid(cell)) < cell.area() / 2) continue;
                c = correlation(reference(cell), seen(cell), &flat, valid(cell));
            }
            if (flat) continue;
            ++textured;
            sum += std::max(0.0, c);
        }
    }
    return textured == 0 ? 0.0 : sum / textured;
}

PageQuality measureQuality(const cv::Mat& source, const std::string& name) {
    // How many features the page gives at a camera's size, and how much of
    // it they cover (cells of an 8 x 8 grid with at least two).
    PageQuality quality;
    quality.name = name;
    const cv::Mat image = scaledTo(source, std::min(640, source.cols));
    std::vector<cv::KeyPoint> keypoints;
    makeFeatureDetector(1000, 4)->detect(image, keypoints);
    int cells[8][8] = {};
    for (const auto& k : keypoints) {
        const int cx = std::clamp(static_cast<int>(k.pt.x * 8 / image.cols), 0, 7);
        const int cy = std::clamp(static_cast<int>(k.pt.y * 8 / image.rows), 0, 7);
        ++cells[cy][cx];
    }
    int covered = 0;
    for (auto& row : cells)
        for (int c : row) covered += c >= 2 ? 1 : 0;
    quality.features = static_cast<int>(keypoints.size());
    quality.spread = covered / 64.0;
    quality.score = std::min(1.0, keypoints.size() / 500.0) * std::min(1.0, quality.spread / 0.75);
    return quality;
}

bool buildPageModel(const PageImage& page, PageModel& model, std::string& problem) {
    if (page.width <= 0 || page.height <= 0 ||
        page.grey.size() != static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height)) {
        problem = "page \"" + page.name + "\": the picture is empty";
        return false;
    }
    const cv::Mat source(page.height, page.width, CV_8U, const_cast<std::uint8_t*>(page.grey.data()));
    model.name = page.name;
    model.size = source.size();
    model.widthMetres = page.widthMetres;

    for (int width : trackWidths) {
        // No picture larger than the page itself; a small page gets its own size once.
        if (width > source.cols && !(width == trackWidths[0])) continue;
        PageLevel level;
        level.image = scaledTo(source, std::min(width, source.cols));
        level.scale = static_cast<double>(level.image.cols) / source.cols;
        std::vector<cv::Point2f> corners;
        const double spacing = std::max(3.0, level.image.cols / 28.0);
        cv::goodFeaturesToTrack(level.image, corners, 220, 0.02, spacing, cv::noArray(), 5);
        // Keep clear of the page's edge: the warp's border is not the page.
        const float margin = 6.0f;
        for (const auto& p : corners)
            if (p.x > margin && p.y > margin && p.x < level.image.cols - margin &&
                p.y < level.image.rows - margin)
                level.trackPoints.push_back(p);
        model.levels.push_back(std::move(level));
    }

    auto orb = makeFeatureDetector(featuresPerWidth, 3);
    auto slanted = makeFeatureDetector(featuresPerView, 3);
    std::vector<cv::Mat> descriptorRows;
    for (int width : featureWidths) {
        if (width > source.cols && width != featureWidths[0]) continue;
        const cv::Mat image = scaledTo(source, std::min(width, source.cols));
        const double toPage = static_cast<double>(source.cols) / image.cols;
        addFeatures(*orb, image, cv::Matx23d(toPage, 0, 0, 0, toPage, 0), cv::noArray(), model,
                    descriptorRows);
        // A page seen slanted and still larger than this is rare and close
        // enough to be found from its upright features.
        if (image.cols > maxSlantedWidth) continue;
        for (const SlantedView& view : slantedViews) {
            cv::Mat seen, mask;
            const cv::Matx23d toView = slantedView(image, view, seen, mask);
            cv::Matx23d back;
            cv::invertAffineTransform(toView, back);
            addFeatures(*slanted, seen,
                        cv::Matx23d(toPage * back(0, 0), toPage * back(0, 1), toPage * back(0, 2),
                                    toPage * back(1, 0), toPage * back(1, 1), toPage * back(1, 2)),
                        mask, model, descriptorRows);
        }
    }
    if (!descriptorRows.empty()) cv::vconcat(descriptorRows, model.descriptors);

    model.look = lookOfPage(source);
    model.fineLook = lookOfPage(source, fineScale);

    model.quality = measureQuality(source, page.name);

    for (const auto& button : page.buttons) {
        PageModel::Button b;
        b.name = button.name;
        b.area = cv::Rect2f(button.rect.x * source.cols, button.rect.y * source.rows,
                            button.rect.width * source.cols, button.rect.height * source.rows);
        const cv::Rect inside = cv::Rect(b.area) & cv::Rect(0, 0, source.cols, source.rows);
        if (inside.area() <= 0) continue;
        // The page around the button tells the light on it when a hand hides the button.
        const float x0 = std::max(0.0f, b.area.x - b.area.width * 0.5f),
                    y0 = std::max(0.0f, b.area.y - b.area.height * 0.5f);
        const float x1 = std::min(static_cast<float>(source.cols), b.area.x + b.area.width * 1.5f),
                    y1 = std::min(static_cast<float>(source.rows), b.area.y + b.area.height * 1.5f);
        const cv::Rect around =
            cv::Rect(cv::Point(static_cast<int>(x0), static_cast<int>(y0)),
                     cv::Point(static_cast<int>(std::ceil(x1)), static_cast<int>(std::ceil(y1)))) &
            cv::Rect(0, 0, source.cols, source.rows);
        b.surroundArea = cv::Rect2f(around);
        // At most 512 px across: the frame never shows it larger than the looks taken from it.
        const double shrink = std::min(1.0, 512.0 / around.width);
        cv::resize(source(around), b.surround, cv::Size(), shrink, shrink, cv::INTER_AREA);
        model.buttons.push_back(std::move(b));
    }

    if (model.descriptors.rows < 20 || model.levels.empty() || model.levels.front().trackPoints.size() < 12) {
        problem = "page \"" + page.name +
                  "\" is too plain to track: " + std::to_string(model.descriptors.rows) + " features";
        return false;
    }
    return true;
}

}  // namespace arbook::engine::tracking
