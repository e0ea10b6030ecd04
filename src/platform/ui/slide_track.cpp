/*
 * Turns screen points into progress along one axis of a rectangle, and places fills and handles by
 * the same scale. The constructor settles the rectangle, the axis and whether progress runs
 * backwards; later calls only read these, but ask the rectangle for its current size each time.
 * The placing methods change a part along that axis alone, and leave it untouched unless its
 * parent is the track.
 */
#include "platform/ui/slide_track.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/transform.hpp"
#include "platform/ui/rect_transform.hpp"

namespace arbook::engine {

namespace {

float& along(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float along(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// Null for no part or for a part without a parent; the constructor then falls back to the
// control's own rectangle.
RectTransform* parentRect(const RectTransform* part) {
    if (!part) return nullptr;
    Transform* parent = part->transform().parent();
    return parent ? RectTransform::of(parent->gameObject()) : nullptr;
}

}  // namespace

SlideTrack::SlideTrack(RectTransform* part, RectTransform* own, SlideDirection direction)
    : axis_(direction == SlideDirection::LeftToRight || direction == SlideDirection::RightToLeft ? 0 : 1),
      reversed_(direction == SlideDirection::RightToLeft || direction == SlideDirection::TopToBottom) {
    rect_ = parentRect(part);
    if (!rect_) rect_ = own;
}

float SlideTrack::length() const { return rect_ ? along(rect_->rect().size(), axis_) : 0.0f; }

// Reads rect_ without a check, so callers test it first, directly or through owns().
float SlideTrack::start() const {
    const Rect r = rect_->rect();
    return along(r.position(), axis_);
}

bool SlideTrack::owns(const RectTransform& part) const { return rect_ && parentRect(&part) == rect_; }

std::optional<float> SlideTrack::progressAt(Vector2 screenPoint) const {
    if (!rect_ || length() == 0.0f) return std::nullopt;
    auto local = rect_->screenToLocal(screenPoint);
    if (!local) return std::nullopt;
    // With a start of -50 and a length of 200, a local 100 gives 0.75, or 0.25 when reversed.
    float progress = (along(*local, axis_) - start()) / length();
    return reversed_ ? 1.0f - progress : progress;
}

std::optional<float> SlideTrack::travel(Vector2 fromScreen, Vector2 toScreen) const {
    if (!rect_) return std::nullopt;
    auto from = rect_->screenToLocal(fromScreen);
    auto to = rect_->screenToLocal(toScreen);
    if (!from || !to) return std::nullopt;
    // Taking the difference cancels the track's start, so a zero-length track still answers here.
    float d = along(*to, axis_) - along(*from, axis_);
    return reversed_ ? -d : d;
}

void SlideTrack::placeFill(RectTransform& fill, float progress) const {
    if (!owns(fill)) return;
    Vector2 size = fill.size();
    along(size, axis_) = progress * length();
    const float fillLength = along(size, axis_);
    // A reversed fill hangs from the far edge: on a track from -100 to 100, progress 0.25 makes it
    // 50 long with its lower edge at 50.
    const float minEdge = reversed_ ? start() + length() - fillLength : start();
    Vector2 position = fill.localPivotPosition();
    along(position, axis_) = minEdge + along(fill.pivot(), axis_) * fillLength;
    fill.setSize(size);
    fill.setLocalPivotPosition(position);
}

void SlideTrack::placeHandleCentre(RectTransform& handle, float progress) const {
    if (!owns(handle)) return;
    const float centre = reversed_ ? start() + length() * (1.0f - progress) : start() + length() * progress;
    Vector2 position = handle.localPivotPosition();
    // The pivot need not be the middle: a handle 20 long with pivot 0 is put 10 before the centre.
    along(position, axis_) = centre + (along(handle.pivot(), axis_) - 0.5f) * along(handle.size(), axis_);
    handle.setLocalPivotPosition(position);
}

void SlideTrack::placeSizedHandle(RectTransform& handle, float progress, float sizeFraction) const {
    if (!owns(handle)) return;
    Vector2 size = handle.size();
    const float handleLength = sizeFraction * length();
    along(size, axis_) = handleLength;
    // Only the length the handle leaves free is travelled: 200 with a fraction of 0.25 leaves 150,
    // so progress 1 ends flush with the track.
    const float room = length() - handleLength;
    const float minEdge = reversed_ ? start() + room * (1.0f - progress) : start() + room * progress;
    Vector2 position = handle.localPivotPosition();
    along(position, axis_) = minEdge + along(handle.pivot(), axis_) * handleLength;
    handle.setSize(size);
    handle.setLocalPivotPosition(position);
}

}  // namespace arbook::engine

ARBOOK_ENUM(arbook::engine::SlideDirection, "SlideDirection",
            {{"LeftToRight", arbook::engine::SlideDirection::LeftToRight},
             {"RightToLeft", arbook::engine::SlideDirection::RightToLeft},
             {"BottomToTop", arbook::engine::SlideDirection::BottomToTop},
             {"TopToBottom", arbook::engine::SlideDirection::TopToBottom}});
