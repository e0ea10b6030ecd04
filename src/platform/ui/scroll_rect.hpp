#pragma once
// A scroll view: content (a child of the viewport, usually larger than it)
// that the pointer drags about inside the viewport.
//
//  - A drag moves the content with the pointer from where it was pressed, so
//    the content travels exactly as far as the pointer, along the enabled
//    axes. Drags on controls inside the content come here too (event_system.hpp).
//  - Past the edges: Elastic lets the content follow with growing resistance
//    and springs it back over about `elasticity` seconds once released;
//    Clamped stops it at the edges; Unrestricted lets it go.
//  - Inertia: on release the content keeps the velocity it had (smoothed over
//    the last frames of the drag) and slows down each frame by
//    velocity *= decelerationRate ^ dt (unscaled dt), stopping below 1 px/s.
//    A new press stops it.
//  - Normalised position per axis: (viewport min − content min) /
//    (content size − viewport size); horizontally 0 has the content's left
//    edge at the viewport's left edge (the first item showing), 1 its right
//    edge at the viewport's right. Vertically 1 is the top. Content smaller
//    than the viewport counts as the viewport's size, kept at the side its
//    pivot names.
//  - The mouse wheel moves the content `scrollSensitivity` units a step:
//    turning it towards the user shows what lies further down, tilting it
//    right what lies further right. A view that scrolls along one axis only
//    takes the wheel's stronger direction for that axis (down = onward, to
//    the right). Clamped and Elastic views stop at the edges, Unrestricted
//    ones go on; the wheel stops any coasting and is ignored during a drag.
//  - Scrollbars are bound both ways: moving the content sets their value and
//    size at once, and a scrollbar's value change moves the content.
// Coasting, springing back and onValueChanged happen in late update.
#include <optional>

#include "platform/core/event_list.hpp"
#include "platform/core/math/vector2.hpp"
#include "platform/core/object.hpp"
#include "platform/ui/pointer_events.hpp"

namespace arbook::engine {

class RectTransform;
class Scrollbar;

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect final : public Behaviour,
                         public InitializePotentialDragHandler,
                         public BeginDragHandler,
                         public DragHandler,
                         public EndDragHandler,
                         public ScrollHandler {
public:
    ScrollRect();

    Ref<RectTransform> content() const { return content_; }
    void setContent(Ref<RectTransform> content) { content_ = std::move(content); }
    // The scroll view's own RectTransform when not set.
    Ref<RectTransform> viewport() const { return viewport_; }
    void setViewport(Ref<RectTransform> viewport) { viewport_ = std::move(viewport); }
    bool horizontal() const { return horizontal_; }
    void setHorizontal(bool on) { horizontal_ = on; }
    bool vertical() const { return vertical_; }
    void setVertical(bool on) { vertical_ = on; }
    MovementType movementType() const { return movementType_; }
    void setMovementType(MovementType type) { movementType_ = type; }
    float elasticity() const { return elasticity_; }
    void setElasticity(float seconds) { elasticity_ = seconds; }
    bool inertia() const { return inertia_; }
    void setInertia(bool on) { inertia_ = on; }
    float decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(float rate) { decelerationRate_ = rate; }
    // Content units per wheel step.
    float scrollSensitivity() const { return scrollSensitivity_; }
    void setScrollSensitivity(float units) { scrollSensitivity_ = units; }
    Ref<Scrollbar> horizontalScrollbar() const { return horizontalScrollbar_; }
    void setHorizontalScrollbar(Ref<Scrollbar> scrollbar);
    Ref<Scrollbar> verticalScrollbar() const { return verticalScrollbar_; }
    void setVerticalScrollbar(Ref<Scrollbar> scrollbar);

    // Content pixels per second.
    Vector2 velocity() const { return velocity_; }
    void setVelocity(Vector2 velocity) { velocity_ = velocity; }
    void stopMovement() { velocity_ = Vector2::zero(); }
    bool isDragging() const { return dragging_; }

    // 0 without content or viewport. Setting moves the content at once and
    // stops its motion along that axis; values outside [0, 1] are kept.
    Vector2 normalizedPosition() const {
        return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
    }
    void setNormalizedPosition(Vector2 position);
    float horizontalNormalizedPosition() const { return normalizedOn(0); }
    void setHorizontalNormalizedPosition(float value) { setNormalizedOn(0, value); }
    float verticalNormalizedPosition() const { return normalizedOn(1); }
    void setVerticalNormalizedPosition(float value) { setNormalizedOn(1, value); }

    // The normalised position, each late update in which the content or the
    // rectangles changed.
    EventList<Vector2> onValueChanged;

    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;
    void onInitializePotentialDrag(PointerEventData& eventData) override;
    void onBeginDrag(PointerEventData& eventData) override;
    void onDrag(PointerEventData& eventData) override;
    void onEndDrag(PointerEventData& eventData) override;
    void onScroll(PointerEventData& eventData) override;

private:
    struct Bounds {
        Vector2 min;
        Vector2 max;
        Vector2 size() const { return max - min; }
        friend bool operator==(const Bounds&, const Bounds&) = default;
    };
    // The viewport's rectangle and the content's bounds, both in the
    // viewport's space.
    struct Extents {
        Bounds view;
        Bounds content;
    };

    RectTransform* viewRect() const;
    std::optional<Extents> measure() const;
    bool axisOn(int axis) const { return axis == 0 ? horizontal_ : vertical_; }
    // How far the content must move to sit inside the viewport after moving
    // it by `delta`.
    Vector2 offsetFor(const Extents& extents, Vector2 delta) const;
    void moveContent(Vector2 position);
    float normalizedOn(int axis) const;
    void setNormalizedOn(int axis, float value);
    void syncScrollbars();
    void bind(Ref<Scrollbar>& scrollbar, ListenerId& listener, int axis);
    void unbind(Ref<Scrollbar>& scrollbar, ListenerId& listener);
    void horizontalScrollbarMoved(float value);
    void verticalScrollbarMoved(float value);

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    bool horizontal_ = true;
    bool vertical_ = true;
    MovementType movementType_ = MovementType::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float decelerationRate_ = 0.135f;
    float scrollSensitivity_ = 50.0f;
    Ref<Scrollbar> horizontalScrollbar_;
    Ref<Scrollbar> verticalScrollbar_;

    Vector2 velocity_;
    Vector2 pointerStart_;
    Vector2 contentStart_;
    bool dragging_ = false;
    // Set while this view writes to its scrollbars or follows one, so their
    // echo does not come back.
    bool syncing_ = false;
    bool bound_ = false;
    ListenerId horizontalListener_ = 0;
    ListenerId verticalListener_ = 0;
    std::optional<Extents> previousExtents_;
    Vector2 previousPosition_;
};

}  // namespace arbook::engine
