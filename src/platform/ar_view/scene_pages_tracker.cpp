/*
 * Keeps the searched pages equal to those the open scenes ask for, and feeds camera frames to the
 * tracker learnt for them. Each poll compares the sorted names with lookingFor_; a difference goes
 * through learn(), which drops the old tracker and starts a PageLearning, whose result
 * takeLearnt() later installs. So tracker_ and learning_ are never both set, and with neither the
 * camera is left alone.
 */
#include "platform/ar_view/scene_pages_tracker.hpp"

#include <algorithm>
#include <cstdio>

#include "platform/ar/image_target.hpp"
#include "platform/ar/object_tracker.hpp"
#include "platform/camera/frame_source.hpp"
#include "platform/core/log.hpp"

namespace arbook::engine {

namespace {

std::string pageList(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
    return std::to_string(names.size()) + (names.size() == 1 ? " page: " : " pages: ") + list;
}

}  // namespace

ScenePagesTracker::ScenePagesTracker(std::unique_ptr<FrameSource> source, std::vector<PageImage> pages,
                                     CameraSettings settings, Learning learning)
    : source_(std::move(source)), pages_(std::move(pages)), settings_(std::move(settings)), mode_(learning) {}

ScenePagesTracker::~ScenePagesTracker() = default;

// `names` must be sorted, as poll() leaves it, for the binary search below. Dropping a running
// PageLearning joins its thread, so this call can wait until the page in hand is finished.
void ScenePagesTracker::learn(std::vector<std::string> names, std::vector<TrackerReport>& out) {
    if (tracker_)
        for (const SeenPage& page : tracker_->pages())
            if (page.found) out.push_back({TrackerReportKind::TargetLost, page.name, {}, {}});
    tracker_.reset();
    // Learning for pages no longer wanted stops at its next page.
    learning_.reset();
    lookingFor_ = std::move(names);
    if (lookingFor_.empty()) return;
    std::vector<PageImage> wanted;
    for (const PageImage& page : pages_)
        if (std::binary_search(lookingFor_.begin(), lookingFor_.end(), page.name)) wanted.push_back(page);
    if (mode_ == Learning::FramesGoOn) Log::info("camera: learning " + pageList(lookingFor_));
    learning_ = std::make_unique<PageLearning>(std::move(wanted), settings_.tracking);
}

// Needs learning_ set, and blocks while the thread is busy, which is how FramesWait holds the
// frame. A null tracker stays until the wanted pages change, because lookingFor_ already matches.
void ScenePagesTracker::takeLearnt() {
    PageLearning::Learnt learnt = learning_->take();
    learning_.reset();
    tracker_ = std::move(learnt.tracker);
    for (const std::string& problem : learnt.problems) Log::warning("camera: " + problem);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", learnt.seconds);
    Log::info("camera: looking for " + pageList(lookingFor_) + " (learnt in " + seconds + " s)");
}

void ScenePagesTracker::poll(std::vector<TrackerReport>& out) {
    std::vector<std::string> names;
    for (const ImageTargetBehaviour* target : ObjectTracker::current().imageTargets()) {
        const std::string& name = target->trackableName();
        const bool known =
            std::any_of(pages_.begin(), pages_.end(), [&](const PageImage& p) { return p.name == name; });
        if (known) names.push_back(name);
    }
    // Makes the list independent of the targets' order and number: Lungs, Heart, Lungs becomes
    // Heart, Lungs, and starts no learning if that set is already in use.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    if (names != lookingFor_) learn(std::move(names), out);
    if (learning_ && (mode_ == Learning::FramesWait || learning_->done())) takeLearnt();
    // Learning, the camera's frames are shown; nothing learnt, none is taken.
    if (!tracker_ && !learning_) return;
    auto frame = source_->latest();
    if (!frame) {
        // A source that ends without a problem ends silently.
        if (source_->ended() && !toldEnd_ && !source_->problem().empty()) {
            toldEnd_ = true;
            Log::warning("camera: " + source_->name() + " stopped: " + source_->problem() +
                         "; pages come and go only as the session says");
        }
        return;
    }
    if (!frame->wellFormed() && !toldEmpty_) {
        toldEmpty_ = true;
        Log::warning("camera: frame " + std::to_string(frame->index) + " of " + source_->name() +
                     " is empty (" + std::to_string(frame->width) + " x " + std::to_string(frame->height) +
                     " pixels); such frames count as frames without pages");
    }
    // Kept during learning too, so that lastFrame() has a picture to show; a poll without a frame
    // leaves the previous one.
    last_ = std::move(*frame);
    if (tracker_) tracker_->process(last_, settings_.intrinsicsFor(last_.width, last_.height), out);
}

}  // namespace arbook::engine
