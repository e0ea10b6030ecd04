/*
 * Does its one-time scene set-up on awake, leaving the focus change to a callback because the
 * camera is to be switched only after the tracker starts.
 */
#include "ar/SceneOrientation.hpp"

#include "platform/ar/ar_controller.hpp"
#include "platform/ar/camera_device.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/reflection.hpp"

namespace arbook {

using namespace engine;

void SceneOrientation::awake() {
    if (Screen* screen = Screen::current()) screen->setOrientation(orientation);
    // A scene without such an object is left as it is.
    if (GameObject* childTargets = GameObject::find("ChildTargets")) Object::destroy(childTargets);
    // Needs nothing of this component: it may run after the scene is gone.
    ARController::current().registerARStartedCallback(
        [] { CameraDevice::current().setFocusMode(CameraDevice::FocusMode::ContinuousAuto); });
}

}  // namespace arbook

ARBOOK_REGISTER(arbook::SceneOrientation) {
    t.component().base<arbook::engine::Behaviour>().field("orientation",
                                                          &arbook::SceneOrientation::orientation);
}
