/*
 * Checks that SceneOrientation turns the screen as soon as its scene is made, but sets the camera
 * focus only once the tracker has started, and only once. Each test builds a small camera scene in
 * a fresh host and steps it frame by frame.
 */
#include "ar/SceneOrientation.hpp"

#include <gtest/gtest.h>

#include "app/engine_host.hpp"
#include "platform/ar/ar_camera.hpp"
#include "platform/ar/ar_controller.hpp"
#include "platform/ar/camera_device.hpp"
#include "platform/core/game_object.hpp"

namespace arbook {
namespace {

using engine::CameraDevice;
using engine::GameObject;
using engine::ScreenOrientation;

// A camera scene made in one batch, as a scene load makes it.
void makeCameraScene(runner::EngineHost& host, bool withChildTargets) {
    // The orientation is assigned after addComponent has returned, so the batch stays open until
    // the field holds its final value.
    host.world().beginBatch();
    if (withChildTargets) GameObject::create("ChildTargets");
    GameObject& camera = GameObject::create("ARCamera");
    camera.addComponent<engine::ARCamera>();
    camera.addComponent<SceneOrientation>().orientation = ScreenOrientation::LandscapeLeft;
    host.world().endBatch();
}

TEST(SceneOrientationTest, ForcesTheOrientationAtOnceAndFocusesOnceTheTrackerStarts) {
    // An object named "ChildTargets" must be gone after the first frame, and a scene without one
    // must work just as well.
    for (bool withChildTargets : {true, false}) {
        SCOPED_TRACE(withChildTargets);
        runner::EngineHost host;
        makeCameraScene(host, withChildTargets);
        EXPECT_EQ(host.screen().orientation(), ScreenOrientation::LandscapeLeft);
        EXPECT_EQ(CameraDevice::current().focusMode(), CameraDevice::FocusMode::Normal)
            << "the tracker's default";
        EXPECT_FALSE(engine::ARController::current().hasStarted());
        host.step(1.0 / 60);  // the AR camera starts the tracker
        EXPECT_TRUE(engine::ARController::current().hasStarted());
        EXPECT_EQ(CameraDevice::current().focusMode(), CameraDevice::FocusMode::ContinuousAuto);
        EXPECT_EQ(GameObject::find("ChildTargets"), nullptr);
    }
}

TEST(SceneOrientationTest, FocusIsSetOnceAndNotAgainLater) {
    runner::EngineHost host;
    makeCameraScene(host, true);
    host.step(1.0 / 60);
    // Macro is neither the default nor the mode the component sets, so a second focus call after
    // the resume would show.
    CameraDevice::current().setFocusMode(CameraDevice::FocusMode::Macro);
    host.application().setPaused(true);
    host.step(1.0 / 60);
    host.application().setPaused(false);
    host.step(1.0 / 60);
    EXPECT_EQ(CameraDevice::current().focusMode(), CameraDevice::FocusMode::Macro);
}

}  // namespace
}  // namespace arbook
