#pragma once
// The touch-input kit's on-screen joystick: pressing on its element and
// dragging pushes the stick from the element's centre. The value is the push
// over `radius` screen pixels, at most length 1; the scaled value multiplies
// it per axis. Letting go recentres the stick.
#include "platform/core/component.hpp"
#include "platform/core/math/vector2.hpp"
#include "platform/ui/pointer_events.hpp"

namespace arbook::engine {

class Joystick final : public Behaviour,
                       public PointerDownHandler,
                       public DragHandler,
                       public PointerUpHandler {
public:
    float radius = 100.0f;
    Vector2 axesScale{1.0f, 1.0f};

    Vector2 value() const { return value_; }
    Vector2 ScaledValue() const { return {value_.x * axesScale.x, value_.y * axesScale.y}; }
    // As a push would leave it (for scripts and tests); clamped to length 1.
    void setValue(const Vector2& value);

    void onPointerDown(PointerEventData& eventData) override;
    void onDrag(PointerEventData& eventData) override;
    void onPointerUp(PointerEventData& eventData) override;

private:
    void push(const Vector2& screenPoint);
    Vector2 value_;
};

}  // namespace arbook::engine
