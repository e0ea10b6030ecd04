/*
 * Turns the backend's reports into status, pose and press changes on the world's targets and
 * buttons, once per Input step. deliver drops dead references, polls, applies the reports in order
 * and then lets catchUp track targets that missed their report. inView_ links these steps: it
 * holds each name in view with its last reported pose. Since handlers can change the scene midway,
 * the loops that call them first collect handles, then check each object again before using it.
 */
#include "platform/ar/object_tracker.hpp"

#include <algorithm>

#include "platform/ar/image_target.hpp"
#include "platform/ar/scripted_tracker.hpp"
#include "platform/ar/tracker_backend.hpp"
#include "platform/ar/virtual_button.hpp"

namespace arbook::engine {

// backend_ is copied from scripted_, so scripted_ must be declared before it in the class. The
// hook captures this and must not run once the tracker is gone.
ObjectTracker::ObjectTracker(World& world)
    : scripted_(std::make_shared<ScriptedTracker>()), backend_(scripted_) {
    world.addHook(FrameStep::Input, [this] { deliver(); });
}

ObjectTracker& ObjectTracker::current() { return World::current().service<ObjectTracker>(); }

void ObjectTracker::setBackend(std::shared_ptr<TrackerBackend> backend) {
    // Null goes back to the scripted tracker, so backend_ is not left empty.
    backend_ = backend ? std::move(backend) : scripted_;
}

void ObjectTracker::deliver() {
    prune();
    // Held while polling: a handler may set another backend during delivery.
    const std::shared_ptr<TrackerBackend> backend = backend_;
    reports_.clear();
    backend->poll(reports_);
    // The reports move to a local list because handlers run while it is walked.
    const std::vector<TrackerReport> reports = std::move(reports_);
    reports_.clear();
    for (const TrackerReport& report : reports) apply(report);
    // Runs after the whole batch, so a page found and lost in the same poll is no longer in view
    // and is not tracked again here.
    catchUp();
}

bool ObjectTracker::isInView(std::string_view targetName) const {
    return inView_.find(targetName) != inView_.end();
}

// The pointers are good only until scene code runs; callers that go on to run handlers turn them
// into handles first.
std::vector<ImageTargetBehaviour*> ObjectTracker::imageTargets() const {
    std::vector<ImageTargetBehaviour*> out;
    for (const auto& ref : targets_)
        if (auto* target = ref.get()) out.push_back(target);
    return out;
}

std::vector<VirtualButtonBehaviour*> ObjectTracker::virtualButtons() const {
    std::vector<VirtualButtonBehaviour*> out;
    for (const auto& ref : buttons_)
        if (auto* button = ref.get()) out.push_back(button);
    return out;
}

void ObjectTracker::add(ImageTargetBehaviour& target) { targets_.emplace_back(&target); }

void ObjectTracker::add(VirtualButtonBehaviour& button) { buttons_.emplace_back(&button); }

// Reached from a target's onDisable. Only buttons pressed on this very target are dropped; presses
// on other targets stay.
void ObjectTracker::targetDropped(const ImageTargetBehaviour& target) {
    for (VirtualButtonBehaviour* button : virtualButtons())
        if (button->Pressed() && button->imageTarget() == &target) button->dropPress();
}

void ObjectTracker::apply(const TrackerReport& report) {
    switch (report.kind) {
        case TrackerReportKind::TargetFound:
            find(report.name, {report.position, report.rotation});
            break;
        case TrackerReportKind::TargetLost:
            lose(report.name);
            break;
        case TrackerReportKind::ButtonPressed:
            press(report.name);
            break;
        case TrackerReportKind::ButtonReleased:
            release(report.name);
            break;
    }
}

// Each pass works on the list as it stands: a handler may make or destroy
// targets, and those made wait for the catch-up or the next delivery.
void ObjectTracker::find(const std::string& name, const Pose& pose) {
    // Stored even when no target has the name yet, so that catchUp can serve one made later. A
    // repeated report replaces the pose.
    inView_.insert_or_assign(name, pose);
    std::vector<ObjectHandle> handles;
    for (ImageTargetBehaviour* t : imageTargets())
        if (t->trackableName() == name) handles.push_back(t->handle());
    for (const ObjectHandle& handle : handles) {
        auto* target = static_cast<ImageTargetBehaviour*>(handle->object);
        // Checked again for each target, since an earlier target's handler may have destroyed,
        // disabled or renamed this one.
        if (!target || !target->isActiveAndEnabled() || target->trackableName() != name) continue;
        // A target already tracked only moves; its handlers are not called again.
        if (target->status() == TrackableStatus::Tracked)
            target->takePose(pose.position, pose.rotation);
        else
            target->becomeTracked(pose.position, pose.rotation);
    }
}

void ObjectTracker::lose(const std::string& name) {
    // The name leaves the view before any handler runs, so isInView is already false inside them
    // and catchUp will not bring the target back.
    if (auto it = inView_.find(name); it != inView_.end()) inView_.erase(it);
    std::vector<ObjectHandle> handles;
    for (ImageTargetBehaviour* t : imageTargets())
        if (t->trackableName() == name && t->status() == TrackableStatus::Tracked)
            handles.push_back(t->handle());
    for (const ObjectHandle& handle : handles) {
        auto* target = static_cast<ImageTargetBehaviour*>(handle->object);
        if (!target || target->status() != TrackableStatus::Tracked) continue;
        // The hand leaves the page with it.
        std::vector<ObjectHandle> held;
        // Held buttons are released while the target is still Tracked, and only then is it lost.
        for (VirtualButtonBehaviour* button : virtualButtons())
            if (button->Pressed() && button->imageTarget() == target) held.push_back(button->handle());
        for (const ObjectHandle& b : held)
            if (auto* button = static_cast<VirtualButtonBehaviour*>(b->object); button && button->Pressed())
                button->setPressed(false);
        // Releasing buttons may have destroyed the target, so the handle is tested before the
        // older target pointer is used; the order of the two conditions matters.
        if (handle->object && target->status() == TrackableStatus::Tracked) target->becomeLost();
    }
}

void ObjectTracker::press(const std::string& name) {
    std::vector<ObjectHandle> handles;
    for (VirtualButtonBehaviour* b : virtualButtons())
        if (b->virtualButtonName() == name) handles.push_back(b->handle());
    for (const ObjectHandle& handle : handles) {
        auto* button = static_cast<VirtualButtonBehaviour*>(handle->object);
        if (!button || !button->isActiveAndEnabled() || button->Pressed()) continue;
        const ImageTargetBehaviour* target = button->imageTarget();
        // A press counts only on a tracked target and is not kept for later. Within one poll,
        // TargetFound must therefore come before ButtonPressed for the press to take effect.
        if (!target || target->status() != TrackableStatus::Tracked) continue;
        button->setPressed(true);
    }
}

// Unlike press, this does not ask whether the button is enabled or its target tracked: whatever is
// still pressed under the name is let go.
void ObjectTracker::release(const std::string& name) {
    std::vector<ObjectHandle> handles;
    for (VirtualButtonBehaviour* b : virtualButtons())
        if (b->virtualButtonName() == name && b->Pressed()) handles.push_back(b->handle());
    for (const ObjectHandle& handle : handles)
        if (auto* button = static_cast<VirtualButtonBehaviour*>(handle->object); button && button->Pressed())
            button->setPressed(false);
}

// Covers targets made or enabled while their page was already in view. They take the stored pose
// and get the usual OnTrackingFound without a new report.
void ObjectTracker::catchUp() {
    if (inView_.empty()) return;
    std::vector<ObjectHandle> handles;
    for (ImageTargetBehaviour* t : imageTargets())
        if (t->status() == TrackableStatus::NoPose && t->isActiveAndEnabled() && isInView(t->trackableName()))
            handles.push_back(t->handle());
    for (const ObjectHandle& handle : handles) {
        auto* target = static_cast<ImageTargetBehaviour*>(handle->object);
        if (!target || target->status() != TrackableStatus::NoPose || !target->isActiveAndEnabled()) continue;
        // Looked up afresh, because an earlier handler may have renamed the target since the
        // handles were collected.
        auto it = inView_.find(target->trackableName());
        if (it == inView_.end()) continue;
        // Copied, so the references passed on do not point into inView_.
        const Pose pose = it->second;
        target->becomeTracked(pose.position, pose.rotation);
    }
}

// Runs only at the start of a delivery; references that die later stay listed until the next one,
// and the list getters skip them.
void ObjectTracker::prune() {
    std::erase_if(targets_, [](const Ref<ImageTargetBehaviour>& ref) { return !ref; });
    std::erase_if(buttons_, [](const Ref<VirtualButtonBehaviour>& ref) { return !ref; });
}

}  // namespace arbook::engine
