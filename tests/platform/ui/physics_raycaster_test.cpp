// Pointer events on 3D objects: a camera's PhysicsRaycaster lets a tap reach
// the object whose collider it hits first, under any UI element there.
#include "platform/ui/physics_raycaster.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/collider.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/event_system.hpp"
#include "platform/ui/ui_fixture.hpp"

namespace arbook {
namespace {

using engine::GameObject;
using engine::Vector3;
using testing::calls;
using testing::PressProbe;
using Calls = std::vector<std::string>;

// A camera 10 units in front of the origin, looking at it; a near and a far
// box on its line of sight, and one off to the side.
class PhysicsRaycasterTest : public ::testing::Test, public testing::UiFixture {
protected:
    PhysicsRaycasterTest() {
        screen.setSize(1000, 1000);
        GameObject& camera = GameObject::create("Camera");
        camera.transform().setPosition({0, 0, -10});
        camera.addComponent<engine::Camera>();
        raycaster = &camera.addComponent<engine::PhysicsRaycaster>();
        box("Near", {0, 0, 0});
        box("Far", {0, 0, 5});
        box("Aside", {3, 0, 0});
        frame();
    }
    GameObject& box(const char* name, Vector3 at) {
        GameObject& object = GameObject::create(name);
        object.transform().setPosition(at);
        object.addComponent<engine::BoxCollider>();
        object.addComponent<PressProbe>();
        return object;
    }
    engine::PhysicsRaycaster* raycaster = nullptr;
};

TEST_F(PhysicsRaycasterTest, ATapReachesTheNearestColliderLikeAnElement) {
    struct Case {
        const char* name;
        float x, y;
        Calls expected;
    };
    // 3 units aside at 10 units away, with a 60-degree view over 1000 pixels.
    const float aside = 500.0f + 500.0f * 3.0f / (10.0f * std::tan(30.0f * 3.14159265f / 180.0f));
    const Case cases[] = {
        {"the near box hides the far one", 500, 500, {"Near.Down", "Near.Up", "Near.Click"}},
        {"the box to the side", aside, 500, {"Aside.Down", "Aside.Up", "Aside.Click"}},
        {"empty space", 500, 900, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls().clear();
        tap(c.x, c.y);
        EXPECT_EQ(calls(), c.expected);
    }
    EXPECT_EQ(engine::EventSystem::current().raycastAll({500, 500}).size(), 1u) << "one hit per raycaster";
}

TEST_F(PhysicsRaycasterTest, AnElementOnScreenIsOnTopAndADisabledRaycasterSeesNothing) {
    // The near box covers about 43 pixels around the centre; the button 20.
    element("Button", canvas(), {500, 500}, {40, 40}).addComponent<PressProbe>();
    frame();
    tap(500, 500);
    tap(530, 530);
    EXPECT_EQ(calls(),
              (Calls{"Button.Down", "Button.Up", "Button.Click", "Near.Down", "Near.Up", "Near.Click"}));
    calls().clear();
    raycaster->setEnabled(false);
    tap(530, 530);
    EXPECT_EQ(calls(), Calls{});
}

}  // namespace
}  // namespace arbook
