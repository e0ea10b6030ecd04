#pragma once
// The rectangle of a UI element, kept beside the object's Transform.
//
// On a screen-space canvas world units are screen pixels, origin at the
// bottom left. The rectangle is sizeDelta wide and high around the object's
// pivot point: the pivot (0..1 on each side, (0.5, 0.5) the centre) is where
// the Transform's position sits within it. There are no anchors:
// anchoredPosition is the Transform's local position (x, y), in the parent's
// space, so a child at (0, 0) has its pivot on its parent's pivot.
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

    Vector2 anchoredPosition() const;
    // Keeps the local z.
    void setAnchoredPosition(Vector2 position);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vector2 size) { sizeDelta_ = size; }
    Vector2 pivot() const { return pivot_; }
    // The rectangle moves round the pivot; the position stays.
    void setPivot(Vector2 pivot) { pivot_ = pivot; }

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

private:
    Vector2 sizeDelta_{100.0f, 100.0f};
    Vector2 pivot_{0.5f, 0.5f};
};

// The centre of the object's screen rectangle, where a scripted click on it
// lands; nullopt when it has no RectTransform.
std::optional<Vector2> screenCentreOf(const GameObject& object);

}  // namespace arbook::engine
