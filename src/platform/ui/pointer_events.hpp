#pragma once
// What the event system hands a UI element about the primary pointer, and the
// small interfaces an element implements to receive it. Any behaviour (a UI
// control or an app behaviour) implements the ones it handles; the event
// system calls every enabled behaviour on the target object that implements
// the event's interface.
#include "platform/core/game_object.hpp"
#include "platform/core/math/vector2.hpp"

namespace arbook::engine {

// One press of the primary pointer, from going down to coming up. Positions
// are screen pixels, origin at the bottom left.
struct PointerEventData {
    Vector2 position;
    // Since the previous frame.
    Vector2 delta;
    Vector2 pressPosition;
    int button = 0;
    // Presses in quick succession (within 0.3 s) on the same element count up.
    int clickCount = 0;
    // Unscaled time of the last press that counted towards clickCount.
    double clickTime = 0.0;
    // The topmost raycast target under the pointer when it went down (and,
    // from the release on, when it came up).
    Ref<GameObject> pointerCurrentRaycast;
    // The element handling the press: nearest to the hit with a down handler,
    // else with a click handler. Cleared when a drag on another element
    // takes the pointer over.
    Ref<GameObject> pointerPress;
    Ref<GameObject> rawPointerPress;
    // The nearest element at or above the hit that handles drags.
    Ref<GameObject> pointerDrag;
    bool dragging = false;
    // False once the pointer has travelled the drag threshold from the press.
    bool eligibleForClick = false;
    // A handler may clear it in onInitializePotentialDrag to start dragging
    // on the first movement (sliders do).
    bool useDragThreshold = true;
    // For onScroll: the wheel's steps this frame (Input::mouseScrollDelta).
    Vector2 scrollDelta;
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void onPointerDown(PointerEventData& eventData) = 0;
};

class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void onPointerUp(PointerEventData& eventData) = 0;
};

class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void onPointerClick(PointerEventData& eventData) = 0;
};

// Sent at the press to the element that would take a drag, before any
// movement: a scroll view stops coasting here.
class InitializePotentialDragHandler {
public:
    virtual ~InitializePotentialDragHandler() = default;
    virtual void onInitializePotentialDrag(PointerEventData& eventData) = 0;
};

class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void onBeginDrag(PointerEventData& eventData) = 0;
};

class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void onDrag(PointerEventData& eventData) = 0;
};

class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void onEndDrag(PointerEventData& eventData) = 0;
};

// The mouse wheel turned over the element (or a child of it without a
// handler of its own).
class ScrollHandler {
public:
    virtual ~ScrollHandler() = default;
    virtual void onScroll(PointerEventData& eventData) = 0;
};

}  // namespace arbook::engine
