// The AR session's start moment, its started callbacks and the camera's focus.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ar/ar_camera.hpp"
#include "platform/ar/ar_controller.hpp"
#include "platform/ar/camera_device.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world.hpp"
#include "support/call_recorder.hpp"
#include "support/headless_fixture.hpp"

namespace arbook {
namespace {

using engine::ARController;
using engine::CameraDevice;
using testing::calls;
using testing::record;

// Registers in awake, as a scene's start-up behaviour does.
class StartupNote : public engine::Behaviour {
public:
    // The name is copied into the callback because the callback may run later than awake. The
    // frame it notes is the one it runs in, not the one it was registered in.
    void awake() override {
        const std::string name = gameObject().name();
        ARController::current().registerARStartedCallback(
            [name] { record(name + " started@" + std::to_string(engine::Time::frameCount())); });
    }
};

class ArControllerTest : public ::testing::Test,
                         public test::CapturedLog,
                         public test::Headless<engine::World> {
public:
    // The call list lives outside the fixture, so notes left by an earlier test would show up in
    // the exact comparisons below.
    ArControllerTest() { calls().clear(); }

    engine::World& world = host;
};

TEST_F(ArControllerTest, CallbacksFromAwakeRunInOrderAtTheArCamerasStart) {
    // The two notes stand on either side of the camera: First registers before the ARCamera
    // exists, Second after it. Both have to wait, since adding the components leaves hasStarted()
    // false and the start comes within frame().
    engine::GameObject::create("First").addComponent<StartupNote>();
    engine::GameObject::create("Camera").addComponent<engine::ARCamera>();
    engine::GameObject::create("Second").addComponent<StartupNote>();
    EXPECT_FALSE(ARController::current().hasStarted());
    frame();
    EXPECT_TRUE(ARController::current().hasStarted());
    EXPECT_EQ(calls(), (std::vector<std::string>{"First started@0", "Second started@0"}));

    // No frame() runs between this line and the check, so the callback has run inside
    // addComponent. The count still reads 0 because it has not moved on when frame() returns.
    engine::GameObject::create("Late").addComponent<StartupNote>();
    EXPECT_EQ(calls().back(), "Late started@0") << "after the start: at once";
    engine::GameObject::create("Camera2").addComponent<engine::ARCamera>();
    frame();
    EXPECT_EQ(calls().size(), 3u) << "the session starts once";
}

TEST_F(ArControllerTest, AFailingCallbackWritesOneLineAndTheRestRun) {
    auto& controller = ARController::current();
    // The throwing callback comes first, so the note "second" shows that the exception did not end
    // the run of callbacks.
    controller.registerARStartedCallback([] { throw std::runtime_error("no camera"); });
    controller.registerARStartedCallback([&] {
        record("second");
        // A callback added while start() is at work still runs within that call, as no frame
        // follows.
        controller.registerARStartedCallback([] { record("registered while starting"); });
    });
    controller.start();
    EXPECT_EQ(log.texts(),
              (std::vector<std::string>{"error: Exception in ARController.OnARStarted: no camera"}));
    EXPECT_EQ(calls(), (std::vector<std::string>{"second", "registered while starting"}));
}

TEST_F(ArControllerTest, FocusModeIsNormalAndTakesSettingsOnceTheSessionStarted) {
    auto& camera = CameraDevice::current();
    EXPECT_EQ(camera.focusMode(), CameraDevice::FocusMode::Normal);
    // Before the start the call returns false and the old mode stays, so a caller has to look at
    // the result.
    EXPECT_FALSE(camera.setFocusMode(CameraDevice::FocusMode::ContinuousAuto));
    EXPECT_EQ(camera.focusMode(), CameraDevice::FocusMode::Normal);
    ARController::current().start();
    for (auto mode : {CameraDevice::FocusMode::ContinuousAuto, CameraDevice::FocusMode::Macro,
                      CameraDevice::FocusMode::Infinity, CameraDevice::FocusMode::TriggerAuto,
                      CameraDevice::FocusMode::Normal}) {
        EXPECT_TRUE(camera.setFocusMode(mode));
        EXPECT_EQ(camera.focusMode(), mode);
    }
}

}  // namespace
}  // namespace arbook
