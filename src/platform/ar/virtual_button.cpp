/*
 * Keeps a virtual button's pressed state and its callbacks. On waking the button joins the world's
 * tracker and checks its name against the page database; later setPressed stores a new state and
 * runs the matching callbacks.
 */
#include "platform/ar/virtual_button.hpp"

#include "platform/ar/image_target.hpp"
#include "platform/ar/object_tracker.hpp"
#include "platform/ar/page_database.hpp"
#include "platform/core/call_boundary.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/transform.hpp"

namespace arbook::engine {

ImageTargetBehaviour* VirtualButtonBehaviour::imageTarget() const {
    // The walk starts at the button's own object, so a target there wins over one on a parent.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* target = t->gameObject().getComponent<ImageTargetBehaviour>()) return target;
    return nullptr;
}

VirtualButtonBehaviour::CallbackId VirtualButtonBehaviour::registerOnButtonPressed(Callback callback) {
    // Both lists draw ids from the same counter, so an id is never shared between them. The
    // callback sits behind a shared pointer so that copies of the list refer to the same callable.
    onPressed_.push_back({nextId_, std::make_shared<Callback>(std::move(callback))});
    return nextId_++;
}

void VirtualButtonBehaviour::unregisterOnButtonPressed(CallbackId id) { withdraw(onPressed_, id); }

VirtualButtonBehaviour::CallbackId VirtualButtonBehaviour::registerOnButtonReleased(Callback callback) {
    onReleased_.push_back({nextId_, std::make_shared<Callback>(std::move(callback))});
    return nextId_++;
}

void VirtualButtonBehaviour::unregisterOnButtonReleased(CallbackId id) { withdraw(onReleased_, id); }

// An id that is not in the list is ignored, so withdrawing twice does no harm.
void VirtualButtonBehaviour::withdraw(std::vector<Entry>& entries, CallbackId id) {
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it->id == id) {
            entries.erase(it);
            return;
        }
}

void VirtualButtonBehaviour::awake() {
    // Comes before the checks, so a button with a wrong name or no target is still known to the
    // tracker.
    ObjectTracker::current().add(*this);
    const std::string where = "VirtualButtonBehaviour on \"" + objectPath() + "\": ";
    const ImageTargetBehaviour* target = imageTarget();
    if (!target) {
        Log::error(where + "virtual button \"" + VirtualButtonName + "\" is not on an image target");
        return;
    }
    const PageTarget* page = target->page();
    // Without a page there is nothing to compare the name with, and the database is only
    // dereferenced once a page was found.
    if (page && !page->findButton(VirtualButtonName)) {
        const PageDatabase& pages = *target->database;
        Log::error(where + "the page \"" + page->name + "\" in \"" +
                   (pages.assetPath().empty() ? pages.name() : pages.assetPath()) +
                   "\" has no virtual button named \"" + VirtualButtonName + "\"");
    }
}

// Clears the state directly, since going through setPressed would run the released callbacks.
void VirtualButtonBehaviour::onDisable() { pressed_ = false; }

void VirtualButtonBehaviour::setPressed(bool pressed) {
    pressed_ = pressed;
    // A callback may register or withdraw others, which would upset a loop over the live list.
    // With the copy, one added now waits for the next change, and one withdrawn now still runs
    // this time.
    const auto snapshot = pressed ? onPressed_ : onReleased_;
    const char* operation = pressed ? "OnButtonPressed" : "OnButtonReleased";
    const ObjectHandle self = handle();
    for (const Entry& entry : snapshot) {
        // A callback may destroy this button; the handle, held apart from it, tells when to stop
        // before the object is touched again.
        if (!self->object) return;
        guardedCall(this, operation, [&] { (*entry.callback)(*this); });
    }
}

}  // namespace arbook::engine

ARBOOK_REGISTER(arbook::engine::VirtualButtonBehaviour) {
    using arbook::engine::VirtualButtonBehaviour;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("VirtualButtonName", &VirtualButtonBehaviour::VirtualButtonName)
        .property("Pressed", &VirtualButtonBehaviour::Pressed);
}
