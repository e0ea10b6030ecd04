/*
 * Turns pointer positions into a stick value: press and drag both go through push, which measures
 * the offset from the element's position in units of radius, and setValue limits its length.
 */
#include "platform/ui/joystick.hpp"

#include <cmath>

#include "platform/core/reflection.hpp"
#include "platform/core/transform.hpp"

namespace arbook::engine {

void Joystick::setValue(const Vector2& value) {
    const float length = std::sqrt(value.x * value.x + value.y * value.y);
    // Dividing both axes by the length keeps the direction: (3, 4) becomes (0.6, 0.8).
    value_ = length > 1.0f ? Vector2(value.x / length, value.y / length) : value;
}

void Joystick::push(const Vector2& screenPoint) {
    // Screen-space canvases place elements in screen pixels.
    const Vector3 centre = transform().position();
    // A radius of 0 or less would divide by zero or flip the stick, so 1 is used.
    const float r = radius > 0.0f ? radius : 1.0f;
    setValue(Vector2((screenPoint.x - centre.x) / r, (screenPoint.y - centre.y) / r));
}

void Joystick::onPointerDown(PointerEventData& eventData) { push(eventData.position); }

void Joystick::onDrag(PointerEventData& eventData) { push(eventData.position); }

void Joystick::onPointerUp(PointerEventData& /*eventData*/) { value_ = Vector2(0.0f, 0.0f); }

}  // namespace arbook::engine

ARBOOK_REGISTER(arbook::engine::Joystick) {
    using arbook::engine::Joystick;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("radius", &Joystick::radius)
        .field("axesScale", &Joystick::axesScale)
        .property("ScaledValue", &Joystick::ScaledValue);
}
