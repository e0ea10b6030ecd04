#pragma once
// The rectangle of a UI element, kept beside the object's Transform.
//
// On a screen-space canvas world units are screen pixels, origin at the
// bottom left (docs/ui.md). The Transform's local position is where the
// element's pivot sits in its parent's space; the rectangle lies around it,
// the pivot (0..1 on each side, (0.5, 0.5) the centre) naming the pivot's
// place within the rectangle.
//
// Anchors tie the element to its parent's rectangle (the parent's
// RectTransform; without one, a rectangle of no size at the parent's origin):
//  - the rectangle's size is sizeDelta plus (anchorMax - anchorMin) times the
//    parent's size, so anchors apart stretch the element with its parent;
//  - anchoredPosition is the pivot's offset from the anchor reference point,
//    the point of the parent's rectangle at lerp(anchorMin, anchorMax, pivot).
// With both anchors at (0.5, 0.5) (the default) a child at anchoredPosition
// (0, 0) sits at its parent's centre; under a parent without a rectangle,
// anchoredPosition is the local position.
//
// The Transform stays the truth for where the element is: moving it (a tween
// does) moves anchoredPosition with it. The local x and y the object has when
// its RectTransform is first used (awake, or a field set from a scene file)
// are taken as its anchoredPosition, so a new element sits at its anchors. Changing a rectangle (size, pivot,
// anchors) keeps the anchoredPosition of the element and of every element
// under it, so children stay at their anchors when their parent is resized.
#include <array>
#include <optional>

#include "platform/core/component.hpp"
#include "platform/core/math/rect.hpp"
#include "platform/core/math/vector2.hpp"
#include "platform/core/math/vector3.hpp"

namespace arbook::engine {

class GameObject;

class RectTransform final : public Component {
public:
    RectTransform() = default;

    // The RectTransform of that object, or null.
    static RectTransform* of(const GameObject& object);
    // The parent's RectTransform, or null.
    RectTransform* parentRect() const;

    Vector2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(Vector2 anchor);
    Vector2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(Vector2 anchor);
    Vector2 anchoredPosition() const;
    // Keeps the local z.
    void setAnchoredPosition(Vector2 position);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vector2 size);
    Vector2 pivot() const { return pivot_; }
    // The pivot keeps its anchoredPosition; the rectangle moves round it.
    void setPivot(Vector2 pivot);

    // The rectangle's size, anchors included.
    Vector2 size() const;
    // The size it has under a parent rectangle of parentSize: size() without
    // walking up to the root again when the caller knows the parent's size.
    Vector2 sizeWithin(Vector2 parentSize) const {
        return sizeDelta_ + Vector2::scale(anchorMax_ - anchorMin_, parentSize);
    }
    // Sets sizeDelta so the rectangle has that size under the current anchors.
    void setSize(Vector2 size);
    // The pivot in the parent's space: the Transform's local x and y.
    Vector2 localPivotPosition() const;
    void setLocalPivotPosition(Vector2 position);

    // In the object's own space: corner at -pivot * size.
    Rect rect() const;
    // Bottom left, top left, top right, bottom right, through the Transform's
    // world matrix.
    std::array<Vector3, 4> worldCorners() const;
    // The screen-aligned bounds of the world corners.
    Rect screenRect() const;
    // Whether the screen point falls inside the (possibly rotated) rectangle;
    // min edges inside, max edges outside. A rectangle flattened to nothing
    // contains no point.
    bool contains(Vector2 screenPoint) const;

    // Screen point to the object's own space (z ignored); nullopt when the
    // rectangle is flattened to nothing.
    std::optional<Vector2> screenToLocal(Vector2 screenPoint) const;
    Vector2 localToScreen(Vector2 localPoint) const;

    void awake() override;

private:
    // Takes the local position as the anchoredPosition on first use.
    void ensurePlaced() const;
    Vector2 rawLocal() const;
    void setRawLocal(Vector2 position) const;
    // The anchor reference point in the parent's space.
    Vector2 anchorReference() const;
    // Runs `change` on this rectangle and puts this element and the elements
    // under it back at their anchoredPositions.
    template <class Change>
    void reshape(Change&& change);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    Vector2 pivot_{0.5f, 0.5f};
    mutable bool placed_ = false;
};

// The centre of the object's screen rectangle, where a scripted click on it
// lands; nullopt when it has no RectTransform.
std::optional<Vector2> screenCentreOf(const GameObject& object);

}  // namespace arbook::engine
