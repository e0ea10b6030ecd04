#pragma once
// A screen-space overlay canvas: the root that UI elements draw in and that
// pointer hit testing starts from. World units under it are screen pixels.
//
// Canvases that sit under no other canvas draw in order of sortingOrder
// (ties in hierarchy order), the highest on top; a canvas under another one
// is part of it. A disabled canvas draws nothing and takes no pointer
// events, and neither does anything under it.
//
// Waking a canvas makes the world's event system (event_system.hpp), so a
// scene with a canvas takes pointer input without further set-up.
#include "platform/core/component.hpp"

namespace arbook::engine {

class Canvas final : public Behaviour {
public:
    Canvas() = default;

    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }

    // True when no canvas sits above this one.
    bool isRootCanvas() const;
    // The outermost canvas this one belongs to (itself when it is a root).
    const Canvas& rootCanvas() const;

    // The nearest canvas at or above the object, or null.
    static Canvas* enclosing(const GameObject& object);

    void awake() override;

private:
    int sortingOrder_ = 0;
};

}  // namespace arbook::engine
