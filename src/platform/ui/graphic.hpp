#pragma once
// Graphics are what a canvas draws: a tinted rectangle of the object's
// RectTransform. They are also the pointer's targets: hit testing finds the
// topmost graphic under the pointer whose raycastTarget is on (see
// event_system.hpp); an element without a graphic cannot be hit.
#include "platform/core/component.hpp"
#include "platform/core/math/color.hpp"

namespace arbook::engine {

class Canvas;
class RectTransform;

class Graphic : public Behaviour {
public:
    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }
    float alpha() const { return color_.a; }
    void setAlpha(float alpha) { color_.a = alpha; }
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }

    RectTransform* rectTransform() const;
    // The nearest canvas at or above the object, or null.
    Canvas* canvas() const;

protected:
    Graphic() = default;

private:
    Color color_ = Color::white();
    bool raycastTarget_ = true;
};

}  // namespace arbook::engine
