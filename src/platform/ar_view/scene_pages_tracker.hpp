#pragma once
// The camera tracker of a running book: it looks for the pages that the
// image targets of the open scenes track, not for every page of the book.
// A topic's scene names a handful of pages; learning those takes a fraction
// of the time the whole book would, and each frame is searched for them
// alone. When the open scenes' pages change (another topic opens), the
// tracker learns the new set and reports the pages it had found as lost.
// While no open scene tracks a page (the menus), no frame is taken from the
// camera: a recorded camera waits for the next AR view.
//
// Learning runs on a thread of its own (page_learning.hpp). A book played by
// a person goes on meanwhile: the camera's frames are taken and shown, and
// the pages become trackable when learnt. A run that must be the same every
// time (a session script, a recording, headless) has its next frame wait for
// the learning instead, so the pages are found at the same frame on every
// run. Either way the end is one line, "camera: looking for 3 pages: ...
// (learnt in 1.2 s)", and the pages that could not be learnt one warning
// each.
//
// What goes wrong with the camera is one warning line each, and the book
// goes on: a source that stops early says why once ("camera: lungs.avi
// stopped: the video cannot be decoded ..."), an empty frame (0 x 0 pixels)
// is said once and counts as a frame without pages.
#include <memory>
#include <string>
#include <vector>

#include "platform/ar/tracker_backend.hpp"
#include "platform/ar_view/page_learning.hpp"
#include "platform/camera/camera_settings.hpp"
#include "platform/camera/fwd.hpp"
#include "platform/tracker_cv/page_tracker.hpp"

namespace arbook::engine {

class ScenePagesTracker final : public TrackerBackend {
public:
    enum class Learning {
        FramesWait,  // the next frame waits for the pages to be learnt
        FramesGoOn,  // frames go on, the pages tracked once learnt
    };

    // `pages`: every page the content has, as the tracker learns them.
    ScenePagesTracker(std::unique_ptr<FrameSource> source, std::vector<PageImage> pages,
                      CameraSettings settings, Learning learning = Learning::FramesWait);
    ~ScenePagesTracker() override;

    void poll(std::vector<TrackerReport>& out) override;

    // The frame of the last poll that had one.
    const CameraFrame& lastFrame() const { return last_; }
    const CameraSettings& settings() const { return settings_; }
    // The pages looked for now, by name in name order (some may still be
    // being learnt: see learning()).
    const std::vector<std::string>& lookingFor() const { return lookingFor_; }
    bool learning() const { return learning_ != nullptr; }

private:
    void learn(std::vector<std::string> names, std::vector<TrackerReport>& out);
    void takeLearnt();

    std::unique_ptr<FrameSource> source_;
    std::vector<PageImage> pages_;
    CameraSettings settings_;
    Learning mode_;
    std::unique_ptr<PageTracker> tracker_;
    std::unique_ptr<PageLearning> learning_;
    std::vector<std::string> lookingFor_;
    CameraFrame last_;
    bool toldEnd_ = false;
    bool toldEmpty_ = false;
};

}  // namespace arbook::engine
