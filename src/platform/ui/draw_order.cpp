#include "platform/ui/draw_order.hpp"

#include <algorithm>

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_transform.hpp"

namespace arbook::engine {

namespace {

struct CanvasBatch {
    const Canvas* canvas;
    std::vector<DrawnGraphic> graphics;
};

class Collector {
public:
    static constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::vector<CanvasBatch> batches;

    // `batch` is the root canvas the object draws in, or none above it yet.
    void visit(const GameObject& object, std::size_t batch, CanvasGroup::State groups) {
        if (!object.activeInHierarchy()) return;
        if (const Canvas* canvas = object.getComponent<Canvas>()) {
            if (!canvas->enabled()) return;
            if (batch == none) {
                batch = batches.size();
                batches.push_back(CanvasBatch{canvas, {}});
            }
        }
        groups = CanvasGroup::apply(object, groups);
        if (batch != none)
            for (const auto& component : object.components()) {
                auto* graphic = dynamic_cast<Graphic*>(component.get());
                if (!graphic || !graphic->enabled() || !graphic->rectTransform()) continue;
                batches[batch].graphics.push_back(DrawnGraphic{graphic, batches[batch].canvas,
                                                               graphic->alpha() * groups.alpha,
                                                               groups.interactable, groups.blocksRaycasts});
            }
        for (const Transform* child : object.transform().children())
            visit(child->gameObject(), batch, groups);
    }
};

}  // namespace

std::vector<DrawnGraphic> graphicsInDrawOrder(const World& world) {
    Collector collector;
    for (const auto& scene : world.scenes())
        for (const GameObject* root : scene->rootObjects()) collector.visit(*root, Collector::none, {});
    std::stable_sort(collector.batches.begin(), collector.batches.end(),
                     [](const CanvasBatch& a, const CanvasBatch& b) {
                         return a.canvas->sortingOrder() < b.canvas->sortingOrder();
                     });
    std::vector<DrawnGraphic> out;
    for (auto& batch : collector.batches) out.insert(out.end(), batch.graphics.begin(), batch.graphics.end());
    return out;
}

namespace {

std::vector<GameObject*> hitsAt(const World& world, Vector2 screenPoint, bool topmostOnly) {
    std::vector<GameObject*> hits;
    const auto drawn = graphicsInDrawOrder(world);
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        if (!it->blocksRaycasts || !it->graphic->raycastTarget()) continue;
        if (!it->graphic->rectTransform()->contains(screenPoint)) continue;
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
