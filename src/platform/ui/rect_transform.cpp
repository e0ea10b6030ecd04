#include "platform/ui/rect_transform.hpp"

#include <algorithm>

#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/transform.hpp"

namespace arbook::engine {

RectTransform* RectTransform::of(const GameObject& object) { return object.getComponent<RectTransform>(); }

Vector2 RectTransform::anchoredPosition() const {
    Vector3 p = transform().localPosition();
    return {p.x, p.y};
}

void RectTransform::setAnchoredPosition(Vector2 position) {
    Vector3 p = transform().localPosition();
    transform().setLocalPosition(Vector3(position.x, position.y, p.z));
}

Rect RectTransform::rect() const {
    return Rect(-pivot_.x * sizeDelta_.x, -pivot_.y * sizeDelta_.y, sizeDelta_.x, sizeDelta_.y);
}

std::array<Vector3, 4> RectTransform::worldCorners() const {
    const Rect r = rect();
    const Matrix4x4 m = transform().localToWorldMatrix();
    return {m.multiplyPoint3x4(Vector3(r.xMin(), r.yMin(), 0.0f)), m.multiplyPoint3x4(Vector3(r.xMin(), r.yMax(), 0.0f)),
            m.multiplyPoint3x4(Vector3(r.xMax(), r.yMax(), 0.0f)), m.multiplyPoint3x4(Vector3(r.xMax(), r.yMin(), 0.0f))};
}

Rect RectTransform::screenRect() const {
    const auto corners = worldCorners();
    float xMin = corners[0].x, xMax = corners[0].x, yMin = corners[0].y, yMax = corners[0].y;
    for (const Vector3& c : corners) {
        xMin = std::min(xMin, c.x);
        xMax = std::max(xMax, c.x);
        yMin = std::min(yMin, c.y);
        yMax = std::max(yMax, c.y);
    }
    return Rect::minMaxRect(xMin, yMin, xMax, yMax);
}

std::optional<Vector2> RectTransform::screenToLocal(Vector2 screenPoint) const {
    // Only the plane of the screen matters, so the 2D part of the world
    // matrix is inverted; a z scale of 0 does not make a flat panel vanish.
    const Matrix4x4 m = transform().localToWorldMatrix();
    const float a = m(0, 0), b = m(0, 1), c = m(1, 0), d = m(1, 1);
    const float det = a * d - b * c;
    if (det == 0.0f) return std::nullopt;
    const float x = screenPoint.x - m(0, 3);
    const float y = screenPoint.y - m(1, 3);
    return Vector2((d * x - b * y) / det, (a * y - c * x) / det);
}

Vector2 RectTransform::localToScreen(Vector2 localPoint) const {
    Vector3 p = transform().localToWorldMatrix().multiplyPoint3x4(Vector3(localPoint.x, localPoint.y, 0.0f));
    return {p.x, p.y};
}

bool RectTransform::contains(Vector2 screenPoint) const {
    auto local = screenToLocal(screenPoint);
    return local && rect().contains(*local);
}

std::optional<Vector2> screenCentreOf(const GameObject& object) {
    const RectTransform* rect = RectTransform::of(object);
    if (!rect) return std::nullopt;
    return rect->screenRect().center();
}

}  // namespace arbook::engine

ARBOOK_REGISTER(arbook::engine::RectTransform, "arbook::engine::RectTransform") {
    using arbook::engine::RectTransform;
    t.component()
        .base<arbook::engine::Component>()
        .property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::setAnchoredPosition)
        .property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::setSizeDelta)
        .property("pivot", &RectTransform::pivot, &RectTransform::setPivot)
        .property("rect", &RectTransform::rect);
}
