#include "platform/ar_view/scene_pages_tracker.hpp"

#include <algorithm>

#include "platform/ar/image_target.hpp"
#include "platform/ar/object_tracker.hpp"
#include "platform/camera/frame_source.hpp"
#include "platform/core/log.hpp"

namespace arbook::engine {

ScenePagesTracker::ScenePagesTracker(std::unique_ptr<FrameSource> source, std::vector<PageImage> pages,
                                     CameraSettings settings)
    : source_(std::move(source)), pages_(std::move(pages)), settings_(std::move(settings)) {}

ScenePagesTracker::~ScenePagesTracker() = default;

void ScenePagesTracker::learn(std::vector<std::string> names, std::vector<TrackerReport>& out) {
    if (tracker_)
        for (const SeenPage& page : tracker_->pages())
            if (page.found) out.push_back({TrackerReportKind::TargetLost, page.name, {}, {}});
    tracker_.reset();
    lookingFor_ = std::move(names);
    if (lookingFor_.empty()) return;
    std::vector<PageImage> wanted;
    for (const PageImage& page : pages_)
        if (std::binary_search(lookingFor_.begin(), lookingFor_.end(), page.name)) wanted.push_back(page);
    std::vector<std::string> problems;
    tracker_ = PageTracker::learn(wanted, settings_.tracking, problems);
    for (const std::string& problem : problems) Log::warning("camera: " + problem);
    std::string list;
    for (const std::string& name : lookingFor_) list += (list.empty() ? "" : ", ") + name;
    Log::info("camera: looking for " + std::to_string(lookingFor_.size()) +
              (lookingFor_.size() == 1 ? " page: " : " pages: ") + list);
}

void ScenePagesTracker::poll(std::vector<TrackerReport>& out) {
    std::vector<std::string> names;
    for (const ImageTargetBehaviour* target : ObjectTracker::current().imageTargets()) {
        const std::string& name = target->trackableName();
        const bool known =
            std::any_of(pages_.begin(), pages_.end(), [&](const PageImage& p) { return p.name == name; });
        if (known) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    if (names != lookingFor_) learn(std::move(names), out);
    if (!tracker_) return;
    auto frame = source_->latest();
    if (!frame) {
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
    last_ = std::move(*frame);
    tracker_->process(last_, settings_.intrinsicsFor(last_.width, last_.height), out);
}

}  // namespace arbook::engine
