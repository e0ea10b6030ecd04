#pragma once
// A world with scripted pointer input and a screen, the way the runner sets
// one up: the input hook comes first, so the event system (made when the
// first canvas wakes) reads each frame's input. Elements are built in
// screen pixels under a canvas without a rectangle, so anchoredPosition is
// the pixel position of the pivot.
#include <string>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/device/screen.hpp"
#include "platform/input/input.hpp"
#include "platform/input/scripted_input.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/pointer_events.hpp"
#include "platform/ui/rect_transform.hpp"
#include "support/call_recorder.hpp"

namespace arbook::testing {

class UiFixture {
public:
    UiFixture() {
        calls().clear();
        world.addHook(engine::FrameStep::Input, [this] { input.beginFrame(script, 1.0f / 60.0f); });
    }

    // A root canvas object (no rectangle of its own).
    engine::GameObject& canvas(const std::string& name = "Canvas") {
        auto& object = engine::GameObject::create(name);
        object.addComponent<engine::Canvas>();
        return object;
    }

    // An element whose pivot (the centre) sits at `centre`, `size` pixels large,
    // with an Image as its hit target unless `hittable` is false.
    engine::GameObject& element(const std::string& name, engine::GameObject& parent, engine::Vector2 centre,
                                engine::Vector2 size, bool hittable = true) {
        auto& object = engine::GameObject::create(name);
        object.transform().setParent(&parent.transform(), false);
        auto& rect = object.addComponent<engine::RectTransform>();
        rect.setSizeDelta(size);
        placeCentre(rect, centre);
        if (hittable) object.addComponent<engine::Image>();
        return object;
    }

    // Puts the pivot of `rect` at a screen point, whatever its parent.
    static void placeCentre(engine::RectTransform& rect, engine::Vector2 screenPoint) {
        const engine::Transform* parent = rect.transform().parent();
        const engine::Vector3 local =
            parent ? parent->inverseTransformPoint({screenPoint.x, screenPoint.y, 0.0f})
                   : engine::Vector3(screenPoint.x, screenPoint.y, 0.0f);
        rect.setLocalPivotPosition({local.x, local.y});
    }

    void frame(int count = 1) {
        for (int i = 0; i < count; ++i) world.step(1.0 / 60.0);
    }
    void down(float x, float y) {
        script.mouseDown(0, x, y);
        frame();
    }
    void move(float x, float y) {
        script.mouseMove(x, y);
        frame();
    }
    void up(float x, float y) {
        script.mouseUp(0, x, y);
        frame();
    }
    void tap(float x, float y) {
        down(x, y);
        up(x, y);
    }
    // Press at (x1, y1), move there over `steps` frames, release.
    void drag(float x1, float y1, float x2, float y2, int steps) {
        down(x1, y1);
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            move(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
        }
        up(x2, y2);
    }

    engine::ScriptedInput script;
    engine::Input input;
    engine::InputScope inputScope{input};
    engine::Screen screen;
    engine::ScreenScope screenScope{screen};
    engine::World world;
};

// Records every pointer event it receives as "<object>.<event>".
class PressProbe : public engine::Behaviour,
                   public engine::PointerDownHandler,
                   public engine::PointerUpHandler,
                   public engine::PointerClickHandler {
public:
    void onPointerDown(engine::PointerEventData&) override { note("Down"); }
    void onPointerUp(engine::PointerEventData&) override { note("Up"); }
    void onPointerClick(engine::PointerEventData& data) override {
        note("Click");
        lastClickCount = data.clickCount;
    }
    int lastClickCount = 0;

private:
    void note(const char* event) { record(gameObject().name() + "." + event); }
};

class DragProbe : public engine::Behaviour,
                  public engine::InitializePotentialDragHandler,
                  public engine::BeginDragHandler,
                  public engine::DragHandler,
                  public engine::EndDragHandler {
public:
    void onInitializePotentialDrag(engine::PointerEventData&) override { note("InitDrag"); }
    void onBeginDrag(engine::PointerEventData&) override { note("BeginDrag"); }
    void onDrag(engine::PointerEventData&) override { note("Drag"); }
    void onEndDrag(engine::PointerEventData&) override { note("EndDrag"); }

private:
    void note(const char* event) { record(gameObject().name() + "." + event); }
};

}  // namespace arbook::testing
