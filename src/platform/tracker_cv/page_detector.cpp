#include "platform/tracker_cv/page_detector.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

namespace arbook::engine::tracking {

namespace {

constexpr int frameFeatures = 2000;
constexpr int closeFeatures = 800;
// Few matches are enough to try a page: the look check after the geometry
// is what refuses a wrong one.
constexpr int minimumMatches = 8;
// A match lies this close (bits) to its row, and looks this far for rivals.
constexpr int closeEnough = 64, lookAround = 90;
// A match must beat the best match to any other place by this ratio.
constexpr double ratioTest = 0.85;
// The pages with this many such matches are matched again on their own.
constexpr int minimumVotes = 4;
constexpr std::size_t pagesTried = 4;
// While no page is found, this many are tried.
constexpr std::size_t pagesTriedWhenNone = 8;
// Pages placed roughly but not aligned, seen at most this wide, are looked
// at again in a doubled picture of their place, this many a frame.
constexpr int closerWidth = 260;
constexpr std::size_t closerLooks = 2;
// Aligning a page's picture is the costly step of verifying a guess: a
// frame tries at most this many guesses of the pages voted for (the closer
// looks above come on top), so a frame full of chance guesses stays cheap.
constexpr int alignmentsPerFrame = 6;
// Matched on its own, a page's match must beat the page's other places by
// this ratio, and no other page may hold one clearly better.
constexpr double pageRatioTest = 0.8;
constexpr double otherPageRatio = 0.9;
// The homography found from the matches must hold this many of them.
constexpr int minimumInliers = 5;
// The look must agree over this share of the page, and beat every other page by a margin.
constexpr double minimumAgreement = 0.75;
constexpr double agreementMargin = 0.1;
constexpr double fineMargin = 0.04;
constexpr double minimumFineAgreement = 0.75;
// A cell of the look this much covered is left out.
constexpr double mostlyCovered = 0.3;

constexpr int scaleBins = 16, angleBins = 12;

int scaleBin(const PageMatch& m) {
    constexpr double octavesPerBin = 0.5, lowestOctave = -4.0;
    return std::clamp(static_cast<int>(std::floor((m.octaves - lowestOctave) / octavesPerBin)), 0,
                      scaleBins - 1);
}

int angleBin(const PageMatch& m) {
    const double a = std::fmod(std::fmod(m.degrees, 360.0) + 360.0, 360.0);
    return std::min(angleBins - 1, static_cast<int>(a / (360.0 / angleBins)));
}

// The size and turn most matches of one page agree on (with the
// neighbouring bins), and how many do: each match says how large and how
// turned the page is in the frame from its two features' sizes and
// orientations, true ones alike, chance ones scattered.
struct Agreement {
    int scale = 0, angle = 0, matches = 0;
};

Agreement mostAgreed(const std::vector<PageMatch>& matches) {
    int votes[scaleBins][angleBins] = {};
    for (const auto& m : matches) ++votes[scaleBin(m)][angleBin(m)];
    Agreement best;
    best.matches = -1;
    for (int s = 0; s < scaleBins; ++s)
        for (int a = 0; a < angleBins; ++a) {
            int around = 0;
            for (int ds = -1; ds <= 1; ++ds)
                for (int da = -1; da <= 1; ++da)
                    if (s + ds >= 0 && s + ds < scaleBins)
                        around += votes[s + ds][(a + da + angleBins) % angleBins];
            if (around > best.matches) best = {s, a, around};
        }
    return best;
}

// The matches of one page that agree on its size and turn: that leaves the
// homography's search few chance matches to wade through.
void keepConsistent(const std::vector<PageMatch>& matches, std::vector<cv::Point2f>& pagePoints,
                    std::vector<cv::Point2f>& framePoints) {
    const Agreement best = mostAgreed(matches);
    for (const auto& m : matches) {
        const int ds = scaleBin(m) - best.scale;
        const int da = (angleBin(m) - best.angle + angleBins + 1) % angleBins - 1;
        if (std::abs(ds) > 1 || std::abs(da) > 1) continue;
        pagePoints.push_back(m.page);
        framePoints.push_back(m.frame);
    }
}

}  // namespace

PageDetector::PageDetector(const std::vector<PageModel>& pages) : pages_(pages) {
    features_ = makeFeatureDetector(frameFeatures, 4);
    closeFeatures_ = makeFeatureDetector(closeFeatures, 3);
    std::vector<cv::Mat> all;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (pages[p].descriptors.empty()) continue;
        all.push_back(pages[p].descriptors);
        for (int r = 0; r < pages[p].descriptors.rows; ++r) {
            rowPage_.push_back(static_cast<int>(p));
            rowPoint_.push_back(pages[p].featurePoints[r]);
            rowSize_.push_back(pages[p].featureSizes[r]);
            rowAngle_.push_back(pages[p].featureAngles[r]);
        }
    }
    if (!all.empty()) {
        cv::Mat stacked;
        cv::vconcat(all, stacked);
        index_.build(stacked);
    }
}

bool PageDetector::samePlace(int a, int b) const {
    const int page = rowPage_[static_cast<std::size_t>(a)];
    return rowPage_[static_cast<std::size_t>(b)] == page &&
           cv::norm(rowPoint_[static_cast<std::size_t>(a)] - rowPoint_[static_cast<std::size_t>(b)]) <
               pages_[static_cast<std::size_t>(page)].size.width * 0.02;
}

std::vector<Detection> PageDetector::detect(const cv::Mat& frame, const cv::Mat& mask,
                                            const std::vector<bool>& skip, std::size_t maxPages) {
    std::vector<Detection> found;
    if (rowPage_.empty() || frame.empty()) return found;
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
    features_->detectAndCompute(frame, mask, keypoints, descriptors);
    if (descriptors.rows < minimumMatches) return found;
    findNear(descriptors);
    // Pages are tried in the order of their votes that agree on the page's
    // size and turn: a small, slanted page has few votes, chance ones
    // for other pages as many but scattered.
    std::vector<std::pair<int, int>> candidates;  // agreeing votes, page
    for (const auto& [page, matches] : vote(keypoints, skip))
        if (static_cast<int>(matches.size()) >= minimumVotes)
            candidates.emplace_back(mostAgreed(matches).matches, page);
    std::sort(candidates.rbegin(), candidates.rend());
    if (candidates.size() > pagesTriedWhenNone) candidates.resize(pagesTriedWhenNone);

    alignmentsLeft_ = alignmentsPerFrame;
    std::vector<cv::Point2f> pagePoints, framePoints;
    std::vector<std::pair<int, cv::Matx33d>> closer;  // pages placed roughly, not aligned
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        if (c >= pagesTried && !found.empty()) return found;
        const int page = candidates[c].second;
        matchPage(page, keypoints, pagePoints, framePoints);
        if (static_cast<int>(pagePoints.size()) < minimumMatches) continue;
        Detection detection;
        cv::Matx33d guess;
        if (!verify(page, pagePoints, framePoints, frame, detection, &guess)) {
            if (guess != cv::Matx33d::zeros()) closer.emplace_back(page, guess);
            continue;
        }
        const bool duplicate = std::any_of(found.begin(), found.end(),
                                           [&](const Detection& d) { return d.page == detection.page; });
        if (duplicate) continue;
        found.push_back(std::move(detection));
        if (found.size() >= maxPages) return found;
    }
    // A small page gives the frame's features too few of its spots, and its
    // place from them is too rough to align the page from: while no page is
    // found, the frame around such a place is looked at again twice as large.
    alignmentsLeft_ = static_cast<int>(closerLooks) * 2;
    std::size_t looks = 0;
    for (const auto& [page, guess] : closer) {
        if (looks >= closerLooks || !found.empty()) break;
        const auto corners = projectCorners(guess, pages_[static_cast<std::size_t>(page)].size);
        cv::Rect box = cv::boundingRect(corners);
        if (box.width > closerWidth) continue;
        ++looks;
        box = cv::Rect(box.x - box.width / 3, box.y - box.height / 3, box.width * 5 / 3, box.height * 5 / 3) &
              cv::Rect(0, 0, frame.cols, frame.rows);
        if (box.width < 16 || box.height < 16) continue;
        cv::Mat larger;
        cv::resize(frame(box), larger, cv::Size(), 2, 2, cv::INTER_LINEAR);
        closeFeatures_->detectAndCompute(larger, cv::noArray(), keypoints, descriptors);
        if (descriptors.rows < minimumMatches) continue;
        findNear(descriptors);
        matchPage(page, keypoints, pagePoints, framePoints);
        if (static_cast<int>(pagePoints.size()) < minimumMatches) continue;
        // Pixel u of the doubled picture shows the frame at u / 2 - 1/4.
        for (auto& p : framePoints) p = {box.x + p.x * 0.5f - 0.25f, box.y + p.y * 0.5f - 0.25f};
        Detection detection;
        if (!verify(page, pagePoints, framePoints, frame, detection, nullptr)) continue;
        found.push_back(std::move(detection));
    }
    return found;
}

void PageDetector::findNear(const cv::Mat& descriptors) {
    near_.clear();
    nearStart_.assign(1, 0);
    for (int q = 0; q < descriptors.rows; ++q) {
        index_.candidates(descriptors.ptr<std::uint8_t>(q), lookAround,
                          [&](int row, int d) { near_.emplace_back(row, d); });
        nearStart_.push_back(near_.size());
    }
}

std::map<int, std::vector<PageMatch>> PageDetector::vote(const std::vector<cv::KeyPoint>& keypoints,
                                                         const std::vector<bool>& skip) const {
    // A match counts when it is clearly better than the best match to any
    // other place: the same printed spot seen at another scale of the same
    // page is no rival, the same spot on another page is.
    std::map<int, std::vector<PageMatch>> votes;
    for (std::size_t q = 0; q < keypoints.size(); ++q) {
        int best = -1, bestDistance = closeEnough + 1;
        for (std::size_t i = nearStart_[q]; i < nearStart_[q + 1]; ++i)
            if (near_[i].second < bestDistance) {
                best = near_[i].first;
                bestDistance = near_[i].second;
            }
        if (best < 0) continue;
        const int page = rowPage_[static_cast<std::size_t>(best)];
        if (!skip.empty() && skip[static_cast<std::size_t>(page)]) continue;
        int rival = 256;
        for (std::size_t i = nearStart_[q]; i < nearStart_[q + 1]; ++i) {
            const auto [row, d] = near_[i];
            if (row != best && d < rival && !samePlace(row, best)) rival = d;
        }
        if (bestDistance > ratioTest * rival) continue;
        const cv::KeyPoint& k = keypoints[q];
        const std::size_t b = static_cast<std::size_t>(best);
        votes[page].push_back({std::log2(k.size / rowSize_[b]), k.angle - rowAngle_[b], rowPoint_[b], k.pt});
    }
    return votes;
}

void PageDetector::matchPage(int page, const std::vector<cv::KeyPoint>& keypoints,
                             std::vector<cv::Point2f>& pagePoints,
                             std::vector<cv::Point2f>& framePoints) const {
    // Matched on its own, a page keeps the matches whose spots it shares
    // with another page by chance, as long as that page holds no clearly
    // better one: a small or slanted page has too few matches left otherwise.
    pagePoints.clear();
    framePoints.clear();
    std::vector<PageMatch> matches;
    for (std::size_t q = 0; q < keypoints.size(); ++q) {
        int best = -1, bestDistance = closeEnough + 1, anywhere = 257;
        for (std::size_t i = nearStart_[q]; i < nearStart_[q + 1]; ++i) {
            const auto [row, d] = near_[i];
            anywhere = std::min(anywhere, d);
            if (rowPage_[static_cast<std::size_t>(row)] == page && d < bestDistance) {
                best = row;
                bestDistance = d;
            }
        }
        if (best < 0 || anywhere < otherPageRatio * bestDistance) continue;
        int rival = 256;
        for (std::size_t i = nearStart_[q]; i < nearStart_[q + 1]; ++i) {
            const auto [row, d] = near_[i];
            if (row != best && d < rival && rowPage_[static_cast<std::size_t>(row)] == page &&
                !samePlace(row, best))
                rival = d;
        }
        if (bestDistance > pageRatioTest * rival) continue;
        const cv::KeyPoint& k = keypoints[q];
        const std::size_t b = static_cast<std::size_t>(best);
        matches.push_back({std::log2(k.size / rowSize_[b]), k.angle - rowAngle_[b], rowPoint_[b], k.pt});
    }
    keepConsistent(matches, pagePoints, framePoints);
}

namespace {

// Enough inliers spread over the page: in at least three cells of a 4 x 4 grid.
bool enoughSpread(const std::vector<unsigned char>& inlier, const std::vector<cv::Point2f>& pagePoints,
                  cv::Size pageSize) {
    int inliers = 0;
    bool cells[4][4] = {};
    for (std::size_t i = 0; i < inlier.size(); ++i) {
        if (!inlier[i]) continue;
        ++inliers;
        const int cx = std::clamp(static_cast<int>(pagePoints[i].x * 4 / pageSize.width), 0, 3);
        const int cy = std::clamp(static_cast<int>(pagePoints[i].y * 4 / pageSize.height), 0, 3);
        cells[cy][cx] = true;
    }
    int spread = 0;
    for (auto& row : cells)
        for (bool c : row) spread += c ? 1 : 0;
    return inliers >= minimumInliers && spread >= 3;
}

}  // namespace

bool PageDetector::verify(int page, const std::vector<cv::Point2f>& pagePoints,
                          const std::vector<cv::Point2f>& framePoints, const cv::Mat& frame, Detection& out,
                          cv::Matx33d* guessed) const {
    const PageModel& model = pages_[static_cast<std::size_t>(page)];
    if (guessed) *guessed = cv::Matx33d::zeros();
    Alignment aligned;
    std::vector<unsigned char> inlier;
    const cv::Mat h = cv::findHomography(pagePoints, framePoints, cv::RANSAC, 4.0, inlier, 2000, 0.995);
    if (!h.empty() && enoughSpread(inlier, pagePoints, model.size) &&
        plausibleQuad(projectCorners(cv::Matx33d(h), model.size), 900.0)) {
        aligned = alignFrom(model, frame, cv::Matx33d(h));
        if (guessed) *guessed = cv::Matx33d(h);
    }
    // Few matches on a small page hold four that fit a wrong homography
    // by chance more often than three that fit a wrong affine map: the
    // affine guess is near enough for the alignment to take the page's
    // perspective from there.
    if (!aligned.ok && static_cast<int>(pagePoints.size()) < 40) {
        inlier.clear();
        const cv::Mat a = cv::estimateAffine2D(pagePoints, framePoints, inlier, cv::RANSAC, 4.0, 2000, 0.995);
        if (!a.empty() && enoughSpread(inlier, pagePoints, model.size)) {
            const cv::Matx33d guess(a.at<double>(0, 0), a.at<double>(0, 1), a.at<double>(0, 2),
                                    a.at<double>(1, 0), a.at<double>(1, 1), a.at<double>(1, 2), 0, 0, 1);
            if (plausibleQuad(projectCorners(guess, model.size), 900.0)) {
                aligned = alignFrom(model, frame, guess);
                if (guessed && *guessed == cv::Matx33d::zeros()) *guessed = guess;
            }
        }
    }
    if (!aligned.ok) return false;
    // Aligned, the page is judged by its look: a closer look would see no more.
    if (guessed) *guessed = cv::Matx33d::zeros();
    const int who = identify(frame, aligned.pageToFrame, page, true);
    if (who != page) return false;
    out.page = page;
    out.alignment = std::move(aligned);
    return true;
}

Alignment PageDetector::alignFrom(const PageModel& model, const cv::Mat& frame,
                                  const cv::Matx33d& guess) const {
    if (alignmentsLeft_ <= 0) return {};
    --alignmentsLeft_;
    // Refine on the page's own picture; twice when the first step moved far.
    Alignment aligned = alignPage(model, frame, guess);
    // A guess from few matches may be too far off for much of the page to
    // follow; what did follow makes a better one.
    if (!aligned.ok && aligned.inliers >= 10) aligned = alignPage(model, frame, aligned.pageToFrame);
    if (!aligned.ok) return aligned;
    Alignment again = alignPage(model, frame, aligned.pageToFrame);
    if (again.ok) aligned = std::move(again);
    return aligned;
}

int PageDetector::identify(const cv::Mat& frame, const cv::Matx33d& pageToFrame, int candidate,
                           bool strict) const {
    const PageModel& model = pages_[static_cast<std::size_t>(candidate)];
    const cv::Mat seen = lookThrough(frame, pageToFrame, model.size);
    // Cells of the page outside the frame say nothing.
    std::vector<bool> inView;
    int visible = 0;
    for (int cy = 0; cy < lookCellsY; ++cy)
        for (int cx = 0; cx < lookCellsX; ++cx) {
            const cv::Vec3d q = pageToFrame * cv::Vec3d((cx + 0.5) * model.size.width / lookCellsX,
                                                        (cy + 0.5) * model.size.height / lookCellsY, 1);
            const bool in = q[2] > 0 && q[0] / q[2] >= 0 && q[1] / q[2] >= 0 && q[0] / q[2] < frame.cols &&
                            q[1] / q[2] < frame.rows;
            inView.push_back(in);
            visible += in ? 1 : 0;
        }
    if (visible < lookCellsX * lookCellsY / 2) return -1;
    // Cells that look covered say nothing either, as long as enough of the
    // page's print is left to judge.
    const DetailView detail = viewDetail(model, frame, pageToFrame);
    const std::vector<bool> hidden = coveredCells(detail, lookCellsX, lookCellsY, mostlyCovered);
    const int covered = static_cast<int>(std::count(hidden.begin(), hidden.end(), true));
    if (visible - covered < lookCellsX * lookCellsY * 2 / 5) return -1;
    for (std::size_t i = 0; i < inView.size(); ++i) inView[i] = inView[i] && !hidden[i];
    const bool anyCover = cv::countNonZero(detail.covered) > 0.02 * cv::countNonZero(detail.inside);
    const cv::Mat clear = anyCover ? uncovered(detail, seen.size()) : cv::Mat();
    const double own = lookAgreement(model.look, seen, inView, 1, clear);
    if (own < minimumAgreement) return -1;
    // Pages whose small looks agree about as well are compared in detail:
    // the page must still win clearly, or it is refused.
    // The detail must agree too: a copy of the page with another figure
    // agrees in its small look, not in its fine one.
    const cv::Mat fine = lookThrough(frame, pageToFrame, model.size, fineScale);
    const cv::Mat clearFine = anyCover ? uncovered(detail, fine.size()) : cv::Mat();
    const double ownFine = lookAgreement(model.fineLook, fine, inView, fineScale, clearFine);
    if (ownFine < minimumFineAgreement) return -1;
    // Finding a page asks for a clean view of its detail: a page that
    // shares this one's figure but has its own title and text agrees in
    // every look above, not in the print of its words.
    if (strict && !detailAgrees(detail)) return -1;
    for (std::size_t p = 0; p < pages_.size(); ++p) {
        if (static_cast<int>(p) == candidate) continue;
        if (lookAgreement(pages_[p].look, seen, inView, 1, clear) <= own - agreementMargin) continue;
        if (lookAgreement(pages_[p].fineLook, fine, inView, fineScale, clearFine) > ownFine - fineMargin)
            return -1;
    }
    return candidate;
}

}  // namespace arbook::engine::tracking
