/*
 * Keeps one target's status, pose and handlers. awake joins the ObjectTracker, which then drives
 * the target through becomeTracked, takePose and becomeLost; onDisable is the target's own way
 * back to NoPose. Handlers are looked up through their Ref just before each call, and those that
 * give null are skipped.
 */
#include "platform/ar/image_target.hpp"

#include "platform/ar/object_tracker.hpp"
#include "platform/ar/page_database.hpp"
#include "platform/ar/trackable_event_handler.hpp"
#include "platform/core/call_boundary.hpp"
#include "platform/core/log.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/transform.hpp"

namespace arbook::engine {

namespace {
// The asset path is preferred in the error line, with the name standing in when the path is empty.
std::string databaseName(const PageDatabase& database) {
    return "\"" + (database.assetPath().empty() ? database.name() : database.assetPath()) + "\"";
}
}  // namespace

const PageTarget* ImageTargetBehaviour::page() const {
    const PageDatabase* pages = database.get();
    return pages ? pages->find(TrackableName) : nullptr;
}

void ImageTargetBehaviour::registerTrackableEventHandler(DefaultTrackableEventHandler& handler) {
    for (const auto& registered : handlers_)
        if (registered == &handler) return;
    // Appending keeps the order of registration, which is also the order of the calls.
    handlers_.emplace_back(&handler);
}

bool ImageTargetBehaviour::unregisterTrackableEventHandler(DefaultTrackableEventHandler& handler) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
        if (*it == &handler) {
            handlers_.erase(it);
            return true;
        }
    return false;
}

void ImageTargetBehaviour::awake() {
    ObjectTracker::current().add(*this);
    if (const PageDatabase* pages = database.get(); pages && !pages->find(TrackableName))
        Log::error("ImageTargetBehaviour on \"" + objectPath() + "\": the page database " +
                   databaseName(*pages) + " has no target named \"" + TrackableName + "\"");
}

void ImageTargetBehaviour::onDisable() {
    // A target without a pose has nothing to undo, so the tracker hears only of targets that were
    // tracked.
    if (status_ != Status::Tracked) return;
    // The status changes before the tracker is told, so whatever targetDropped reaches already
    // sees NoPose.
    status_ = Status::NoPose;
    World* world = World::tryCurrent();
    if (ObjectTracker* tracker = world ? world->findService<ObjectTracker>() : nullptr)
        tracker->targetDropped(*this);
}

void ImageTargetBehaviour::takePose(const Vector3& position, const Quaternion& rotation) {
    transform().setPosition(position);
    transform().setRotation(rotation);
}

void ImageTargetBehaviour::becomeTracked(const Vector3& position, const Quaternion& rotation) {
    // Status and pose are both set before the first handler runs, so handlers read the new state.
    status_ = Status::Tracked;
    takePose(position, rotation);
    // Handlers may register or withdraw others while they run.
    const auto snapshot = handlers_;
    for (const auto& ref : snapshot)
        if (DefaultTrackableEventHandler* handler = ref.get())
            guardedCall(handler, "OnTrackingFound", [&] { handler->OnTrackingFound(); });
}

void ImageTargetBehaviour::becomeLost() {
    status_ = Status::NoPose;
    // As in becomeTracked, the loop walks a copy: a handler withdrawn during the round is still
    // called, and one registered during it waits for the next change.
    const auto snapshot = handlers_;
    for (const auto& ref : snapshot)
        if (DefaultTrackableEventHandler* handler = ref.get())
            guardedCall(handler, "OnTrackingLost", [&] { handler->OnTrackingLost(); });
}

}  // namespace arbook::engine

ARBOOK_ENUM(arbook::engine::TrackableStatus, "TrackableStatus",
            {{"NoPose", arbook::engine::TrackableStatus::NoPose},
             {"Tracked", arbook::engine::TrackableStatus::Tracked}});

ARBOOK_REGISTER(arbook::engine::ImageTargetBehaviour) {
    using arbook::engine::ImageTargetBehaviour;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("TrackableName", &ImageTargetBehaviour::TrackableName)
        .field("database", &ImageTargetBehaviour::database)
        .property("status", &ImageTargetBehaviour::status);
}
