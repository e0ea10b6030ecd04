/*
 * Passes a pointer click on to the onClick listeners when the button is interactable, and
 * registers the component with its base and event.
 */
#include "platform/ui/button.hpp"

#include "platform/core/reflection.hpp"

namespace arbook::engine {

Button::Button() { onClick.setLabel("Button.onClick"); }

void Button::onPointerClick(PointerEventData&) {
    if (isInteractable()) onClick.invoke();
}

}  // namespace arbook::engine

ARBOOK_REGISTER(arbook::engine::Button) {
    using arbook::engine::Button;
    t.component().base<arbook::engine::Selectable>().field("onClick", &Button::onClick);
}
