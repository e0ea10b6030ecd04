/*
 * Keeps a value and a handle size within [0, 1] and places the handle from them. Changes to the
 * value, dragging included, pass through store(), which clamps, drops equal values and moves the
 * handle; setValue() alone then raises the event.
 */
#include "platform/ui/scrollbar.hpp"

#include <cmath>

#include "platform/core/math/mathf.hpp"
#include "platform/core/reflection.hpp"
#include "platform/ui/rect_transform.hpp"

namespace arbook::engine {

namespace {
// NaN never equals itself, so once stored it would make each later store() look like a change.
float clampUnit(float v) { return std::isnan(v) ? 0.0f : Mathf::clamp01(v); }
}  // namespace

Scrollbar::Scrollbar() { onValueChanged.setLabel("Scrollbar.onValueChanged"); }

bool Scrollbar::store(float value) {
    value = clampUnit(value);
    if (value == value_) return false;
    value_ = value;
    updateVisuals();
    return true;
}

void Scrollbar::setValue(float value) {
    if (store(value)) onValueChanged.invoke(value_);
}

void Scrollbar::setValueWithoutNotify(float value) { store(value); }

void Scrollbar::setSize(float size) {
    size_ = clampUnit(size);
    updateVisuals();
}

void Scrollbar::setDirection(SlideDirection direction) {
    direction_ = direction;
    updateVisuals();
}

void Scrollbar::setHandleRect(Ref<RectTransform> handle) {
    handleRect_ = std::move(handle);
    updateVisuals();
}

SlideTrack Scrollbar::track() const { return SlideTrack(handleRect_.get(), rectTransform(), direction_); }

void Scrollbar::updateVisuals() {
    if (RectTransform* handle = handleRect_.get()) track().placeSizedHandle(*handle, value_, size_);
}

void Scrollbar::onEnable() { updateVisuals(); }

void Scrollbar::onInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

// Whether the bar may be dragged is settled here; a drag begun while it was not interactable stays
// without effect.
void Scrollbar::onBeginDrag(PointerEventData&) {
    dragging_ = isInteractable();
    dragStartValue_ = value_;
}

void Scrollbar::onDrag(PointerEventData& eventData) {
    if (!dragging_ || !isInteractable()) return;
    const SlideTrack t = track();
    // The handle can travel only over the part it does not fill: a track of 200 with size 0.2
    // leaves 160, so a travel of 40 adds 0.25 to the starting value. A handle filling the track
    // leaves no room and is ignored.
    const float room = t.length() * (1.0f - size_);
    auto travel = t.travel(eventData.pressPosition, eventData.position);
    if (!travel || room <= 0.0f) return;
    setValue(dragStartValue_ + *travel / room);
}

}  // namespace arbook::engine

ARBOOK_REGISTER(arbook::engine::Scrollbar) {
    using arbook::engine::Scrollbar;
    t.component()
        .base<arbook::engine::Selectable>()
        .property("value", &Scrollbar::value, &Scrollbar::setValue)
        .property("size", &Scrollbar::size, &Scrollbar::setSize)
        .property("direction", &Scrollbar::direction, &Scrollbar::setDirection)
        .property("handleRect", &Scrollbar::handleRect, &Scrollbar::setHandleRect)
        .field("onValueChanged", &Scrollbar::onValueChanged)
        .method("SetValue", &Scrollbar::setValue);
}
