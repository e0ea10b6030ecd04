#pragma once
// The tracker backend of a real (or recorded, or simulated) camera: each
// poll takes the source's newest frame, runs the page tracker on it and
// hands the engine what it saw. Installed with
// ObjectTracker::current().setBackend(...).
#include <functional>
#include <memory>

#include "platform/ar/tracker_backend.hpp"
#include "platform/camera/frame_source.hpp"
#include "platform/tracker_cv/page_tracker.hpp"

namespace arbook::engine {

class CameraTrackerBackend final : public TrackerBackend {
public:
    CameraTrackerBackend(std::unique_ptr<FrameSource> source, std::unique_ptr<PageTracker> tracker,
                         CameraSettings settings);

    void poll(std::vector<TrackerReport>& out) override;

    // The frame of the last poll that had one (the AR camera's background).
    const CameraFrame& lastFrame() const { return last_; }
    const PageTracker& tracker() const { return *tracker_; }
    FrameSource& source() { return *source_; }
    const CameraSettings& settings() const { return settings_; }
    std::int64_t framesTracked() const { return tracked_; }

private:
    std::unique_ptr<FrameSource> source_;
    std::unique_ptr<PageTracker> tracker_;
    CameraSettings settings_;
    CameraFrame last_;
    std::int64_t tracked_ = 0;
};

}  // namespace arbook::engine
