#pragma once
// Layout groups place their object's children in a row or a column.
//
// Children taking part: direct children that are active themselves and have
// a RectTransform, in child order. Each keeps its own size; the group sets
// only their positions (x and y; z stays). A vertical group stacks them from
// the top of its rectangle (inside the padding) downwards, a horizontal one
// from the left to the right, `spacing` apart. childAlignment places the
// block inside the padded rectangle along the group's direction, and each
// child across it.
//
// When: at once when the group is enabled, and again in every late update
// while it is enabled, so children added, activated or resized during a frame
// are in place before it is drawn; arrange() does it on demand. With a
// ContentSizeFitter on the same object the group first resizes its own
// rectangle to fit the children (content_size_fitter.hpp).
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math/vector2.hpp"
#include "platform/ui/text_anchor.hpp"

namespace arbook::engine {

class RectTransform;

// Space kept free inside a rectangle's edges, in pixels.
struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

class LayoutGroup : public Behaviour {
public:
    RectOffset padding() const { return padding_; }
    void setPadding(RectOffset padding) { padding_ = padding; }
    float spacing() const { return spacing_; }
    void setSpacing(float spacing) { spacing_ = spacing; }
    TextAnchor childAlignment() const { return childAlignment_; }
    void setChildAlignment(TextAnchor alignment) { childAlignment_ = alignment; }

    // The size that holds every child with the padding and spacing.
    Vector2 preferredSize() const;
    void arrange();

    void onEnable() override;
    void lateUpdate() override;

protected:
    explicit LayoutGroup(int axis) : axis_(axis) {}

private:
    std::vector<RectTransform*> children() const;
    // Each child's size, worked out from the group's own size once rather
    // than each child walking up to the root.
    std::vector<Vector2> childSizes(const std::vector<RectTransform*>& kids) const;

    // 0: left to right, 1: top to bottom.
    int axis_;
    RectOffset padding_;
    float spacing_ = 0.0f;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
};

class VerticalLayoutGroup final : public LayoutGroup {
public:
    VerticalLayoutGroup() : LayoutGroup(1) {}
};

class HorizontalLayoutGroup final : public LayoutGroup {
public:
    HorizontalLayoutGroup() : LayoutGroup(0) {}
};

}  // namespace arbook::engine
