#pragma once
// An image target: a printed page the tracker can recognise, placed in a
// scene. `TrackableName` names the page in its page database; the tracker
// (object_tracker.hpp) sets the status and the pose and calls the
// registered handlers when the status changes.
//
// On awake the target joins the world's tracker and, when it has a
// database, checks that the database has a page of its name (one engine
// error line if not; the target still tracks by name). A target that stops
// being active and enabled drops to NoPose without calling its handlers.
#include <string>
#include <vector>

#include "platform/ar/fwd.hpp"
#include "platform/core/component.hpp"
#include "platform/core/math/quaternion.hpp"
#include "platform/core/math/vector3.hpp"

namespace arbook::engine {

class DefaultTrackableEventHandler;

enum class TrackableStatus { NoPose, Tracked };

class ImageTargetBehaviour : public Behaviour {
public:
    using Status = TrackableStatus;

    std::string TrackableName;
    Ref<PageDatabase> database;

    const std::string& trackableName() const { return TrackableName; }
    Status status() const { return status_; }
    // The target's page in its database, or null.
    const PageTarget* page() const;

    // A handler registered twice is called once; registering does not call it.
    void registerTrackableEventHandler(DefaultTrackableEventHandler& handler);
    // False when it was not registered.
    bool unregisterTrackableEventHandler(DefaultTrackableEventHandler& handler);

    void awake() override;
    void onDisable() override;

private:
    friend class ObjectTracker;
    // Tracked with the pose, and the handlers' OnTrackingFound.
    void becomeTracked(const Vector3& position, const Quaternion& rotation);
    // NoPose and the handlers' OnTrackingLost.
    void becomeLost();
    void takePose(const Vector3& position, const Quaternion& rotation);

    Status status_ = Status::NoPose;
    std::vector<Ref<DefaultTrackableEventHandler>> handlers_;
};

}  // namespace arbook::engine
