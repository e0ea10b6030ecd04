/*
 * Runs callbacks once the AR session starts and keeps focus changes back until then. The
 * controller and the camera device are separate world services, and the device reads the
 * controller's started flag through its own world.
 */
#include "platform/ar/ar_controller.hpp"

#include "platform/ar/camera_device.hpp"
#include "platform/core/call_boundary.hpp"

namespace arbook::engine {

namespace {
void runStarted(const std::function<void()>& callback) {
    guardedCall("ARController", "OnARStarted", "", [&] { callback(); });
}
}  // namespace

ARController& ARController::current() { return World::current().service<ARController>(); }

void ARController::registerARStartedCallback(std::function<void()> callback) {
    // An empty function is dropped here, as calling one would throw.
    if (!callback) return;
    if (started_)
        runStarted(callback);
    else
        waiting_.push_back(std::move(callback));
}

void ARController::start() {
    if (started_) return;
    // Set before any callback runs, so a callback that calls start() again returns at once.
    started_ = true;
    // Callbacks registered from here on run at once.
    const auto waiting = std::move(waiting_);
    waiting_.clear();
    for (const auto& callback : waiting) runStarted(callback);
}

CameraDevice& CameraDevice::current() { return World::current().service<CameraDevice>(); }

bool CameraDevice::setFocusMode(FocusMode mode) {
    const ARController* controller = world_.findService<ARController>();
    // No controller counts the same as one that has not started.
    if (!controller || !controller->hasStarted()) return false;
    focusMode_ = mode;
    return true;
}

}  // namespace arbook::engine
