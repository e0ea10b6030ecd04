// The free-look rig: the variant chosen by device kind, how the frame's turn
// and move are applied, and the camera cycle.
#include "cameras/CamController.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "cameras/camera_fixture.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/transform.hpp"
#include "platform/render/camera.hpp"

namespace arbook::cameras_test {
namespace {

using engine::Camera;
using engine::DeviceKind;
using engine::GameObject;
using engine::KeyCode;
using engine::TouchPhase;
using engine::Vector3;

// Builds rigs on a headless host whose two input assets have round speeds. With quarter-second
// frames the desktop asset moves 4 * 0.25 = 1 unit a frame and turns 10 degrees per unit of mouse
// axis, while the touch asset flies 8 * 0.25 = 2 units a frame.
class CamControllerTest : public ::testing::Test {
protected:
    // A rig with the main camera and `portals` portal cameras; every camera
    // starts enabled unless listed in `startDisabled`.
    CamController& makeRig(int portals, std::vector<int> startDisabled = {}) {
        host.world().beginBatch();
        GameObject& rigObject = GameObject::create("Rig");
        CamController& rig = rigObject.addComponent<CamController>();
        // The loop runs portals + 1 times: index 0 is the main camera and the rest are portals in
        // order. The same numbering serves startDisabled and, for a single rig, cameraIndex() and
        // enabledFlags().
        for (int i = 0; i <= portals; ++i) {
            GameObject& cameraObject = GameObject::create(i == 0 ? "Main" : "Portal");
            Camera& camera = cameraObject.addComponent<Camera>();
            for (int index : startDisabled)
                if (index == i) camera.setEnabled(false);
            // The list is not cleared between calls, so a second rig's cameras follow those of the
            // first.
            cameras.push_back(&camera);
            if (i == 0)
                rig.MainCamera = &camera;
            else
                rig.PortalCameras.emplace_back(&camera);
        }
        rig.DesktopCamera = desktop.get();
        rig.MobileCamera = mobile.get();
        host.world().endBatch();
        return rig;
    }
    std::vector<bool> enabledFlags() const {
        std::vector<bool> flags;
        for (Camera* camera : cameras) flags.push_back(camera->enabled());
        return flags;
    }
    // The second frame lets the key come up, so that the next call is a new key press and not a
    // held key.
    void pressC() {
        host.scriptedInput().keyDown(KeyCode::C);
        host.step(kFrame);
        host.scriptedInput().keyUp(KeyCode::C);
        host.step(kFrame);
    }

    runner::EngineHost host;
    std::shared_ptr<DesktopCamera> desktop = makeAsset<DesktopCamera>(4.0f, 10.0f);
    std::shared_ptr<MobileCamera> mobile = makeAsset<MobileCamera>(8.0f, 0.5f);
    std::vector<Camera*> cameras;
};

TEST_F(CamControllerTest, CyclesMainThenPortalsInOrderAndWrapsTouchingOnlyTheTwoCameras) {
    host.application().setDeviceKind(DeviceKind::Desktop);
    CamController& rig = makeRig(2, {2});  // main and portal 1 start enabled
    host.step(kFrame);
    ASSERT_EQ(rig.allCameras().size(), 3u);
    // The first frame leaves the flags as they were set up: portal 1 stays enabled although the
    // main camera is the current one.
    EXPECT_EQ(enabledFlags(), (std::vector<bool>{true, true, false}));
    pressC();
    EXPECT_EQ(rig.cameraIndex(), 1);
    EXPECT_EQ(enabledFlags(), (std::vector<bool>{false, true, false}));
    pressC();
    EXPECT_EQ(rig.cameraIndex(), 2);
    EXPECT_EQ(enabledFlags(), (std::vector<bool>{false, false, true}));
    // From index 2 the cycle wraps to 0, switching off the last portal and switching the main
    // camera back on.
    pressC();
    EXPECT_EQ(rig.cameraIndex(), 0);
    EXPECT_EQ(enabledFlags(), (std::vector<bool>{true, false, false}));
    for (Camera* camera : cameras) EXPECT_TRUE(camera->gameObject().activeSelf()) << "objects stay active";
}

// With a single camera, the one being left and the one being entered are the same. Switching off
// must therefore come before switching on, or the rig would end with no enabled camera.
TEST_F(CamControllerTest, WithoutPortalCamerasACycleReEnablesTheMainCamera) {
    host.application().setDeviceKind(DeviceKind::Desktop);
    CamController& rig = makeRig(0);
    host.step(kFrame);
    pressC();
    EXPECT_EQ(rig.cameraIndex(), 0);
    EXPECT_TRUE(cameras[0]->enabled());
}

TEST_F(CamControllerTest, AThreeFingerTapCyclesOnAHandheld) {
    host.application().setDeviceKind(DeviceKind::Handheld);
    CamController& rig = makeRig(1);
    host.step(kFrame);
    for (int finger = 0; finger < 3; ++finger)
        host.scriptedInput().touch(finger, TouchPhase::Began, 100.0f * static_cast<float>(finger + 1), 300);
    host.step(kFrame);
    // With two cameras a second cycle would wrap back to 0, so the index staying at 1 after the
    // key press below shows that the key did nothing.
    EXPECT_EQ(rig.cameraIndex(), 1);
    host.scriptedInput().keyDown(KeyCode::C);
    host.step(kFrame);
    EXPECT_EQ(rig.cameraIndex(), 1) << "a handheld ignores the keyboard";
}

TEST_F(CamControllerTest, OtherDevicesNeverMoveTurnOrCycle) {
    CamController& rig = makeRig(1);
    rig.DesktopCamera.reset();  // no input asset is asked: none is needed
    rig.MobileCamera.reset();
    // The capture starts before the first frame, so the empty log at the end shows that neither
    // device kind touched the missing assets.
    engine::LogCapture log;
    for (DeviceKind kind : {DeviceKind::Console, DeviceKind::Unknown}) {
        SCOPED_TRACE(static_cast<int>(kind));
        host.application().setDeviceKind(kind);
        // Every kind of input is sent at once: on a desktop these would cycle, move and turn the
        // rig, and on a handheld the three touches would cycle it.
        host.scriptedInput().keyDown(KeyCode::C);
        host.scriptedInput().keyDown(KeyCode::W);
        host.scriptedInput().mouseDown(1, 0, 0);
        host.scriptedInput().setAxes(5, 5);
        for (int finger = 0; finger < 3; ++finger)
            host.scriptedInput().touch(finger, TouchPhase::Began, 10, 10);
        host.step(kFrame);
        expectNear(rig.transform().position(), Vector3::zero());
        expectSameRotation(rig.transform().rotation(), engine::Quaternion::identity());
        EXPECT_EQ(rig.cameraIndex(), 0);
        EXPECT_EQ(enabledFlags(), (std::vector<bool>{true, true}));
        // Everything is lifted and one more frame runs, so the second device kind gets fresh key
        // presses and touches instead of held ones.
        host.scriptedInput().keyUp(KeyCode::C);
        host.scriptedInput().keyUp(KeyCode::W);
        host.scriptedInput().mouseUp(1, 0, 0);
        for (int finger = 0; finger < 3; ++finger)
            host.scriptedInput().touch(finger, TouchPhase::Ended, 10, 10);
        host.step(kFrame);
    }
    EXPECT_TRUE(log.texts().empty());
}

TEST_F(CamControllerTest, MovesInWorldSpaceTurnsOnTheOutsideAndRecordsThePreviousPosition) {
    host.application().setDeviceKind(DeviceKind::Desktop);
    CamController& rig = makeRig(0);
    // The rig sits under a parent turned a quarter left, its own local turn a
    // quarter right: the world pose looks along +z.
    GameObject& parent = GameObject::create("Parent");
    // The two quarter turns cancel in world space but not in local space, so the test can tell
    // them apart. A move of (0, 0, 1) applied in the parent's space would end at (0, 2, 3) instead
    // of (1, 2, 4).
    parent.transform().setRotation(turn(-90, Vector3::up()));
    rig.transform().setParent(&parent.transform());
    rig.transform().setLocalRotation(turn(90, Vector3::up()));
    rig.transform().setPosition({1, 2, 3});
    host.step(kFrame);

    host.scriptedInput().keyDown(KeyCode::W);
    host.step(kFrame);
    expectNear(rig.PreviousPosition(), {1, 2, 3});
    expectNear(rig.transform().position(), {1, 2, 4});  // one unit along the rig's world forward

    host.scriptedInput().keyUp(KeyCode::W);
    host.scriptedInput().mouseDown(1, 0, 0);
    host.scriptedInput().setAxes(0, 3);  // tilt up 30 degrees about the rig's right
    host.step(kFrame);
    // The previous position is recorded on a frame without a move as well, so it catches up with
    // the current one.
    expectNear(rig.PreviousPosition(), {1, 2, 4});
    // The tilt multiplies the local rotation from the left. Applying it to the world rotation
    // instead would give the two factors in the opposite order under this parent.
    expectSameRotation(rig.transform().localRotation(),
                       turn(-30, Vector3::right()) * turn(90, Vector3::up()));
}

TEST_F(CamControllerTest, RigsSharingTheTouchAssetShareFlyMode) {
    host.application().setDeviceKind(DeviceKind::Handheld);
    CamController& first = makeRig(0);
    CamController& second = makeRig(0);
    host.step(kFrame);
    // The last argument is the tap count; two makes this the second tap of a double tap, which
    // starts fly mode.
    host.scriptedInput().touch(0, TouchPhase::Began, 500, 500, 2);
    host.step(kFrame);
    // The first rig latched fly mode; the second, reading the same asset, flies too.
    expectNear(first.transform().position(), {0, 0, 2});
    expectNear(second.transform().position(), {0, 0, 2});
    // The fly-mode flag is read from the asset and not from a rig, which is why it is common to
    // both.
    EXPECT_TRUE(mobile->moving());
}

TEST_F(CamControllerTest, AMissingInputAssetEndsTheFrameWithTheEngineError) {
    host.application().setDeviceKind(DeviceKind::Desktop);
    CamController& rig = makeRig(0);
    // The asset is dropped after the rig is built but before its first frame, so the error comes
    // from Update. It ends up in the log, and the host's step still returns to the test.
    rig.DesktopCamera.reset();
    engine::LogCapture log;
    host.step(kFrame);
    EXPECT_TRUE(log.contains("error: MissingReferenceError in CamController.Update"))
        << testing::PrintToString(log.texts());
}

}  // namespace
}  // namespace arbook::cameras_test
