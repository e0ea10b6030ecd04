#pragma once
// A UI image that a finger or the mouse drags about, always wholly on screen:
// a drag step that would put any corner off the screen is refused and the
// image waits where it is. It sits on a screen-space canvas, where world
// positions are screen pixels.
#include "platform/core/component.hpp"
#include "platform/core/math/vector2.hpp"
#include "platform/ui/fwd.hpp"
#include "platform/ui/pointer_events.hpp"

namespace arbook {

class ClickableImage : public engine::Behaviour,
                       public engine::BeginDragHandler,
                       public engine::DragHandler,
                       public engine::EndDragHandler,
                       public engine::PointerClickHandler {
public:
    // The pointer at the previous drag event (or where the drag began).
    engine::Vector2 lastMousePosition{0.0f, 0.0f};

    void onBeginDrag(engine::PointerEventData& eventData) override;
    void onDrag(engine::PointerEventData& eventData) override;
    void onEndDrag(engine::PointerEventData& eventData) override;
    void onPointerClick(engine::PointerEventData& eventData) override;

    // All four corners with 0 <= x < screen width and 0 <= y < screen height.
    static bool IsImageInsideScreen(const engine::RectTransform& rectTransform);
};

}  // namespace arbook
