/*
 * Finds canvases by walking up the transform parents and keeps a root canvas's rectangle matched
 * to the screen. Waking, enabling and late updates all go through fitToScreen(), which returns
 * early for a canvas it does not apply to. Registration makes the sorting order writable and the
 * root test read-only.
 */
#include "platform/ui/canvas.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/device/screen.hpp"
#include "platform/ui/event_system.hpp"
#include "platform/ui/rect_transform.hpp"

namespace arbook::engine {

Canvas* Canvas::enclosing(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (auto* canvas = t->gameObject().getComponent<Canvas>()) return canvas;
    return nullptr;
}

bool Canvas::isRootCanvas() const {
    const Transform* parent = transform().parent();
    // The search starts at the parent because enclosing() looks at the given object first and
    // would find this canvas.
    return !parent || !enclosing(parent->gameObject());
}

const Canvas& Canvas::rootCanvas() const {
    const Canvas* root = this;
    // The walk goes on past the first canvas it meets, so the last one kept is the outermost.
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (auto* canvas = t->gameObject().getComponent<Canvas>()) root = canvas;
    return *root;
}

void Canvas::fitToScreen() {
    RectTransform* rect = RectTransform::of(gameObject());
    const Screen* screen = Screen::current();
    if (!rect || !screen || !isRootCanvas()) return;
    const Vector2 size(static_cast<float>(screen->width()), static_cast<float>(screen->height()));
    rect->setSize(size);
    // The position is where the pivot sits: on an 800 by 600 screen a pivot of (0.5, 0.5) goes to
    // (400, 300), which leaves the bottom-left corner at the origin.
    const Vector2 pivotAt = Vector2::scale(rect->pivot(), size);
    const Vector3 now = transform().position();
    if (now.x != pivotAt.x || now.y != pivotAt.y)
        transform().setPosition(Vector3(pivotAt.x, pivotAt.y, now.z));
}

void Canvas::awake() {
    fitToScreen();
    if (World* world = World::tryCurrent()) world->service<EventSystem>();
}

void Canvas::onEnable() { fitToScreen(); }

void Canvas::lateUpdate() { fitToScreen(); }

}  // namespace arbook::engine

ARBOOK_REGISTER(arbook::engine::Canvas) {
    using arbook::engine::Canvas;
    t.component()
        .base<arbook::engine::Behaviour>()
        .property("sortingOrder", &Canvas::sortingOrder, &Canvas::setSortingOrder)
        .property("isRootCanvas", &Canvas::isRootCanvas);
}
