#pragma once
// A slider: a value between minValue and maxValue, shown by a fill that grows
// from the track's start (fillRect) and a handle centred at the value
// (handleRect); each is a child of the rectangle it moves in. Pressing the
// track sets the value there and dragging follows the pointer; pressing the
// handle itself keeps it under the pointer without a jump.
//
// Values given before the slider wakes (a scene sets its fields in any order)
// are kept as given and brought into range when it wakes.
#include "platform/core/event_list.hpp"
#include "platform/core/object.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/slide_track.hpp"

namespace arbook::engine {

class Slider final : public Selectable, public InitializePotentialDragHandler, public DragHandler {
public:
    Slider();

    float value() const { return value_; }
    // Clamped to the range (and rounded with wholeNumbers); raises
    // onValueChanged when the value changes.
    void setValue(float value);
    void setValueWithoutNotify(float value);
    float minValue() const { return minValue_; }
    void setMinValue(float value);
    float maxValue() const { return maxValue_; }
    void setMaxValue(float value);
    bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool whole);
    // The value's place in the range, 0..1 (0 when the range is empty).
    float normalizedValue() const;
    void setNormalizedValue(float normalized);
    SlideDirection direction() const { return direction_; }
    void setDirection(SlideDirection direction);
    Ref<RectTransform> fillRect() const { return fillRect_; }
    void setFillRect(Ref<RectTransform> fill);
    Ref<RectTransform> handleRect() const { return handleRect_; }
    void setHandleRect(Ref<RectTransform> handle);

    EventList<float> onValueChanged;

    void updateVisuals();

    void awake() override;
    void onEnable() override;
    void onPointerDown(PointerEventData& eventData) override;
    void onInitializePotentialDrag(PointerEventData& eventData) override;
    void onDrag(PointerEventData& eventData) override;

private:
    float inRange(float value) const;
    bool store(float value);
    void followPointer(Vector2 screenPoint);
    SlideTrack track() const;

    float value_ = 0.0f;
    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    SlideDirection direction_ = SlideDirection::LeftToRight;
    Ref<RectTransform> fillRect_;
    Ref<RectTransform> handleRect_;
    // Where along the track the handle was grabbed, from its centre.
    float grabOffset_ = 0.0f;
    bool awake_ = false;
};

}  // namespace arbook::engine
