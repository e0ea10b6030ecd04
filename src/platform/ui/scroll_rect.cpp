/*
 * Moves a content rectangle about inside a viewport in answer to drags, the wheel, scrollbars and
 * its own velocity. Drags, the wheel and late update work alike: measure() gives both rectangles
 * in the viewport's space, offsetFor() tells how far an intended move would leave an edge
 * uncovered, and moveContent() writes the result and refreshes the scrollbars. Drags feed
 * velocity_ in late update, which spends it once the drag has ended. Scrollbar traffic runs both
 * ways under the one flag syncing_, and the bars are listened to only between onEnable and
 * onDisable.
 */
#include "platform/ui/scroll_rect.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.hpp"
#include "platform/core/math/mathf.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/time.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/scrollbar.hpp"

namespace arbook::engine {

namespace {

// Axis 0 is x, any other y; returning a reference lets the per-axis loops write to the component.
float& along(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float along(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// How far content dragged `overStretch` past an edge is let go: less and less
// the further it goes, never beyond the viewport's size.
float rubberDelta(float overStretch, float viewSize) {
    // A viewport of no size would make the division below fail.
    if (viewSize <= 0.0f) return 0.0f;
    // With a viewport of 100, a pull of 100 gives (1 - 1 / 1.55) * 100, about 35.5; the sign of
    // the pull is kept.
    return (1.0f - 1.0f / (std::abs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize *
           Mathf::sign(overStretch);
}

// Below this the content has stopped coasting (pixels per second).
constexpr float kRestingSpeed = 1.0f;
// Scrollbar values closer than this to the content's are left alone, so
// rounding does not raise their change events again.
constexpr float kScrollbarTolerance = 1e-5f;

}  // namespace

ScrollRect::ScrollRect() { onValueChanged.setLabel("ScrollRect.onValueChanged"); }

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* view = viewport_.get()) return view;
    return RectTransform::of(gameObject());
}

// The content's corners go out to the screen and back into the viewport's space, so a scaled or
// rotated content is measured by its upright bounds there. Gives nullopt without a viewport or
// content, or when the viewport is flattened and has no way back from the screen.
std::optional<ScrollRect::Extents> ScrollRect::measure() const {
    RectTransform* view = viewRect();
    RectTransform* content = content_.get();
    if (!view || !content) return std::nullopt;
    Extents e;
    const Rect viewRectangle = view->rect();
    e.view = {viewRectangle.position(), viewRectangle.position() + viewRectangle.size()};
    bool first = true;
    for (const Vector3& corner : content->worldCorners()) {
        auto local = view->screenToLocal(Vector2(corner.x, corner.y));
        if (!local) return std::nullopt;
        // The first corner seeds both ends; starting from zero would pull the viewport's origin
        // into the bounds.
        if (first) {
            e.content = {*local, *local};
            first = false;
        }
        e.content.min = {std::min(e.content.min.x, local->x), std::min(e.content.min.y, local->y)};
        e.content.max = {std::max(e.content.max.x, local->x), std::max(e.content.max.y, local->y)};
    }
    const Vector2 pivot = content->pivot();
    for (int axis = 0; axis < 2; ++axis) {
        const float excess = along(e.view.size(), axis) - along(e.content.size(), axis);
        // Content 20..60 in a viewport 0..100 has an excess of 60: pivot 0 grows it to 20..120,
        // pivot 1 to -40..60. After this the content is at least as large as the viewport, so
        // offsetFor() cannot find both edges uncovered at once.
        if (excess <= 0.0f) continue;
        // Grown to the viewport's size about the side the pivot names.
        const float grownMin = along(e.content.min, axis) - excess * along(pivot, axis);
        along(e.content.min, axis) = grownMin;
        along(e.content.max, axis) = grownMin + along(e.view.size(), axis);
    }
    return e;
}

// The extents are those before the move, so `delta` is added to the content's edges here. With a
// viewport 0..100, content landing at 30..230 gives -30 and content landing at -150..50 gives 50;
// content covering both edges gives 0.
Vector2 ScrollRect::offsetFor(const Extents& e, Vector2 delta) const {
    Vector2 offset;
    if (movementType_ == MovementType::Unrestricted) return offset;
    for (int axis = 0; axis < 2; ++axis) {
        if (!axisOn(axis)) continue;
        const float minOffset = along(e.view.min, axis) - (along(e.content.min, axis) + along(delta, axis));
        const float maxOffset = along(e.view.max, axis) - (along(e.content.max, axis) + along(delta, axis));
        // The small tolerance keeps rounding at an edge from counting as overstretch, which would
        // keep the spring in late update running.
        if (minOffset < -0.001f)
            along(offset, axis) = minOffset;
        else if (maxOffset > 0.001f)
            along(offset, axis) = maxOffset;
    }
    return offset;
}

// Callers pass a full position; a disabled axis is put back to its current coordinate here. An
// unchanged position returns before the scrollbars are touched.
void ScrollRect::moveContent(Vector2 position) {
    RectTransform* content = content_.get();
    if (!content) return;
    const Vector2 current = content->anchoredPosition();
    if (!horizontal_) position.x = current.x;
    if (!vertical_) position.y = current.y;
    if (position == current) return;
    content->setAnchoredPosition(position);
    syncScrollbars();
}

// Viewport 0..100 and content -50..250 hide 200, of which 50 lie before the start, so the result
// is 0.25. Overstretched content gives values outside [0, 1].
float ScrollRect::normalizedOn(int axis) const {
    auto e = measure();
    if (!e) return 0.0f;
    const float hidden = along(e->content.size(), axis) - along(e->view.size(), axis);
    const float fromStart = along(e->view.min, axis) - along(e->content.min, axis);
    // With nothing hidden there is nothing to divide by, so the answer is one end or the other.
    if (hidden <= 0.0f) return fromStart > 0.0f ? 1.0f : 0.0f;
    return fromStart / hidden;
}

// Solves normalizedOn() for the position: with viewport 0..100 and content -50..250, a value of
// 0.5 wants the content's min at -100, so the anchored position moves by -50. It writes the
// position itself instead of calling moveContent(), so it also works along an axis that is
// switched off for dragging.
void ScrollRect::setNormalizedOn(int axis, float value) {
    auto e = measure();
    RectTransform* content = content_.get();
    if (!e || !content || std::isnan(value)) return;
    const float hidden = along(e->content.size(), axis) - along(e->view.size(), axis);
    const float targetMin = along(e->view.min, axis) - value * hidden;
    Vector2 position = content->anchoredPosition();
    const float target = along(position, axis) + targetMin - along(e->content.min, axis);
    if (std::abs(along(position, axis) - target) <= 0.01f) return;
    along(position, axis) = target;
    content->setAnchoredPosition(position);
    // Left over speed would carry the content away from the requested place in the next late
    // update.
    along(velocity_, axis) = 0.0f;
    syncScrollbars();
}

void ScrollRect::setNormalizedPosition(Vector2 position) {
    setNormalizedOn(0, position.x);
    setNormalizedOn(1, position.y);
}

// Writing a bar's value raises its event, which leads straight back to this view; syncing_ makes
// the handlers below ignore that echo.
void ScrollRect::syncScrollbars() {
    if (syncing_) return;
    auto e = measure();
    if (!e) return;
    const Vector2 offset = offsetFor(*e, Vector2::zero());
    syncing_ = true;
    Scrollbar* bars[2] = {horizontalScrollbar_.get(), verticalScrollbar_.get()};
    for (int axis = 0; axis < 2; ++axis) {
        Scrollbar* bar = bars[axis];
        if (!bar) continue;
        const float contentSize = along(e->content.size(), axis);
        // Overstretch shortens the handle: a viewport of 100 over content of 400 gives 0.25, but
        // 0.2 while the content is pulled 20 past an edge.
        const float visible = along(e->view.size(), axis) - std::abs(along(offset, axis));
        bar->setSize(contentSize > 0.0f ? Mathf::clamp01(visible / contentSize) : 1.0f);
        const float value = normalizedOn(axis);
        if (std::abs(value - bar->value()) > kScrollbarTolerance) bar->setValue(value);
    }
    syncing_ = false;
}

// The flag is held while the content moves, so the syncScrollbars() call inside setNormalizedOn()
// does not write back to the bar that is being moved. The next late update notices the new
// position and syncs the bars then.
void ScrollRect::horizontalScrollbarMoved(float value) {
    if (syncing_) return;
    syncing_ = true;
    setNormalizedOn(0, value);
    syncing_ = false;
}

void ScrollRect::verticalScrollbarMoved(float value) {
    if (syncing_) return;
    syncing_ = true;
    setNormalizedOn(1, value);
    syncing_ = false;
}

void ScrollRect::bind(Ref<Scrollbar>& scrollbar, ListenerId& listener, int axis) {
    Scrollbar* bar = scrollbar.get();
    if (!bar) return;
    listener =
        axis == 0
            ? bar->onValueChanged.addListener(this, &ScrollRect::horizontalScrollbarMoved, "OnScrollbar")
            : bar->onValueChanged.addListener(this, &ScrollRect::verticalScrollbarMoved, "OnScrollbar");
}

// The id is cleared even when the bar is gone, so a second call removes nothing.
void ScrollRect::unbind(Ref<Scrollbar>& scrollbar, ListenerId& listener) {
    if (Scrollbar* bar = scrollbar.get(); bar && listener) bar->onValueChanged.removeListener(listener);
    listener = 0;
}

// The old bar must be unbound before the reference is replaced, as it holds the listener. While
// the view is disabled only the reference is stored, and onEnable() binds it.
void ScrollRect::setHorizontalScrollbar(Ref<Scrollbar> scrollbar) {
    if (bound_) unbind(horizontalScrollbar_, horizontalListener_);
    horizontalScrollbar_ = std::move(scrollbar);
    if (bound_) {
        bind(horizontalScrollbar_, horizontalListener_, 0);
        syncScrollbars();
    }
}

void ScrollRect::setVerticalScrollbar(Ref<Scrollbar> scrollbar) {
    if (bound_) unbind(verticalScrollbar_, verticalListener_);
    verticalScrollbar_ = std::move(scrollbar);
    if (bound_) {
        bind(verticalScrollbar_, verticalListener_, 1);
        syncScrollbars();
    }
}

void ScrollRect::onEnable() {
    bound_ = true;
    // Without earlier extents the next late update that can measure reports the position, and no
    // drag velocity is taken from a position recorded before the view was disabled.
    previousExtents_.reset();
    bind(horizontalScrollbar_, horizontalListener_, 0);
    bind(verticalScrollbar_, verticalListener_, 1);
    syncScrollbars();
}

void ScrollRect::onDisable() {
    unbind(horizontalScrollbar_, horizontalListener_);
    unbind(verticalScrollbar_, verticalListener_);
    bound_ = false;
    dragging_ = false;
    velocity_ = Vector2::zero();
}

void ScrollRect::onInitializePotentialDrag(PointerEventData&) { velocity_ = Vector2::zero(); }

// Starts from the press position, not the current one, so any distance the pointer covered before
// the drag began counts too.
void ScrollRect::onBeginDrag(PointerEventData& eventData) {
    RectTransform* view = viewRect();
    RectTransform* content = content_.get();
    if (!view || !content) return;
    auto start = view->screenToLocal(eventData.pressPosition);
    if (!start) return;
    pointerStart_ = *start;
    contentStart_ = content->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::onDrag(PointerEventData& eventData) {
    if (!dragging_) return;
    RectTransform* view = viewRect();
    RectTransform* content = content_.get();
    auto e = measure();
    if (!view || !content || !e) return;
    auto pointer = view->screenToLocal(eventData.position);
    if (!pointer) return;
    // Worked out from the start of the drag, not added up event by event, so edge corrections do
    // not pile up and the content stays under the pointer.
    Vector2 position = contentStart_ + (*pointer - pointerStart_);
    // The extents belong to the content's current place, so the move is given relative to that and
    // not to the drag's start.
    const Vector2 offset = offsetFor(*e, position - content->anchoredPosition());
    position += offset;
    // The content now sits at the edge; taking away the damped offset lets it out again on the
    // side of the pull. Pulled 100 too far right in a viewport of 100, the offset is -100 and the
    // content ends about 35.5 past the edge.
    if (movementType_ == MovementType::Elastic)
        for (int axis = 0; axis < 2; ++axis)
            if (along(offset, axis) != 0.0f)
                along(position, axis) -= rubberDelta(along(offset, axis), along(e->view.size(), axis));
    moveContent(position);
}

// The velocity is kept, for late update to coast on.
void ScrollRect::onEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::onScroll(PointerEventData& eventData) {
    RectTransform* content = content_.get();
    auto e = measure();
    if (dragging_ || !content || !e) return;
    // In "onward" terms: positive shows what lies further right or down.
    Vector2 onward(eventData.scrollDelta.x, -eventData.scrollDelta.y);
    if (horizontal_ && !vertical_) {
        if (std::abs(onward.y) > std::abs(onward.x)) onward.x = onward.y;
        onward.y = 0.0f;
    } else if (vertical_ && !horizontal_) {
        if (std::abs(onward.x) > std::abs(onward.y)) onward.y = onward.x;
        onward.x = 0.0f;
    }
    // Showing more to the right moves the content left; more below, up.
    const Vector2 current = content->anchoredPosition();
    // At a sensitivity of 50, a wheel delta of (0, -1) is one step onward in y and raises the
    // content by 50.
    Vector2 position = current + Vector2(-onward.x, onward.y) * scrollSensitivity_;
    if (movementType_ != MovementType::Unrestricted) position += offsetFor(*e, position - current);
    velocity_ = Vector2::zero();
    moveContent(position);
}

// Runs in three steps: spring or coast when not dragged, sample the velocity when dragged, then
// compare with the last reported state and raise the event.
void ScrollRect::lateUpdate() {
    RectTransform* content = content_.get();
    auto e = measure();
    if (!content || !e) return;
    const float dt = Time::unscaledDeltaTime();
    const Vector2 offset = offsetFor(*e, Vector2::zero());
    if (!dragging_ && (offset != Vector2::zero() || velocity_ != Vector2::zero())) {
        const Vector2 current = content->anchoredPosition();
        Vector2 position = current;
        for (int axis = 0; axis < 2; ++axis) {
            // Refers into velocity_, so what a branch leaves here is the speed the next frame
            // starts with.
            float& speed = along(velocity_, axis);
            if (!axisOn(axis)) {
                speed = 0.0f;
            } else if (movementType_ == MovementType::Elastic && along(offset, axis) != 0.0f) {
                along(position, axis) = Mathf::smoothDamp(
                    along(current, axis), along(current, axis) + along(offset, axis), speed, elasticity_, dt);
                if (std::abs(speed) < kRestingSpeed) speed = 0.0f;
            } else if (inertia_) {
                // The power makes the slowing independent of the frame rate: at a rate of 0.135, a
                // speed of 1000 is 135 after one second however many frames it took.
                speed *= std::pow(decelerationRate_, dt);
                if (std::abs(speed) < kRestingSpeed) speed = 0.0f;
                along(position, axis) += speed * dt;
            } else {
                speed = 0.0f;
            }
        }
        // Only the position is corrected; the speed goes on decaying until it counts as resting.
        if (movementType_ == MovementType::Clamped) position += offsetFor(*e, position - current);
        moveContent(position);
    }
    if (dragging_ && inertia_ && dt > 0.0f && previousExtents_) {
        const Vector2 frameVelocity = (content->anchoredPosition() - previousPosition_) / dt;
        // Blends in part of the newest frame: at dt 0.02 the weight is 0.2, so from rest a frame
        // at 500 gives 100. Holding the pointer still before release lets the speed fade.
        velocity_ = Vector2::lerp(velocity_, frameVelocity, dt * 10.0f);
    }
    // Measured again because the content may have moved above. Resizes and moves made by other
    // code show up in this comparison too.
    auto now = measure();
    if (!previousExtents_ || !now || !(now->view == previousExtents_->view) ||
        !(now->content == previousExtents_->content) || content->anchoredPosition() != previousPosition_) {
        syncScrollbars();
        // `now` was taken before the listeners run, so content that a listener moves differs from
        // it in the next late update and is reported again.
        onValueChanged.invoke(normalizedPosition());
        previousExtents_ = now;
        previousPosition_ = content->anchoredPosition();
    }
}

}  // namespace arbook::engine

ARBOOK_ENUM(arbook::engine::MovementType, "MovementType",
            {{"Unrestricted", arbook::engine::MovementType::Unrestricted},
             {"Elastic", arbook::engine::MovementType::Elastic},
             {"Clamped", arbook::engine::MovementType::Clamped}});

ARBOOK_REGISTER(arbook::engine::ScrollRect) {
    using arbook::engine::ScrollRect;
    // Properties go through the setters, so a scrollbar assigned this way to an enabled view is
    // bound and synced at once.
    t.component()
        .base<arbook::engine::Behaviour>()
        .property("content", &ScrollRect::content, &ScrollRect::setContent)
        .property("viewport", &ScrollRect::viewport, &ScrollRect::setViewport)
        .property("horizontal", &ScrollRect::horizontal, &ScrollRect::setHorizontal)
        .property("vertical", &ScrollRect::vertical, &ScrollRect::setVertical)
        .property("movementType", &ScrollRect::movementType, &ScrollRect::setMovementType)
        .property("elasticity", &ScrollRect::elasticity, &ScrollRect::setElasticity)
        .property("inertia", &ScrollRect::inertia, &ScrollRect::setInertia)
        .property("decelerationRate", &ScrollRect::decelerationRate, &ScrollRect::setDecelerationRate)
        .property("scrollSensitivity", &ScrollRect::scrollSensitivity, &ScrollRect::setScrollSensitivity)
        .property("horizontalScrollbar", &ScrollRect::horizontalScrollbar,
                  &ScrollRect::setHorizontalScrollbar)
        .property("verticalScrollbar", &ScrollRect::verticalScrollbar, &ScrollRect::setVerticalScrollbar)
        .property("velocity", &ScrollRect::velocity, &ScrollRect::setVelocity)
        .property("normalizedPosition", &ScrollRect::normalizedPosition, &ScrollRect::setNormalizedPosition)
        .property("horizontalNormalizedPosition", &ScrollRect::horizontalNormalizedPosition,
                  &ScrollRect::setHorizontalNormalizedPosition)
        .property("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition,
                  &ScrollRect::setVerticalNormalizedPosition)
        .field("onValueChanged", &ScrollRect::onValueChanged)
        .method("StopMovement", &ScrollRect::stopMovement)
        .method("SetHorizontalNormalizedPosition", &ScrollRect::setHorizontalNormalizedPosition)
        .method("SetVerticalNormalizedPosition", &ScrollRect::setVerticalNormalizedPosition);
}
