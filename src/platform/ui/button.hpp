#pragma once
// A button: a click through the pointer (see event_system.hpp) raises
// onClick while the button is interactable in effect (selectable.hpp).
// Raising onClick directly, onClick.invoke(), skips those checks.
#include "platform/core/event_list.hpp"
#include "platform/ui/selectable.hpp"

namespace arbook::engine {

class Button final : public Selectable, public PointerClickHandler {
public:
    Button();

    EventList<> onClick;

    void onPointerClick(PointerEventData& eventData) override;
};

}  // namespace arbook::engine
