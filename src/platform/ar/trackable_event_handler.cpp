/*
 * Ties the visibility and collisions of an object's content to its image target's tracking state.
 * Both awake and start try to attach, and the first to find a target registers the handler there;
 * from then on the target's found and lost calls switch the components below.
 */
#include "platform/ar/trackable_event_handler.hpp"

#include "platform/ar/image_target.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/renderer.hpp"
#include "platform/ui/canvas.hpp"

namespace arbook::engine {

void DefaultTrackableEventHandler::awake() { attach(); }

void DefaultTrackableEventHandler::start() { attach(); }

void DefaultTrackableEventHandler::onDestroy() {
    // The target may have been destroyed first, or never found; then there is nothing to withdraw
    // from.
    if (ImageTargetBehaviour* target = mTrackableBehaviour.get())
        target->unregisterTrackableEventHandler(*this);
}

void DefaultTrackableEventHandler::attach() {
    // Keeps start from registering a second time after awake has succeeded.
    if (mTrackableBehaviour) return;
    if (auto* target = gameObject().getComponent<ImageTargetBehaviour>()) {
        mTrackableBehaviour = target;
        target->registerTrackableEventHandler(*this);
    }
}

void DefaultTrackableEventHandler::OnTrackingFound() { setContentEnabled(true); }

void DefaultTrackableEventHandler::OnTrackingLost() { setContentEnabled(false); }

void DefaultTrackableEventHandler::setContentEnabled(bool enabled) {
    const GameObject& object = gameObject();
    // The argument true takes in inactive objects, so content activated later already has the
    // right state.
    for (Renderer* renderer : object.getComponentsInChildren<Renderer>(true)) renderer->setEnabled(enabled);
    for (Collider* collider : object.getComponentsInChildren<Collider>(true)) collider->setEnabled(enabled);
    for (Canvas* canvas : object.getComponentsInChildren<Canvas>(true)) canvas->setEnabled(enabled);
}

}  // namespace arbook::engine

ARBOOK_REGISTER(arbook::engine::DefaultTrackableEventHandler) {
    t.component().base<arbook::engine::Behaviour>();
}
