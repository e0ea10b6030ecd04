#pragma once
// A screen-space overlay canvas: the root that UI elements draw in and that
// pointer hit testing starts from. World units under it are screen pixels.
//
// Canvases that sit under no other canvas draw in order of sortingOrder
// (ties in hierarchy order), the highest on top; a canvas under another one
// is part of it. A disabled canvas draws nothing and takes no pointer
// events, and neither does anything under it.
//
// A root canvas with a RectTransform covers the screen: its rectangle is the
// screen's size, placed with its bottom-left corner at the screen's origin,
// so children anchored to its corners and edges follow the screen. There is
// no scaling: one unit is one pixel. It is fitted when it wakes or is
// enabled and again in each late update, so a screen resized during a frame
// shows by the end of it.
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

    // Sizes a root canvas's rectangle to the screen; nothing for a canvas
    // under another one, without a RectTransform or without a screen.
    void fitToScreen();

    void awake() override;
    void onEnable() override;
    void lateUpdate() override;

private:
    int sortingOrder_ = 0;
};

}  // namespace arbook::engine
