#pragma once
// A scrollbar: a handle that fills `size` of its track and sits at `value`
// (0 at the track's start, 1 at its end) over the rest of it. Dragging the
// handle moves the value with the pointer; a scroll view binds one to each
// axis (scroll_rect.hpp). The handle is handleRect, a child of the track.
#include "platform/core/event_list.hpp"
#include "platform/core/object.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/slide_track.hpp"

namespace arbook::engine {

class Scrollbar final : public Selectable,
                        public InitializePotentialDragHandler,
                        public BeginDragHandler,
                        public DragHandler {
public:
    Scrollbar();

    float value() const { return value_; }
    // Clamped to [0, 1]; raises onValueChanged when the value changes.
    void setValue(float value);
    void setValueWithoutNotify(float value);
    // The handle's share of the track, clamped to [0, 1].
    float size() const { return size_; }
    void setSize(float size);
    SlideDirection direction() const { return direction_; }
    void setDirection(SlideDirection direction);
    Ref<RectTransform> handleRect() const { return handleRect_; }
    void setHandleRect(Ref<RectTransform> handle);

    EventList<float> onValueChanged;

    // Places the handle for the value and size.
    void updateVisuals();

    void onEnable() override;
    void onInitializePotentialDrag(PointerEventData& eventData) override;
    void onBeginDrag(PointerEventData& eventData) override;
    void onDrag(PointerEventData& eventData) override;

private:
    bool store(float value);
    SlideTrack track() const;

    float value_ = 0.0f;
    float size_ = 0.2f;
    SlideDirection direction_ = SlideDirection::LeftToRight;
    Ref<RectTransform> handleRect_;
    float dragStartValue_ = 0.0f;
    bool dragging_ = false;
};

}  // namespace arbook::engine
