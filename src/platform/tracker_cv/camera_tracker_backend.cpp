/*
 * Feeds a frame source's newest frame to a page tracker; a poll that finds no frame leaves the
 * reports, kept frame and count as they were.
 */
#include "platform/tracker_cv/camera_tracker_backend.hpp"

namespace arbook::engine {

CameraTrackerBackend::CameraTrackerBackend(std::unique_ptr<FrameSource> source,
                                           std::unique_ptr<PageTracker> tracker, CameraSettings settings)
    : source_(std::move(source)), tracker_(std::move(tracker)), settings_(std::move(settings)) {}

void CameraTrackerBackend::poll(std::vector<TrackerReport>& out) {
    auto frame = source_->latest();
    if (!frame) return;
    // Kept before tracking, so the tracker and lastFrame() use the same picture.
    last_ = std::move(*frame);
    tracker_->process(last_, settings_.intrinsicsFor(last_.width, last_.height), out);
    ++tracked_;
}

}  // namespace arbook::engine
