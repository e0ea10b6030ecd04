// The on-screen joystick follows the pointer from its centre, capped at full push.
#include "platform/ui/joystick.hpp"

#include <gtest/gtest.h>

#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"

namespace arbook::engine::joystick_test {
namespace {

// With a radius of 50 around (100, 100), a pointer at x 125 gives 25 / 50 = 0.5, and one at y 60
// gives -40 / 50 = -0.8. At x 300 the quotient is 4 and is capped at 1.
TEST(JoystickTest, PushIsTheOffsetOverTheRadiusCappedAndScaledPerAxis) {
    World world;
    GameObject& object = GameObject::create("Stick");
    object.transform().setPosition(Vector3(100.0f, 100.0f, 0.0f));
    Joystick& stick = object.addComponent<Joystick>();
    stick.radius = 50.0f;
    stick.axesScale = Vector2(2.0f, 1.0f);
    struct Case {
        Vector2 pointer;
        Vector2 value;
    };
    const Case cases[] = {
        {{125.0f, 100.0f}, {0.5f, 0.0f}}, {{100.0f, 60.0f}, {0.0f, -0.8f}}, {{300.0f, 100.0f}, {1.0f, 0.0f}}};
    PointerEventData data;
    for (const Case& c : cases) {
        data.position = c.pointer;
        stick.onDrag(data);
        EXPECT_NEAR(stick.value().x, c.value.x, 1e-6f);
        EXPECT_NEAR(stick.value().y, c.value.y, 1e-6f);
    }
    // Relies on the last case having left the value at (1, 0), which the axis scale (2, 1) turns
    // into (2, 0).
    EXPECT_EQ(stick.ScaledValue(), Vector2(2.0f, 0.0f));
    stick.onPointerUp(data);
    EXPECT_EQ(stick.value(), Vector2(0.0f, 0.0f));
}

}  // namespace
}  // namespace arbook::engine::joystick_test
