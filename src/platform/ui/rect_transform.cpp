/*
 * Derives an element's rectangle from its parent's and keeps its position in the Transform. The
 * Transform holds the pivot's place in the parent's space, while anchoredPosition is worked out as
 * the distance from a reference point set by the anchors. Changing the anchors, size or pivot
 * moves such reference points, so those setters go through reshape(), which restores the anchored
 * positions of the whole subtree. Positions are converted once by ensurePlaced(), which the
 * position and screen methods run before they use the Transform.
 */
#include "platform/ui/rect_transform.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/transform.hpp"

namespace arbook::engine {

RectTransform* RectTransform::of(const GameObject& object) { return object.getComponent<RectTransform>(); }

RectTransform* RectTransform::parentRect() const {
    const Transform* parent = transform().parent();
    return parent ? of(parent->gameObject()) : nullptr;
}

namespace {

// Lists a parent before its children. A child without a RectTransform ends its branch: rectangles
// below it find no parent rectangle, so a change up here does not alter their size or reference.
void collectPlaced(RectTransform& rect, std::vector<std::pair<RectTransform*, Vector2>>& out) {
    out.emplace_back(&rect, rect.anchoredPosition());
    for (const Transform* child : rect.transform().children())
        if (RectTransform* childRect = RectTransform::of(child->gameObject())) collectPlaced(*childRect, out);
}

}  // namespace

// Keeps anchored positions fixed while the geometry changes. With a parent 200 wide, pivot 0.5,
// and a child anchored to its right edge at -10, the child's local x is 90; widening the parent to
// 300 moves the reference from 100 to 150 and the child to 140.
template <class Change>
void RectTransform::reshape(Change&& change) {
    std::vector<std::pair<RectTransform*, Vector2>> placed;
    // Must come before change(), because anchored positions are computed from the current anchors,
    // sizes and pivots.
    collectPlaced(*this, placed);
    change();
    // Parents first: a child's anchor reference follows its parent's new rectangle.
    for (auto& [rect, position] : placed) rect->setAnchoredPosition(position);
}

void RectTransform::setAnchorMin(Vector2 anchor) {
    if (anchor != anchorMin_) reshape([&] { anchorMin_ = anchor; });
}

void RectTransform::setAnchorMax(Vector2 anchor) {
    if (anchor != anchorMax_) reshape([&] { anchorMax_ = anchor; });
}

void RectTransform::setSizeDelta(Vector2 size) {
    // An equal value skips the walk over the subtree, which spares layout groups that set their
    // size every late update.
    if (size != sizeDelta_) reshape([&] { sizeDelta_ = size; });
}

void RectTransform::setPivot(Vector2 pivot) {
    if (pivot != pivot_) reshape([&] { pivot_ = pivot; });
}

Vector2 RectTransform::anchorReference() const {
    const RectTransform* parent = parentRect();
    if (!parent) return Vector2::zero();
    const Rect p = parent->rect();
    // The reference lies between the anchors at the pivot's fraction: anchors 0 and 1 with pivot
    // 0.25 give 0.25, which in a parent running from -100 to 100 is -50.
    const Vector2 at = anchorMin_ + Vector2::scale(anchorMax_ - anchorMin_, pivot_);
    return p.position() + Vector2::scale(p.size(), at);
}

Vector2 RectTransform::rawLocal() const {
    const Vector3 p = transform().localPosition();
    return {p.x, p.y};
}

void RectTransform::setRawLocal(Vector2 position) const {
    const Vector3 p = transform().localPosition();
    transform().setLocalPosition(Vector3(position.x, position.y, p.z));
}

// Before this runs, local x and y are read as an offset from the anchor reference; afterwards they
// are the pivot's position. An offset of 10 with a reference of 50 becomes 60, and the flag stops
// the reference being added again.
void RectTransform::ensurePlaced() const {
    if (placed_) return;
    placed_ = true;
    setRawLocal(rawLocal() + anchorReference());
}

void RectTransform::awake() { ensurePlaced(); }

Vector2 RectTransform::localPivotPosition() const {
    ensurePlaced();
    return rawLocal();
}

void RectTransform::setLocalPivotPosition(Vector2 position) {
    ensurePlaced();
    setRawLocal(position);
}

Vector2 RectTransform::anchoredPosition() const { return localPivotPosition() - anchorReference(); }

void RectTransform::setAnchoredPosition(Vector2 position) {
    setLocalPivotPosition(position + anchorReference());
}

Vector2 RectTransform::size() const {
    const RectTransform* parent = parentRect();
    // With no parent rectangle the anchors have nothing to span; otherwise the call climbs until
    // it meets such a root.
    if (!parent) return sizeDelta_;
    return sizeWithin(parent->size());
}

// Adds only the difference: if sizeDelta is -20 while the size is 180, asking for 100 stores -100.
void RectTransform::setSize(Vector2 size) { setSizeDelta(sizeDelta_ + (size - this->size())); }

Rect RectTransform::rect() const {
    const Vector2 s = size();
    // The pivot is the local origin, so width 100 with pivot 0.25 runs from -25 to 75.
    return Rect(-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y);
}

std::array<Vector3, 4> RectTransform::worldCorners() const {
    ensurePlaced();
    const Rect r = rect();
    const Matrix4x4 m = transform().localToWorldMatrix();
    // Bottom left, top left, top right, bottom right in local space.
    return {m.multiplyPoint3x4(Vector3(r.xMin(), r.yMin(), 0.0f)),
            m.multiplyPoint3x4(Vector3(r.xMin(), r.yMax(), 0.0f)),
            m.multiplyPoint3x4(Vector3(r.xMax(), r.yMax(), 0.0f)),
            m.multiplyPoint3x4(Vector3(r.xMax(), r.yMin(), 0.0f))};
}

// The upright box around the corners; for a rotated element it covers more than the element, so
// contains() tests in local space instead.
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
    ensurePlaced();
    const Matrix4x4 m = transform().localToWorldMatrix();
    const float a = m(0, 0), b = m(0, 1), c = m(1, 0), d = m(1, 1);
    const float det = a * d - b * c;
    // The element is squashed to a line or a point, so no unique local point exists and contains()
    // answers false.
    if (det == 0.0f) return std::nullopt;
    const float x = screenPoint.x - m(0, 3);
    const float y = screenPoint.y - m(1, 3);
    // The inverse of the 2x2 part applied to the offset: with scale 2 and origin x 100, screen x
    // 150 gives 2 * 50 / 4 = 25.
    return Vector2((d * x - b * y) / det, (a * y - c * x) / det);
}

Vector2 RectTransform::localToScreen(Vector2 localPoint) const {
    ensurePlaced();
    Vector3 p = transform().localToWorldMatrix().multiplyPoint3x4(Vector3(localPoint.x, localPoint.y, 0.0f));
    return {p.x, p.y};
}

bool RectTransform::contains(Vector2 screenPoint) const {
    auto local = screenToLocal(screenPoint);
    return local && rect().contains(*local);
}

// This is the centre of the bounding box, which differs from the pivot's position unless the pivot
// is central.
std::optional<Vector2> screenCentreOf(const GameObject& object) {
    const RectTransform* rect = RectTransform::of(object);
    if (!rect) return std::nullopt;
    return rect->screenRect().center();
}

}  // namespace arbook::engine

ARBOOK_REGISTER(arbook::engine::RectTransform) {
    using arbook::engine::RectTransform;
    // rect has no setter because it is computed from the size and the pivot.
    t.component()
        .base<arbook::engine::Component>()
        .property("anchorMin", &RectTransform::anchorMin, &RectTransform::setAnchorMin)
        .property("anchorMax", &RectTransform::anchorMax, &RectTransform::setAnchorMax)
        .property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::setAnchoredPosition)
        .property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::setSizeDelta)
        .property("pivot", &RectTransform::pivot, &RectTransform::setPivot)
        .property("rect", &RectTransform::rect)
        .method("SetSize", &RectTransform::setSize);
}
