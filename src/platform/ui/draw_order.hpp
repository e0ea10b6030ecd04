#pragma once
// The graphics a world's canvases draw, in the order they draw them: root
// canvases by sortingOrder (lowest first, ties in hierarchy order: scenes in
// the order they were opened, then depth first in child order), and within a
// canvas depth first in child order, so later siblings draw over earlier
// ones. Hit testing walks the same list from the end.
//
// Coordinates are screen pixels, origin at the bottom left (docs/ui.md).
//
// Left out: objects inactive in the hierarchy, disabled graphics, graphics
// without a RectTransform or outside every canvas, and everything under a
// disabled canvas.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/math/vector2.hpp"

namespace arbook::engine {

class Canvas;
class CanvasGroup;
class Component;
class GameObject;
class Graphic;
class RectTransform;
class World;

enum class GraphicKind : std::uint8_t { Image, RawImage, Text, Other };

struct DrawnGraphic {
    Graphic* graphic = nullptr;
    const Canvas* rootCanvas = nullptr;
    // The graphic's colour alpha times its canvas groups'.
    float alpha = 1.0f;
    // What its canvas groups allow.
    bool interactable = true;
    bool blocksRaycasts = true;
    // The object's RectTransform and what the graphic is.
    const RectTransform* rect = nullptr;
    GraphicKind kind = GraphicKind::Other;
};

std::vector<DrawnGraphic> graphicsInDrawOrder(const World& world);

// The same walk, kept by one who walks every frame (the canvas drawer). It
// remembers what each component it met is (a canvas, a group, a rectangle,
// which graphic), so a later walk asks no type question of a component met
// at the same place in the walk before; a component is known again by its
// address and its instance id, which no later object shares. Anything that
// moves components to other places (added, removed, activated, reordered)
// only costs those places their type questions once.
class DrawOrderWalk {
public:
    const std::vector<DrawnGraphic>& graphics(const World& world);

    enum class Role : std::uint8_t { Other, Rect, Canvas, Group, Graphic };

private:
    struct Seen {
        const Component* component = nullptr;
        int instanceId = 0;
        Role role = Role::Other;
        GraphicKind kind = GraphicKind::Other;
    };
    struct CanvasRange {
        const Canvas* canvas;
        std::size_t begin, end;
    };
    struct Allowed {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    // `root` is the root canvas the object draws in, or null above it yet.
    void visit(const GameObject& object, const Canvas* root, Allowed allowed);
    const Seen& seen(const Component& component);

    std::vector<Seen> seen_;
    std::size_t cursor_ = 0;
    std::vector<CanvasRange> ranges_;
    struct GraphicHere {
        Graphic* graphic;
        GraphicKind kind;
    };
    static constexpr std::size_t noRange = static_cast<std::size_t>(-1);
    // One object's graphics and groups while it is visited.
    std::vector<GraphicHere> graphicsHere_;
    std::vector<const CanvasGroup*> groupsHere_;
    std::vector<DrawnGraphic> walked_;
    std::vector<DrawnGraphic> ordered_;
};

// Objects whose graphic takes the pointer at a screen point, topmost first:
// raycastTarget on and every canvas group above it blocking raycasts.
std::vector<GameObject*> raycastAll(const World& world, Vector2 screenPoint);
// The topmost of them, or null.
GameObject* raycast(const World& world, Vector2 screenPoint);

}  // namespace arbook::engine
