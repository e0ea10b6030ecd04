#include "app/ui_session_hooks.hpp"

#include "app/engine_host.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/event_system.hpp"
#include "platform/ui/rect_transform.hpp"

namespace arbook::runner {

namespace {

// Whether the object lies under a canvas that shows: every canvas at or
// above it enabled and the outermost one active.
bool onShownCanvas(const engine::GameObject& object) {
    const engine::Canvas* outermost = nullptr;
    for (const engine::Transform* t = &object.transform(); t; t = t->parent())
        if (const auto* canvas = t->gameObject().getComponent<engine::Canvas>()) {
            if (!canvas->enabled()) return false;
            outermost = canvas;
        }
    return outermost && outermost->gameObject().activeInHierarchy();
}

}  // namespace

void installUiSessionHooks(EngineHost& host) {
    host.hooks().screenCentre = [](const engine::GameObject& object) -> std::optional<engine::Vector2> {
        if (!onShownCanvas(object)) return std::nullopt;
        return engine::screenCentreOf(object);
    };
    host.world().service<engine::EventSystem>();
}

}  // namespace arbook::runner
