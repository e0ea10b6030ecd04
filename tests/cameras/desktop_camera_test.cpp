// Mouse-and-keyboard input of the free-look rig: which key wins, how the
// mouse turns the view, and when C asks for the next camera.
#include "cameras/DesktopCamera.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "cameras/camera_fixture.hpp"

namespace arbook::cameras_test {
namespace {

using engine::KeyCode;
using engine::Vector3;

// A rig turned a quarter right: its right is world -z, its forward world +x,
// so a mix-up of rig and world axes shows.
const Vector3 kRight(0, 0, -1);
const Vector3 kUp(0, 1, 0);
const Vector3 kForward(1, 0, 0);

// Holds one input asset and asks it directly for the frame's change, with no rig or camera object
// involved. The caller supplies the rig's axes, while keys, mouse and frame time come from the
// host's latest step.
class DesktopCameraTest : public ::testing::Test {
protected:
    void holdKeys(const std::vector<KeyCode>& keys) {
        // All keys go down before the single step, so the asset sees them together in one frame.
        for (KeyCode key : keys) host.scriptedInput().keyDown(key);
        host.step(kFrame);
    }
    CameraDelta next() { return camera->CalculateNextTransform(kRight, kUp, kForward); }

    runner::EngineHost host;
    std::shared_ptr<DesktopCamera> camera = makeAsset<DesktopCamera>(4.0f, 10.0f);  // 1 unit a frame
};

TEST_F(DesktopCameraTest, TheLastHeldKeyOfWSADEQWins) {
    struct Case {
        std::vector<KeyCode> held;
        Vector3 expected;
    };
    // Later letters in W, S, A, D, E, Q replace earlier ones and moves are not added up: W, A and
    // E together give one unit up, with no forward or left part. Opposite keys do not cancel
    // either, so W with S goes back.
    const Case cases[] = {
        {{}, {0, 0, 0}},
        {{KeyCode::W}, kForward},
        {{KeyCode::S}, -kForward},
        {{KeyCode::A}, -kRight},
        {{KeyCode::D}, kRight},
        {{KeyCode::E}, {0, 1, 0}},
        {{KeyCode::Q}, {0, -1, 0}},
        {{KeyCode::W, KeyCode::D}, kRight},
        {{KeyCode::D, KeyCode::W}, kRight},  // the order of pressing does not matter
        {{KeyCode::W, KeyCode::S}, -kForward},
        {{KeyCode::W, KeyCode::A, KeyCode::E}, {0, 1, 0}},
        {{KeyCode::E, KeyCode::Q}, {0, -1, 0}},
        {{KeyCode::W, KeyCode::S, KeyCode::A, KeyCode::D, KeyCode::E, KeyCode::Q}, {0, -1, 0}},
        {{KeyCode::X, KeyCode::Space}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.held.size()) + " keys, first " +
                     (c.held.empty() ? "none" : std::string(engine::keyName(c.held.front()))));
        holdKeys(c.held);
        CameraDelta delta = next();
        expectNear(delta.translation, c.expected);
        expectSameRotation(delta.rotation, engine::Quaternion::identity());
        // Releasing the keys and running a frame keeps one case's keys out of the next.
        for (KeyCode key : c.held) host.scriptedInput().keyUp(key);
        host.step(kFrame);
    }
}

TEST_F(DesktopCameraTest, MovesScaleWithSpeedAndFrameTime) {
    camera->Camera.MoveSpeed = 3.0f;
    host.scriptedInput().keyDown(KeyCode::W);
    // A move is speed times the length of the last step: 3 * 0.1 = 0.3 units along forward.
    host.step(0.1);
    expectNear(next().translation, kForward * 0.3f);
}

TEST_F(DesktopCameraTest, TheMouseTurnsTheViewOnlyWithTheRightButtonHeld) {
    struct Case {
        const char* what;
        bool rightHeld;
        float x, y;
        engine::Quaternion expected;
    };
    // Angles are the axis value times LookSpeed, without frame time: 1.5 * 10 = 15 degrees, even
    // though the frame lasts a quarter second. Tilting up is a negative angle about the rig's
    // right. In a quaternion product the right factor acts first, so the combined case tilts
    // before it turns.
    const Case cases[] = {
        {"right: turns right about world up", true, 1.5f, 0, turn(15, Vector3::up())},
        {"left", true, -2, 0, turn(-20, Vector3::up())},
        {"up: tilts up about the rig's right", true, 0, 1, turn(-10, kRight)},
        {"down", true, 0, -0.5f, turn(5, kRight)},
        {"both: the tilt first, then the turn", true, 1, 1, turn(10, Vector3::up()) * turn(-10, kRight)},
        {"no movement", true, 0, 0, engine::Quaternion::identity()},
        {"without the right button", false, 3, 2, engine::Quaternion::identity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.rightHeld) host.scriptedInput().mouseDown(1, 10, 10);
        host.scriptedInput().setAxes(c.x, c.y);
        host.step(kFrame);
        CameraDelta delta = next();
        expectSameRotation(delta.rotation, c.expected);
        expectNear(delta.translation, Vector3::zero());
        // The button comes up before the next case, so the last row really runs without it.
        if (c.rightHeld) host.scriptedInput().mouseUp(1, 10, 10);
        host.step(kFrame);
    }
    // The left button is not the look button.
    host.scriptedInput().mouseDown(0, 10, 10);
    host.scriptedInput().setAxes(2, 2);
    host.step(kFrame);
    expectNoChange(next());
}

// Checks the direction with plain vectors, without building the expected value from turn(): 9 * 10
// = 90 degrees carries (1, 0, 0) onto (0, 0, -1).
TEST_F(DesktopCameraTest, MovingTheMouseRightTurnsForwardTowardsRight) {
    host.scriptedInput().mouseDown(1, 0, 0);
    host.scriptedInput().setAxes(9, 0);  // 90 degrees
    host.step(kFrame);
    SCOPED_TRACE("forward turns onto the rig's right");
    expectNear(next().rotation * kForward, kRight);
}

TEST_F(DesktopCameraTest, CycleCameraOnlyOnTheFrameCGoesDown) {
    EXPECT_FALSE(camera->CycleCamera());
    host.scriptedInput().keyDown(KeyCode::C);
    host.step(kFrame);
    EXPECT_TRUE(camera->CycleCamera());
    // This frame sends no new input, so C is still held. Without the once-per-press rule, holding
    // the key would run through the cameras frame after frame.
    host.step(kFrame);
    EXPECT_FALSE(camera->CycleCamera()) << "held, not going down";
    host.scriptedInput().keyUp(KeyCode::C);
    host.step(kFrame);
    EXPECT_FALSE(camera->CycleCamera());
}

}  // namespace
}  // namespace arbook::cameras_test
