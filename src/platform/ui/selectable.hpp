#pragma once
// The base of every control the pointer works: buttons, sliders, scrollbars.
//
// A control works only while it is interactable in effect: its own flag on,
// every canvas group above it interactable (canvas_group.hpp), its object
// active and the control enabled. A control that does not work still takes
// the press, so nothing behind it reacts either.
#include "platform/core/component.hpp"
#include "platform/ui/pointer_events.hpp"

namespace arbook::engine {

class RectTransform;

class Selectable : public Behaviour, public PointerDownHandler, public PointerUpHandler {
public:
    bool interactable() const { return interactable_; }
    void setInteractable(bool interactable) { interactable_ = interactable; }
    bool isInteractable() const;
    // Held down by the pointer right now (only while interactable).
    bool isPressed() const { return pressed_ && isInteractable(); }

    RectTransform* rectTransform() const;

    void onPointerDown(PointerEventData& eventData) override;
    void onPointerUp(PointerEventData& eventData) override;
    void onDisable() override;

protected:
    Selectable() = default;

private:
    bool interactable_ = true;
    bool pressed_ = false;
};

}  // namespace arbook::engine
