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
#include <optional>
#include <vector>

#include "platform/core/math/vector2.hpp"

namespace arbook::engine {

class Canvas;
class GameObject;
class Graphic;
class World;

struct DrawnGraphic {
    Graphic* graphic = nullptr;
    const Canvas* rootCanvas = nullptr;
    // The graphic's colour alpha times its canvas groups'.
    float alpha = 1.0f;
    // What its canvas groups allow.
    bool interactable = true;
    bool blocksRaycasts = true;
};

std::vector<DrawnGraphic> graphicsInDrawOrder(const World& world);

// Objects whose graphic takes the pointer at a screen point, topmost first:
// raycastTarget on and every canvas group above it blocking raycasts.
std::vector<GameObject*> raycastAll(const World& world, Vector2 screenPoint);
// The topmost of them, or null.
GameObject* raycast(const World& world, Vector2 screenPoint);

}  // namespace arbook::engine
