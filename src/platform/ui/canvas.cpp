#include "platform/ui/canvas.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/ui/event_system.hpp"

namespace arbook::engine {

Canvas* Canvas::enclosing(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (auto* canvas = t->gameObject().getComponent<Canvas>()) return canvas;
    return nullptr;
}

bool Canvas::isRootCanvas() const {
    const Transform* parent = transform().parent();
    return !parent || !enclosing(parent->gameObject());
}

const Canvas& Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (auto* canvas = t->gameObject().getComponent<Canvas>()) root = canvas;
    return *root;
}

void Canvas::awake() {
    if (World* world = World::tryCurrent()) world->service<EventSystem>();
}

}  // namespace arbook::engine

ARBOOK_REGISTER(arbook::engine::Canvas, "arbook::engine::Canvas") {
    using arbook::engine::Canvas;
    t.component()
        .base<arbook::engine::Behaviour>()
        .property("sortingOrder", &Canvas::sortingOrder, &Canvas::setSortingOrder)
        .property("isRootCanvas", &Canvas::isRootCanvas);
}
