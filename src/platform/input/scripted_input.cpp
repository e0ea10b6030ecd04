/*
 * Gathers input from calls into a pending frame and hands it over whole at the next poll, so
 * everything queued between two polls arrives together, in call order within each kind.
 * Acceleration and orientation are kept apart because they are standing readings that a poll
 * doesn't use up.
 */
#include "platform/input/scripted_input.hpp"

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace arbook::engine {
namespace {

void checkButton(int button) {
    if (button < 0 || button > 2)
        throw std::invalid_argument("Mouse button " + std::to_string(button) + " is not 0, 1 or 2.");
}

// The axis with the largest magnitude decides, and ties go to y, then x: (0.7, -0.7, 0) reads
// Portrait.
DeviceOrientation orientationFromGravity(float x, float y, float z) {
    float ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
    if (ax == 0.0f && ay == 0.0f && az == 0.0f) return DeviceOrientation::Unknown;
    if (ay >= ax && ay >= az)
        return y < 0.0f ? DeviceOrientation::Portrait : DeviceOrientation::PortraitUpsideDown;
    if (ax >= az) return x < 0.0f ? DeviceOrientation::LandscapeLeft : DeviceOrientation::LandscapeRight;
    return z < 0.0f ? DeviceOrientation::FaceUp : DeviceOrientation::FaceDown;
}

}  // namespace

void ScriptedInput::mouseDown(int button, float x, float y) {
    checkButton(button);
    pending_.pointer.push_back({PointerEvent::Kind::Down, button, x, y});
}

void ScriptedInput::mouseUp(int button, float x, float y) {
    checkButton(button);
    pending_.pointer.push_back({PointerEvent::Kind::Up, button, x, y});
}

void ScriptedInput::mouseMove(float x, float y) {
    pending_.pointer.push_back({PointerEvent::Kind::Move, 0, x, y});
}

// Replaces what was set since the last poll, unlike scroll, which adds up: scroll(0, 1) twice
// gives 2.
void ScriptedInput::setAxes(float dx, float dy) {
    pending_.mouseDeltaX = dx;
    pending_.mouseDeltaY = dy;
}

void ScriptedInput::scroll(float dx, float dy) { pending_.scrollDelta += Vector2(dx, dy); }

void ScriptedInput::keyDown(KeyCode key) { pending_.keys.push_back({key, true}); }
void ScriptedInput::keyUp(KeyCode key) { pending_.keys.push_back({key, false}); }

void ScriptedInput::touch(int fingerId, TouchPhase phase, float x, float y, int tapCount) {
    pending_.touches.push_back({fingerId, phase, x, y, tapCount});
}

void ScriptedInput::setAcceleration(float x, float y, float z) {
    acceleration_ = Vector3(x, y, z);
    orientation_ = orientationFromGravity(x, y, z);
}

// Acceleration is left out, since it is reported at every poll whether or not it changed.
bool ScriptedInput::hasPending() const {
    return !pending_.pointer.empty() || !pending_.keys.empty() || !pending_.touches.empty() ||
           pending_.mouseDeltaX != 0.0f || pending_.mouseDeltaY != 0.0f || pending_.scrollDelta != Vector2();
}

void ScriptedInput::poll(InputFrame& frame) {
    // Swapping passes the events on without copying and takes back the caller's vectors for reuse.
    // The clear then keeps movement and scroll from being reported twice.
    std::swap(frame, pending_);
    pending_.clear();
    frame.acceleration = acceleration_;
    frame.deviceOrientation = orientation_;
}

}  // namespace arbook::engine
