/*
 * Flattens a world's canvases into one list of graphics in drawing order and answers hit tests by
 * reading that list backwards. visit() descends the hierarchy, passing the root canvas and group
 * state down by value and appending to walked_, while seen() recalls component roles from the
 * previous walk. graphics() then reorders whole canvas ranges if their sorting orders require it.
 * The list it returns is a member that the next call overwrites.
 */
#include "platform/ui/draw_order.hpp"

#include <algorithm>

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/raw_image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"

namespace arbook::engine {

namespace {

GraphicKind kindOf(const Graphic& graphic) {
    if (dynamic_cast<const Image*>(&graphic)) return GraphicKind::Image;
    if (dynamic_cast<const RawImage*>(&graphic)) return GraphicKind::RawImage;
    if (dynamic_cast<const Text*>(&graphic)) return GraphicKind::Text;
    return GraphicKind::Other;
}

}  // namespace

// Gives the role of the component at the cursor and advances the cursor by one. Both address and
// instance id must match, since a later object can reuse an address. The result refers into seen_,
// which a later call may reallocate, so visit() finishes with it before asking about the next
// component.
const DrawOrderWalk::Seen& DrawOrderWalk::seen(const Component& component) {
    if (cursor_ < seen_.size()) {
        const Seen& known = seen_[cursor_];
        if (known.component == &component && known.instanceId == component.instanceId())
            return seen_[cursor_++];
    } else {
        seen_.emplace_back();
    }
    Seen& entry = seen_[cursor_++];
    // A mismatch replaces this one entry and leaves the later ones, which may still match when the
    // walk reaches them.
    entry = Seen{&component, component.instanceId(), Role::Other, GraphicKind::Other};
    if (dynamic_cast<const RectTransform*>(&component)) {
        entry.role = Role::Rect;
    } else if (dynamic_cast<const Canvas*>(&component)) {
        entry.role = Role::Canvas;
    } else if (dynamic_cast<const CanvasGroup*>(&component)) {
        entry.role = Role::Group;
    } else if (const auto* graphic = dynamic_cast<const Graphic*>(&component)) {
        entry.role = Role::Graphic;
        entry.kind = kindOf(*graphic);
    }
    return entry;
}

void DrawOrderWalk::visit(const GameObject& object, const Canvas* root, Allowed allowed) {
    if (!object.activeInHierarchy()) return;
    const Canvas* canvas = nullptr;
    const RectTransform* rect = nullptr;
    // These two vectors are shared by the whole recursion, so an object must be done with them
    // before its children are visited.
    graphicsHere_.clear();
    groupsHere_.clear();
    for (const auto& owned : object.components()) {
        Component* component = owned.get();
        const Seen& known = seen(*component);
        switch (known.role) {
            case Role::Rect:
                // The first rectangle or canvas on an object wins; graphics and enabled groups are
                // all collected.
                if (!rect) rect = static_cast<const RectTransform*>(component);
                break;
            case Role::Canvas:
                if (!canvas) canvas = static_cast<const Canvas*>(component);
                break;
            case Role::Group:
                if (static_cast<const CanvasGroup*>(component)->enabled())
                    groupsHere_.push_back(static_cast<const CanvasGroup*>(component));
                break;
            case Role::Graphic:
                graphicsHere_.push_back(GraphicHere{static_cast<Graphic*>(component), known.kind});
                break;
            case Role::Other:
                break;
        }
    }
    // A root canvas's subtree is one stretch of the walk.
    std::size_t ownRange = noRange;
    if (canvas) {
        // Returning here leaves out the object's own graphics and its whole subtree, even when the
        // disabled canvas is nested in an enabled one.
        if (!canvas->enabled()) return;
        if (!root) {
            root = canvas;
            ownRange = ranges_.size();
            // The end is provisional until the children have been walked. A nested canvas opens no
            // range, so ranges never overlap and its sortingOrder has no effect here.
            ranges_.push_back(CanvasRange{canvas, walked_.size(), walked_.size()});
        }
    }
    // Folding comes before the graphics are added, so a group also affects the graphics on its own
    // object.
    if (!groupsHere_.empty()) {
        const CanvasGroup::State folded = CanvasGroup::fold(
            groupsHere_, CanvasGroup::State{allowed.alpha, allowed.interactable, allowed.blocksRaycasts});
        allowed = Allowed{folded.alpha, folded.interactable, folded.blocksRaycasts};
    }
    if (root && rect)
        for (const GraphicHere& here : graphicsHere_) {
            // A disabled graphic is skipped alone; the children are still visited below.
            if (!here.graphic->enabled()) continue;
            walked_.push_back(DrawnGraphic{here.graphic, root, here.graphic->alpha() * allowed.alpha,
                                           allowed.interactable, allowed.blocksRaycasts, rect, here.kind});
        }
    for (const Transform* child : object.transform().children()) visit(child->gameObject(), root, allowed);
    if (ownRange != noRange) ranges_[ownRange].end = walked_.size();
}

const std::vector<DrawnGraphic>& DrawOrderWalk::graphics(const World& world) {
    cursor_ = 0;
    ranges_.clear();
    walked_.clear();
    for (const auto& scene : world.scenes())
        for (const GameObject* root : scene->rootObjects()) visit(*root, nullptr, Allowed{});
    // Entries beyond the cursor were not reached in this walk, so they are dropped.
    seen_.resize(cursor_);
    const auto bySortingOrder = [](const CanvasRange& a, const CanvasRange& b) {
        return a.canvas->sortingOrder() < b.canvas->sortingOrder();
    };
    // Graphics are only added under a root canvas, so the ranges cover walked_ completely and in
    // sequence. If they already ascend, no copy is needed.
    if (std::is_sorted(ranges_.begin(), ranges_.end(), bySortingOrder)) return walked_;
    // Stability keeps ties in hierarchy order: canvases A, B and C with orders 1, 0 and 1 come out
    // as B, A, C.
    std::stable_sort(ranges_.begin(), ranges_.end(), bySortingOrder);
    ordered_.clear();
    for (const CanvasRange& r : ranges_)
        ordered_.insert(ordered_.end(), walked_.begin() + static_cast<std::ptrdiff_t>(r.begin),
                        walked_.begin() + static_cast<std::ptrdiff_t>(r.end));
    return ordered_;
}

std::vector<DrawnGraphic> graphicsInDrawOrder(const World& world) {
    // A single-use walk starts with nothing remembered, and its list is copied out before the walk
    // is destroyed.
    DrawOrderWalk walk;
    return walk.graphics(world);
}

namespace {

std::vector<GameObject*> hitsAt(const World& world, Vector2 screenPoint, bool topmostOnly) {
    std::vector<GameObject*> hits;
    const auto drawn = graphicsInDrawOrder(world);
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        // The interactable flag is not consulted, so a graphic in a non-interactable group can
        // still be hit and cover what lies behind it.
        if (!it->blocksRaycasts || !it->graphic->raycastTarget()) continue;
        if (!it->rect->contains(screenPoint)) continue;
        hits.push_back(&it->graphic->gameObject());
        if (topmostOnly) break;
    }
    return hits;
}

}  // namespace

std::vector<GameObject*> raycastAll(const World& world, Vector2 screenPoint) {
    return hitsAt(world, screenPoint, false);
}

GameObject* raycast(const World& world, Vector2 screenPoint) {
    auto hits = hitsAt(world, screenPoint, true);
    return hits.empty() ? nullptr : hits.front();
}

}  // namespace arbook::engine
