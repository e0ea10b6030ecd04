/*
 * Keeps a value within a range and moves a fill and a handle to show it. A pointer position
 * becomes progress along the track, then a normalized value, and ends in setValue(), where store()
 * lets listeners hear only real changes. Until awake() runs, store() keeps values raw and
 * updateVisuals() does nothing; awake() then brings the value into range without raising the
 * event.
 */
#include "platform/ui/slider.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/math/mathf.hpp"
#include "platform/core/reflection.hpp"
#include "platform/ui/rect_transform.hpp"

namespace arbook::engine {

Slider::Slider() { onValueChanged.setLabel("Slider.onValueChanged"); }

// The bounds are sorted first, so a range given as 10 to 0 still clamps 12 to 10. NaN is replaced
// because it equals nothing, itself included, and store() would see a change every time.
float Slider::inRange(float value) const {
    if (std::isnan(value)) value = minValue_;
    value = Mathf::clamp(value, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
    return wholeNumbers_ ? std::round(value) : value;
}

bool Slider::store(float value) {
    if (!awake_) {
        value_ = value;
        return false;
    }
    value = inRange(value);
    if (value == value_) return false;
    value_ = value;
    updateVisuals();
    return true;
}

void Slider::setValue(float value) {
    if (store(value)) onValueChanged.invoke(value_);
}

void Slider::setValueWithoutNotify(float value) { store(value); }

void Slider::setMinValue(float value) {
    minValue_ = value;
    setValue(value_);
    // store() redraws only when the value changes, but a new bound moves the handle even if it
    // does not: 5 in 0..10 sits at 0.5, and in 4..10 at about 0.17.
    updateVisuals();
}

void Slider::setMaxValue(float value) {
    maxValue_ = value;
    setValue(value_);
    updateVisuals();
}

void Slider::setWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    setValue(value_);
}

float Slider::normalizedValue() const {
    if (minValue_ == maxValue_) return 0.0f;
    return Mathf::inverseLerp(minValue_, maxValue_, value_);
}

// Uses the bounds of this moment, so before waking, unlike a plain value, the result depends on
// minValue and maxValue having been set already.
void Slider::setNormalizedValue(float normalized) {
    setValue(Mathf::lerp(minValue_, maxValue_, std::isnan(normalized) ? 0.0f : normalized));
}

void Slider::setDirection(SlideDirection direction) {
    direction_ = direction;
    updateVisuals();
}

void Slider::setFillRect(Ref<RectTransform> fill) {
    fillRect_ = std::move(fill);
    updateVisuals();
}

void Slider::setHandleRect(Ref<RectTransform> handle) {
    handleRect_ = std::move(handle);
    updateVisuals();
}

// The handle's track comes first because grabbing is measured on it; with neither part, the
// slider's own rectangle still reads the pointer.
SlideTrack Slider::track() const {
    RectTransform* part = handleRect_ ? handleRect_.get() : fillRect_.get();
    return SlideTrack(part, rectTransform(), direction_);
}

void Slider::updateVisuals() {
    if (!awake_) return;
    const float n = normalizedValue();
    // Each part gets its own track, as the two may have different parents. Passing no fallback
    // rectangle leaves a parentless part unplaced.
    if (RectTransform* fill = fillRect_.get()) SlideTrack(fill, nullptr, direction_).placeFill(*fill, n);
    if (RectTransform* handle = handleRect_.get())
        SlideTrack(handle, nullptr, direction_).placeHandleCentre(*handle, n);
}

void Slider::awake() {
    awake_ = true;
    value_ = inRange(value_);
    updateVisuals();
}

void Slider::onEnable() { updateVisuals(); }

void Slider::followPointer(Vector2 screenPoint) {
    const SlideTrack t = track();
    auto progress = t.progressAt(screenPoint);
    if (!progress || t.length() == 0.0f) return;
    setNormalizedValue(Mathf::clamp01(*progress - grabOffset_ / t.length()));
}

void Slider::onPointerDown(PointerEventData& eventData) {
    Selectable::onPointerDown(eventData);
    if (!isInteractable()) return;
    grabOffset_ = 0.0f;
    RectTransform* handle = handleRect_.get();
    if (handle && handle->contains(eventData.position)) {
        const SlideTrack t = track();
        auto pointer = t.progressAt(eventData.position);
        // Kept in track units, which followPointer() divides by the length again. Grabbed at 0.55
        // with the value at 0.5 on a track of 200, the offset is 10, so a pointer at 0.75 sets
        // 0.70.
        if (pointer) grabOffset_ = (*pointer - normalizedValue()) * t.length();
        return;
    }
    followPointer(eventData.position);
}

void Slider::onInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

void Slider::onDrag(PointerEventData& eventData) {
    if (isInteractable()) followPointer(eventData.position);
}

}  // namespace arbook::engine

ARBOOK_REGISTER(arbook::engine::Slider) {
    using arbook::engine::Slider;
    t.component()
        .base<arbook::engine::Selectable>()
        .property("minValue", &Slider::minValue, &Slider::setMinValue)
        .property("maxValue", &Slider::maxValue, &Slider::setMaxValue)
        .property("wholeNumbers", &Slider::wholeNumbers, &Slider::setWholeNumbers)
        .property("value", &Slider::value, &Slider::setValue)
        .property("normalizedValue", &Slider::normalizedValue, &Slider::setNormalizedValue)
        .property("direction", &Slider::direction, &Slider::setDirection)
        .property("fillRect", &Slider::fillRect, &Slider::setFillRect)
        .property("handleRect", &Slider::handleRect, &Slider::setHandleRect)
        .field("onValueChanged", &Slider::onValueChanged)
        .method("SetValue", &Slider::setValue);
}
