/*
 * Measures the active child rectangles and moves their pivots to form a row or a column inside the
 * padded rectangle. arrange() applies the fitter first, then reads the group's rectangle and the
 * child sizes, then places the children; preferredSize() shares the measuring but moves nothing.
 * No result is kept between passes, so the setters only store their value and the next late update
 * picks it up.
 */
#include "platform/ui/layout_group.hpp"

#include <algorithm>

#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/transform.hpp"
#include "platform/ui/content_size_fitter.hpp"
#include "platform/ui/rect_transform.hpp"

namespace arbook::engine {

namespace {

// Puts a child's rectangle with its bottom-left corner at (left, bottom) in
// the group's space.
void place(RectTransform& child, Vector2 size, float left, float bottom) {
    // A rectangle is positioned by its pivot, not its corner: left 10, width 100 and pivot x 0.5
    // put the pivot at x 60.
    const Vector2 pivot = child.pivot();
    child.setLocalPivotPosition(Vector2(left + pivot.x * size.x, bottom + pivot.y * size.y));
}

}  // namespace

std::vector<RectTransform*> LayoutGroup::children() const {
    std::vector<RectTransform*> out;
    for (const Transform* child : transform().children()) {
        const GameObject& object = child->gameObject();
        // Only the child's own flag counts, so a group under an inactive parent still measures the
        // same children.
        if (!object.activeSelf()) continue;
        if (RectTransform* rect = RectTransform::of(object)) out.push_back(rect);
    }
    return out;
}

std::vector<Vector2> LayoutGroup::childSizes(const std::vector<RectTransform*>& kids) const {
    // The children's parent rectangle is this object's.
    const RectTransform* own = RectTransform::of(gameObject());
    const Vector2 ownSize = own ? own->size() : Vector2::zero();
    std::vector<Vector2> sizes;
    sizes.reserve(kids.size());
    // Without a rectangle on the group there is no parent size to resolve anchors against, so
    // sizeDelta stands as the size.
    for (const RectTransform* child : kids)
        sizes.push_back(own ? child->sizeWithin(ownSize) : child->sizeDelta());
    return sizes;
}

Vector2 LayoutGroup::preferredSize() const {
    const auto kids = children();
    float along = 0.0f;
    float across = 0.0f;
    for (const Vector2& size : childSizes(kids)) {
        along += axis_ == 0 ? size.x : size.y;
        across = std::max(across, axis_ == 0 ? size.y : size.x);
    }
    // Two children of 100x40 and 50x60 in a row, 10 apart with padding 5 all round, give 160 along
    // and 60 across, so 170x70. The guard also keeps size() - 1 from wrapping round when there are
    // no children.
    if (kids.size() > 1) along += spacing_ * static_cast<float>(kids.size() - 1);
    const float horizontalPadding = static_cast<float>(padding_.left + padding_.right);
    const float verticalPadding = static_cast<float>(padding_.top + padding_.bottom);
    return axis_ == 0 ? Vector2(along + horizontalPadding, across + verticalPadding)
                      : Vector2(across + horizontalPadding, along + verticalPadding);
}

void LayoutGroup::arrange() {
    RectTransform* own = RectTransform::of(gameObject());
    if (!own) return;
    if (const auto* fitter = gameObject().getComponent<ContentSizeFitter>(); fitter && fitter->enabled()) {
        const Vector2 preferred = preferredSize();
        Vector2 size = own->size();
        if (fitter->horizontalFit() == FitMode::PreferredSize) size.x = preferred.x;
        if (fitter->verticalFit() == FitMode::PreferredSize) size.y = preferred.y;
        // This has to precede the reads of rect() and childSizes() below, since both depend on the
        // group's size. When the size already fits, setSizeDelta sees an equal value and does
        // nothing.
        own->setSize(size);
    }
    const Rect r = own->rect();
    const float xMin = r.xMin() + static_cast<float>(padding_.left);
    const float yMin = r.yMin() + static_cast<float>(padding_.bottom);
    const float width = r.width - static_cast<float>(padding_.left + padding_.right);
    const float height = r.height - static_cast<float>(padding_.top + padding_.bottom);
    const float fromLeft = horizontalFraction(childAlignment_);
    const float fromTop = verticalFractionFromTop(childAlignment_);

    const auto kids = children();
    const auto sizes = childSizes(kids);
    float total = kids.empty() ? 0.0f : spacing_ * static_cast<float>(kids.size() - 1);
    for (const Vector2& size : sizes) total += axis_ == 0 ? size.x : size.y;

    if (axis_ == 0) {
        // The fraction shares out the free space: width 300, total 200 and fraction 0.5 start the
        // row 50 in. If the children overflow, the free space is negative and the row sticks out
        // by the same share.
        float left = xMin + (width - total) * fromLeft;
        for (std::size_t i = 0; i < kids.size(); ++i) {
            const Vector2 size = sizes[i];
            // fromTop counts downwards while y grows upwards, hence 1 - fromTop: height 100, child
            // 40 and fromTop 0 put the bottom edge at 60, touching the top.
            place(*kids[i], size, left, yMin + (height - size.y) * (1.0f - fromTop));
            left += size.x + spacing_;
        }
    } else {
        // The column starts at its top edge and works down: height 200, total 120 and fraction 0.5
        // give yMin + 160.
        float top = yMin + height - (height - total) * fromTop;
        for (std::size_t i = 0; i < kids.size(); ++i) {
            const Vector2 size = sizes[i];
            // place() takes the bottom edge, so the child's height comes off the running top.
            place(*kids[i], size, xMin + (width - size.x) * fromLeft, top - size.y);
            top -= size.y + spacing_;
        }
    }
}

void LayoutGroup::onEnable() { arrange(); }

void LayoutGroup::lateUpdate() { arrange(); }

}  // namespace arbook::engine

ARBOOK_REGISTER(arbook::engine::RectOffset) {
    using arbook::engine::RectOffset;
    t.record()
        .field("left", &RectOffset::left)
        .field("right", &RectOffset::right)
        .field("top", &RectOffset::top)
        .field("bottom", &RectOffset::bottom);
}

// The axis is not registered: the constructor of the concrete group fixes it.
ARBOOK_REGISTER(arbook::engine::LayoutGroup) {
    using arbook::engine::LayoutGroup;
    t.component()
        .base<arbook::engine::Behaviour>()
        .property("padding", &LayoutGroup::padding, &LayoutGroup::setPadding)
        .property("spacing", &LayoutGroup::spacing, &LayoutGroup::setSpacing)
        .property("childAlignment", &LayoutGroup::childAlignment, &LayoutGroup::setChildAlignment)
        .method("Arrange", &LayoutGroup::arrange);
}
ARBOOK_REGISTER(arbook::engine::VerticalLayoutGroup) { t.component().base<arbook::engine::LayoutGroup>(); }
ARBOOK_REGISTER(arbook::engine::HorizontalLayoutGroup) { t.component().base<arbook::engine::LayoutGroup>(); }
