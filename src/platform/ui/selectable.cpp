/*
 * Base for controls that can be pressed: a press is recorded only while the control is
 * interactable, and ends on pointer up or disable.
 */
#include "platform/ui/selectable.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/rect_transform.hpp"

namespace arbook::engine {

// The control's own flag is not enough: it must also be active and enabled, and the canvas groups
// combined at its object must allow it.
bool Selectable::isInteractable() const {
    return interactable_ && isActiveAndEnabled() && CanvasGroup::combinedAt(gameObject()).interactable;
}

RectTransform* Selectable::rectTransform() const { return RectTransform::of(gameObject()); }

void Selectable::onPointerDown(PointerEventData&) { pressed_ = isInteractable(); }

void Selectable::onPointerUp(PointerEventData&) { pressed_ = false; }

void Selectable::onDisable() { pressed_ = false; }

}  // namespace arbook::engine

ARBOOK_REGISTER(arbook::engine::Selectable) {
    using arbook::engine::Selectable;
    t.component()
        .base<arbook::engine::Behaviour>()
        .property("interactable", &Selectable::interactable, &Selectable::setInteractable)
        .property("isInteractable", &Selectable::isInteractable)
        .method("SetInteractable", &Selectable::setInteractable);
}
