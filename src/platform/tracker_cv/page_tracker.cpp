/*
 * Follows printed pages through camera frames and turns what it sees into found, lost and button
 * reports. Learning builds the page models and the detector once. Each frame is then made a small
 * grey working picture, the slots of known pages are moved to it, a search may add or recover
 * pages, and the slots are turned into reports and the lists that callers read. The slots and the
 * last frame's pyramid carry over between frames, so frames must come in order and one call at a
 * time.
 */
#include "platform/tracker_cv/page_tracker.hpp"

#include <algorithm>
#include <cmath>
#include <opencv2/calib3d.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include "platform/tracker_cv/button_cover.hpp"
#include "platform/tracker_cv/one_euro_filter.hpp"
#include "platform/tracker_cv/page_detector.hpp"
#include "platform/tracker_cv/planar_pose.hpp"

namespace arbook::engine {

using namespace tracking;

namespace {

// Frames are worked on at most this wide; larger ones are scaled down.
constexpr int workWidth = 640;
// While pages are followed, the rest of the frame is searched for other
// pages only every this many frames, to keep following cheap.
constexpr std::int64_t searchEvery = 10;
// Limits how many seen pages a search may bring the view to. Slots of pages missed for the moment
// don't count against it.
constexpr std::size_t maxPagesInView = 4;
// Past this the page's area is too slanted to judge a button on it.
constexpr double maxButtonTilt = 65.0;
// The corner filters are given this fixed step, so smoothing goes by frames and not by the clock.
constexpr double assumedFrameSeconds = 1.0 / 30.0;
// Points followed from one frame to the next for the motion between them.
constexpr std::size_t motionPoints = 48;
const cv::Size motionWindow(21, 21);
constexpr int motionLevels = 3;

struct ButtonWatch {
    bool pressed = false;
    int streak = 0;  // frames in a row that call for the other state
};

// One page being followed or waiting to be confirmed. Search makes slots and looks them up by page
// first, so a page has at most one; report erases them.
struct Slot {
    int page = -1;
    // Written when an alignment succeeds, so a missed page keeps its last good place.
    cv::Matx33d pageToFrame = cv::Matx33d::eye();  // working pixels
    std::vector<cv::Point2f> points;               // in the last frame, working pixels
    // Frames in a row until the page is found, because an unconfirmed slot is erased at its first
    // miss. After that it goes on counting and paces the repeated identity check in follow.
    int verified = 0;
    int misses = 0;
    bool found = false;
    bool seen = false;
    // Corner c uses filter c * 2 for x and c * 2 + 1 for y.
    std::array<OneEuroFilter, 8> smooth;
    // Runs parallel to the model's buttons; search gives it its size.
    std::vector<ButtonWatch> buttons;
};

cv::Mat greyOf(const CameraFrame& frame) {
    // This wraps the frame's own bytes without copying. The grey result has to be a copy, since
    // process keeps it after the caller's frame may be gone.
    const cv::Mat source(frame.height, frame.width, frame.channels == 1 ? CV_8U : CV_8UC3,
                         const_cast<std::uint8_t*>(frame.pixels.data()));
    cv::Mat grey;
    if (frame.channels == 1)
        grey = source.clone();
    else
        cv::cvtColor(source, grey, cv::COLOR_RGB2GRAY);
    return grey;
}

}  // namespace

struct PageTracker::State {
    TrackingSettings settings;
    std::vector<PageModel> models;
    std::unique_ptr<PageDetector> detector;
    std::vector<Slot> slots;
    // Follow compares its size with the new picture's; the flow itself reads previousPyramid.
    cv::Mat previous;
    // The frames' pyramids for the flow between them, built once a frame
    // (the current one only when a page is followed).
    std::vector<cv::Mat> previousPyramid, pyramid;
    std::int64_t frames = 0;
    std::vector<SeenPage> seen;
    std::vector<ButtonState> buttons;

    void follow(Slot& slot, const cv::Mat& work);
    void search(const cv::Mat& work);
    void report(const CameraFrame& frame, const cv::Mat& work, double toFrame, const CameraIntrinsics& k,
                std::vector<TrackerReport>& out);
};

PageTracker::PageTracker(std::unique_ptr<State> state) : state_(std::move(state)) {}
PageTracker::~PageTracker() = default;

std::unique_ptr<PageTracker> PageTracker::learn(const std::vector<PageImage>& pages,
                                                const TrackingSettings& settings,
                                                std::vector<std::string>& problems,
                                                const std::atomic<bool>* stop) {
    const auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    auto state = std::make_unique<State>();
    state->settings = settings;
    // Pages are learnt side by side on OpenCV's threads (each on its own),
    // then kept in the database's order.
    std::vector<PageModel> models(pages.size());
    std::vector<std::string> problemOf(pages.size());
    // Chars and not bools: std::vector<bool> packs its flags into shared bytes, and threads
    // writing neighbouring flags would race.
    std::vector<char> learnt(pages.size(), 0);
    cv::parallel_for_(cv::Range(0, static_cast<int>(pages.size())), [&](const cv::Range& range) {
        for (int i = range.start; i < range.end; ++i) {
            const auto p = static_cast<std::size_t>(i);
            // Pages skipped here look like failures with no text, so the check after the loop must
            // return before the problems are gathered.
            if (stopped()) return;
            learnt[p] = buildPageModel(pages[p], models[p], problemOf[p]) ? 1 : 0;
        }
    });
    if (stopped()) return nullptr;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (learnt[p])
            state->models.push_back(std::move(models[p]));
        else
            problems.push_back(problemOf[p]);
    }
    if (state->models.empty()) return nullptr;
    // Built once the models have their final order, because the page numbers it returns are used
    // as indexes into that vector.
    state->detector = std::make_unique<PageDetector>(state->models);
    return std::unique_ptr<PageTracker>(new PageTracker(std::move(state)));
}

// Moves one slot to the new frame: the flow gives a starting guess, alignPage refines it, and at
// times the detector confirms which page it is. On failure the points are dropped, so the next
// frame starts from the last good place without flow.
void PageTracker::State::follow(Slot& slot, const cv::Mat& work) {
    cv::Matx33d guess = slot.pageToFrame;
    // The motion since the last frame, from the points that followed then.
    if (!previous.empty() && previous.size() == work.size() && !previousPyramid.empty() &&
        slot.points.size() >= 8) {
        // The motion is only the alignment's starting guess: a few dozen
        // points spread over the page give it, and cost a fraction of all.
        std::vector<cv::Point2f> points;
        // Rounding the step up keeps the count within motionPoints: 100 points give (100 + 47) /
        // 48 = 3, so 34 are followed.
        const std::size_t every = (slot.points.size() + motionPoints - 1) / motionPoints;
        for (std::size_t i = 0; i < slot.points.size(); i += every) points.push_back(slot.points[i]);
        std::vector<cv::Point2f> next, back;
        std::vector<unsigned char> status, statusBack;
        std::vector<float> error;
        const cv::TermCriteria stop(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 20, 0.03);
        // The first slot that needs the pyramid builds it and the others share it; process then
        // keeps it for the next frame.
        if (pyramid.empty()) cv::buildOpticalFlowPyramid(work, pyramid, motionWindow, motionLevels, true);
        cv::calcOpticalFlowPyrLK(previousPyramid, pyramid, points, next, status, error, motionWindow,
                                 motionLevels, stop);
        // The way back starts from the original points, which the initial-flow flag reads from
        // `back`. A point counts when it returns to within one pixel of where it began, which
        // drops points that slid onto something else.
        back = points;
        cv::calcOpticalFlowPyrLK(pyramid, previousPyramid, next, back, statusBack, error, motionWindow,
                                 motionLevels, stop, cv::OPTFLOW_USE_INITIAL_FLOW);
        std::vector<cv::Point2f> from, to;
        for (std::size_t i = 0; i < next.size(); ++i)
            if (status[i] && statusBack[i] && cv::norm(back[i] - points[i]) < 1.0) {
                from.push_back(points[i]);
                to.push_back(next[i]);
            }
        if (from.size() >= 8) {
            cv::Mat motion = cv::findHomography(from, to, cv::RANSAC, 3.0);
            // The motion maps last-frame pixels to this frame's, so it goes on the left: page to
            // last frame, then to this one. Without a motion the guess stays at the last place.
            if (!motion.empty()) guess = cv::Matx33d(motion) * guess;
        }
    }
    Alignment aligned = alignPage(models[static_cast<std::size_t>(slot.page)], work, guess);
    slot.seen = aligned.ok;
    if (!aligned.ok) {
        ++slot.misses;
        slot.points.clear();
        return;
    }
    // A page not yet found is verified again in each frame it is followed,
    // a found one now and then: following alone would hold on to a copy of
    // the page that only shares its text.
    const bool check = !slot.found || (slot.verified % 15) == 0;
    if (check && detector->identify(work, aligned.pageToFrame, slot.page, !slot.found) != slot.page) {
        // `verified` is not raised here. A found page that fails at 30 is therefore checked again
        // in the next frame, until it passes, search finds it anew or it is lost.
        slot.seen = false;
        ++slot.misses;
        slot.points.clear();
        if (!slot.found) slot.misses = std::max(slot.misses, settings.lostFrames);
        return;
    }
    slot.pageToFrame = aligned.pageToFrame;
    slot.points = std::move(aligned.framePoints);
    slot.misses = 0;
    ++slot.verified;
}

// Looks for pages not seen in this frame. Seen ones are skipped by number and blacked out in the
// mask, while a missed page may be found again.
void PageTracker::State::search(const cv::Mat& work) {
    std::vector<bool> skip(models.size(), false);
    cv::Mat mask(work.size(), CV_8U, cv::Scalar(255));
    std::size_t inView = 0;
    for (const Slot& slot : slots) {
        if (!slot.seen) continue;
        skip[static_cast<std::size_t>(slot.page)] = true;
        ++inView;
        std::vector<cv::Point> quad;
        for (const auto& c :
             projectCorners(slot.pageToFrame, models[static_cast<std::size_t>(slot.page)].size))
            quad.emplace_back(cvRound(c.x), cvRound(c.y));
        cv::fillConvexPoly(mask, quad, cv::Scalar(0));
    }
    if (inView >= maxPagesInView) return;
    // The last argument is the room left: 1 when three pages are in view.
    for (Detection& d : detector->detect(work, inView ? mask : cv::Mat(), skip, maxPagesInView - inView)) {
        // A missed page gets its old slot back, with its found state, filters and button watches,
        // so a short gap causes no lost report.
        auto it = std::find_if(slots.begin(), slots.end(), [&](const Slot& s) { return s.page == d.page; });
        if (it == slots.end()) {
            Slot slot;
            slot.page = d.page;
            slot.buttons.resize(models[static_cast<std::size_t>(d.page)].buttons.size());
            slots.push_back(std::move(slot));
            it = std::prev(slots.end());
        }
        it->pageToFrame = d.alignment.pageToFrame;
        it->points = std::move(d.alignment.framePoints);
        it->seen = true;
        it->misses = 0;
        ++it->verified;
    }
}

// Turns the slots into this frame's reports and lists. It must run after follow and search, since
// it drops slots that are still unseen.
void PageTracker::State::report(const CameraFrame& frame, const cv::Mat& work, double toFrame,
                                const CameraIntrinsics& k, std::vector<TrackerReport>& out) {
    seen.clear();
    buttons.clear();
    // The detection itself counts as the first verified frame, so with foundFrames at 3 two
    // followed frames complete it. A setting of 0 acts as 1.
    const int needed = std::max(1, settings.foundFrames);
    for (auto it = slots.begin(); it != slots.end();) {
        Slot& slot = *it;
        const PageModel& model = models[static_cast<std::size_t>(slot.page)];
        if (!slot.seen) {
            // An unconfirmed page goes silently at its first miss. With lostFrames at 5 a found
            // page stays through four misses and is reported lost at the fifth.
            if (!slot.found || slot.misses >= std::max(1, settings.lostFrames)) {
                if (slot.found) {
                    // Pressed buttons are released before the page is lost, so a receiver isn't
                    // left with a button held on a page that is gone.
                    for (std::size_t b = 0; b < slot.buttons.size(); ++b)
                        if (slot.buttons[b].pressed)
                            out.push_back({TrackerReportKind::ButtonReleased, model.buttons[b].name});
                    out.push_back({TrackerReportKind::TargetLost, model.name});
                }
                it = slots.erase(it);
                continue;
            }
        } else if (!slot.found && slot.verified >= needed) {
            // The filters start anew so that no earlier state pulls on the corners. The lower
            // limit on smoothing prevents a division by zero.
            slot.found = true;
            // More smoothing is a lower cut-off at rest.
            for (auto& f : slot.smooth) f = OneEuroFilter(1.0 / std::max(settings.smoothing, 1e-3));
        }
        SeenPage page;
        page.name = model.name;
        page.found = slot.found;
        page.seen = slot.seen;
        const auto corners = projectCorners(slot.pageToFrame, model.size);
        // For a frame 1280 wide, toFrame is 2 and working coordinate 0 becomes 0.5 * 2 - 0.5 =
        // 0.5, midway between frame pixels 0 and 1.
        for (std::size_t c = 0; c < 4; ++c) {
            // Pixel centres: working pixel u covers frame pixels u*f to (u+1)*f.
            double x = (corners[c].x + 0.5) * toFrame - 0.5, y = (corners[c].y + 0.5) * toFrame - 0.5;
            // Missed frames don't feed the filters, as their repeated old corners are no new
            // measurement.
            if (settings.smoothing > 0 && slot.found && slot.seen) {
                x = slot.smooth[c * 2].filter(x, assumedFrameSeconds);
                y = slot.smooth[c * 2 + 1].filter(y, assumedFrameSeconds);
            }
            page.corners[c] = {static_cast<float>(x), static_cast<float>(y)};
        }
        // The height follows the picture's proportions: 0.21 m wide with a 1000 by 1400 picture
        // gives 0.294 m.
        const float heightMetres = model.widthMetres * model.size.height / model.size.width;
        // The corners are in frame pixels, so intrinsics given for another width are scaled to the
        // frame first.
        const PagePose pose =
            poseFromCorners(page.corners, model.widthMetres, heightMetres,
                            k.width == frame.width ? k : k.scaledTo(frame.width, frame.height));
        page.position = pose.position;
        page.rotation = pose.rotation;
        if (slot.found && slot.seen && pose.ok) {
            TrackerReport found{TrackerReportKind::TargetFound, model.name, pose.position, pose.rotation};
            out.push_back(std::move(found));
        }
        // Buttons: judged only on a page followed in this frame and facing the camera.
        for (std::size_t b = 0; b < model.buttons.size(); ++b) {
            ButtonWatch& watch = slot.buttons[b];
            // A button that can't be judged counts as uncovered, so a pressed one is released
            // after buttonFrames such frames and doesn't stay stuck.
            double hidden = 0;
            if (slot.found && slot.seen && pose.ok && pose.tiltDegrees <= maxButtonTilt)
                hidden = hiddenShare(work, slot.pageToFrame, model.buttons[b]).value_or(0.0);
            // The gap between the two limits stops flicker: at a sensitivity of 0.6 a button
            // presses from 0.6 and releases below 0.3, and a share of 0.4 keeps either state.
            const double pressAt = settings.buttonSensitivity, releaseAt = settings.buttonSensitivity * 0.5;
            const bool wantsChange = watch.pressed ? hidden < releaseAt : hidden >= pressAt;
            // One frame that agrees with the present state starts the count over.
            watch.streak = wantsChange ? watch.streak + 1 : 0;
            if (slot.found && watch.streak >= std::max(1, settings.buttonFrames)) {
                watch.pressed = !watch.pressed;
                watch.streak = 0;
                out.push_back(
                    {watch.pressed ? TrackerReportKind::ButtonPressed : TrackerReportKind::ButtonReleased,
                     model.buttons[b].name});
            }
            buttons.push_back({model.name, model.buttons[b].name, watch.pressed});
        }
        seen.push_back(std::move(page));
        ++it;
    }
}

void PageTracker::process(const CameraFrame& frame, const CameraIntrinsics& intrinsics,
                          std::vector<TrackerReport>& out) {
    State& s = *state_;
    ++s.frames;
    if (!frame.wellFormed()) {
        // Nothing to see: every page misses this frame.
        for (Slot& slot : s.slots) {
            slot.seen = false;
            ++slot.misses;
        }
        // Without a last picture, the next good frame starts from the slots' last places and not
        // from flow across the gap.
        s.previous.release();
        s.previousPyramid.clear();
        // The empty picture is not read: buttons are judged on seen slots, and all were just
        // marked unseen.
        s.report(frame, cv::Mat(), 1.0, intrinsics, out);
        return;
    }
    cv::Mat work = greyOf(frame);
    double toFrame = 1.0;
    if (work.cols > workWidth) {
        // A 1920 by 1080 frame gives 3 and is worked on at 640 by 360.
        toFrame = static_cast<double>(work.cols) / workWidth;
        cv::Mat smaller;
        cv::resize(work, smaller, cv::Size(workWidth, static_cast<int>(std::lround(work.rows / toFrame))), 0,
                   0, cv::INTER_AREA);
        work = smaller;
    }
    bool anySeen = false;
    for (Slot& slot : s.slots) {
        s.follow(slot, work);
        anySeen = anySeen || slot.seen;
    }
    // Slots of missed pages count here too. While a page is seen, the regular search runs only if
    // some learnt page has no slot.
    const bool morePages = s.models.size() > s.slots.size();
    if (!anySeen || (morePages && s.frames % searchEvery == 0)) s.search(work);
    s.report(frame, work, toFrame, intrinsics, out);
    s.previous = work;
    // The next frame follows from this one's pyramid, when a page is in it.
    if (s.slots.empty())
        s.pyramid.clear();
    else if (s.pyramid.empty())
        cv::buildOpticalFlowPyramid(work, s.pyramid, motionWindow, motionLevels, true);
    std::swap(s.previousPyramid, s.pyramid);
    // Must be left empty, since follow takes a filled pyramid to be the current frame's.
    s.pyramid.clear();
}

// Uses the detector without touching the slots, so it doesn't disturb following. The corners are
// unsmoothed, and `found` and the pose keep their defaults.
SeenPage PageTracker::detectOnce(const CameraFrame& frame) {
    SeenPage page;
    if (!frame.wellFormed()) return page;
    cv::Mat work = greyOf(frame);
    double toFrame = 1.0;
    if (work.cols > workWidth) {
        toFrame = static_cast<double>(work.cols) / workWidth;
        cv::resize(work, work, cv::Size(workWidth, static_cast<int>(std::lround(work.rows / toFrame))), 0, 0,
                   cv::INTER_AREA);
    }
    auto found = state_->detector->detect(work, cv::Mat(), {}, 1);
    if (found.empty()) return page;
    const PageModel& model = state_->models[static_cast<std::size_t>(found[0].page)];
    page.name = model.name;
    page.seen = true;
    const auto corners = projectCorners(found[0].alignment.pageToFrame, model.size);
    for (std::size_t c = 0; c < 4; ++c)
        page.corners[c] = {static_cast<float>((corners[c].x + 0.5) * toFrame - 0.5),
                           static_cast<float>((corners[c].y + 0.5) * toFrame - 0.5)};
    return page;
}

const std::vector<SeenPage>& PageTracker::pages() const { return state_->seen; }
const std::vector<ButtonState>& PageTracker::buttons() const { return state_->buttons; }
std::size_t PageTracker::pageCount() const { return state_->models.size(); }

// Holds the learnt pages alone, so after a page was left out the positions no longer match the
// list given to learn.
std::vector<PageQuality> PageTracker::quality() const {
    std::vector<PageQuality> out;
    for (const auto& m : state_->models) out.push_back(m.quality);
    return out;
}

// The setting holds for the whole process, so it also limits how many pages learn works on at
// once.
void limitTrackerThreads(int threads) { cv::setNumThreads(threads); }

PageQuality measurePageQuality(const PageImage& page) {
    // The picture is wrapped without its length, so the byte count must match the size exactly or
    // reads would run past the end.
    if (page.width <= 0 || page.height <= 0 ||
        page.grey.size() != static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height))
        return {page.name, 0, 0, 0};
    const cv::Mat source(page.height, page.width, CV_8U, const_cast<std::uint8_t*>(page.grey.data()));
    return measureQuality(source, page.name);
}

}  // namespace arbook::engine
