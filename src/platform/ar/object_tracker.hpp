#pragma once
// The world's image tracker: it polls its backend and turns the reports into
// the state of the image targets and virtual buttons of the loaded scenes.
//
// Delivery point: the tracker adds its own hook at the input step (step 1 of
// the frame) when it is made, and every report the backend has is delivered
// there, oldest first. The runner makes the tracker right after the hook that
// takes the frame's input, so tracking results come after the frame's input
// and before the UI's pointer events, and every behaviour sees them in this
// frame's update. (A tracker made first by a behaviour waking adds its hook
// after the hooks that exist by then.)
//
// What a report does (docs/ar.md has the whole story):
//  - TargetFound X: every active, enabled image target named X that is not
//    tracked becomes Tracked, its transform takes the reported pose, and its
//    handlers' OnTrackingFound runs. A target already tracked only takes the
//    new pose: handlers hear status changes, never repeats.
//  - TargetLost X: every tracked target named X releases its pressed virtual
//    buttons (their released callbacks run), becomes NoPose and its handlers'
//    OnTrackingLost runs. A lost for a page not tracked does nothing.
//  - ButtonPressed B: every active, enabled virtual button named B whose page
//    (the nearest image target at or above it) is tracked and that is not
//    pressed becomes pressed and runs its pressed callbacks. A virtual button
//    on an untracked page cannot be pressed: the report is dropped for it.
//  - ButtonReleased B: every pressed button named B is released and runs its
//    released callbacks.
// The tracker remembers the pages in view (found and not lost since, with
// their latest pose). After the reports, every active, enabled target whose
// page is in view but that is not tracked (made, or enabled again, since the
// page was found) becomes Tracked the same way. A target that stops being
// active and enabled drops to NoPose without its handlers being called, and
// so do its pressed buttons.
// Targets and buttons are served in the order they were made; every call
// into a handler or a callback runs behind the call boundary.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ar/fwd.hpp"
#include "platform/ar/tracker_backend.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"

namespace arbook::engine {

class ImageTargetBehaviour;
class VirtualButtonBehaviour;

class ObjectTracker final : public WorldService {
public:
    // Adds the input-step hook; the backend is the scripted one.
    explicit ObjectTracker(World& world);

    // The current world's tracker, made on first use.
    static ObjectTracker& current();

    // A camera backend replaces the scripted one here; null goes back to the
    // scripted backend. Reports the old backend still held are not delivered.
    void setBackend(std::shared_ptr<TrackerBackend> backend);
    TrackerBackend& backend() const { return *backend_; }
    // The default backend; it stays available (and silent unless fed) while
    // another backend is set.
    ScriptedTracker& scripted() { return *scripted_; }

    // One delivery: polls the backend and applies its reports. The hook calls it.
    void deliver();

    // Whether the page is in view: found and not lost since.
    bool isInView(std::string_view targetName) const;

    // Live image targets and virtual buttons that have woken, in creation order.
    std::vector<ImageTargetBehaviour*> imageTargets() const;
    std::vector<VirtualButtonBehaviour*> virtualButtons() const;

    // Image targets and virtual buttons add themselves when they wake.
    void add(ImageTargetBehaviour& target);
    void add(VirtualButtonBehaviour& button);
    // A target that stops being active and enabled drops its buttons' presses.
    void targetDropped(const ImageTargetBehaviour& target);

private:
    struct Pose {
        Vector3 position;
        Quaternion rotation;
    };

    void apply(const TrackerReport& report);
    void find(const std::string& name, const Pose& pose);
    void lose(const std::string& name);
    void press(const std::string& name);
    void release(const std::string& name);
    void catchUp();
    void prune();

    std::shared_ptr<ScriptedTracker> scripted_;
    std::shared_ptr<TrackerBackend> backend_;
    std::vector<TrackerReport> reports_;
    std::vector<Ref<ImageTargetBehaviour>> targets_;
    std::vector<Ref<VirtualButtonBehaviour>> buttons_;
    std::map<std::string, Pose, std::less<>> inView_;
};

}  // namespace arbook::engine
