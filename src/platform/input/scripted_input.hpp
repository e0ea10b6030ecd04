#pragma once
// The headless input backend: session scripts and tests say what the user did
// between two frames, and the next beginFrame() sees all of it at once, in the
// order it was said.
#include "platform/input/input_backend.hpp"

namespace arbook::engine {

class ScriptedInput final : public InputBackend {
public:
    // Buttons are 0..2; others throw std::invalid_argument. Positions are
    // screen pixels, origin at the bottom left.
    void mouseDown(int button, float x, float y);
    void mouseUp(int button, float x, float y);
    void mouseMove(float x, float y);
    // The "Mouse X"/"Mouse Y" movement of the next frame only; a second call
    // before that frame replaces the first.
    void setAxes(float dx, float dy);
    // Wheel steps for the next frame (y up positive); calls before that frame
    // add up, as the notches of one quick turn do.
    void scroll(float dx, float dy);

    void keyDown(KeyCode key);
    void keyUp(KeyCode key);

    void touch(int fingerId, TouchPhase phase, float x, float y, int tapCount = 1);

    // Stays until changed. Also sets the device orientation from the axis
    // gravity pulls along most (zero reads Unknown); setDeviceOrientation()
    // overrides that until the next setAcceleration().
    void setAcceleration(float x, float y, float z);
    void setDeviceOrientation(DeviceOrientation orientation) { orientation_ = orientation; }

    // True when events are waiting for the next frame.
    bool hasPending() const;

    void poll(InputFrame& frame) override;

private:
    InputFrame pending_;
    Vector3 acceleration_;
    DeviceOrientation orientation_ = DeviceOrientation::Unknown;
};

}  // namespace arbook::engine
