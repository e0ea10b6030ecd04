#pragma once
// The input state behaviours read. The engine calls beginFrame() once at the
// start of every frame; the state then holds still for the whole frame, every
// fixed step of it included, so two reads in one frame always agree.
//
// "Went down" and "went up" are true for the one frame in which the change
// arrived. A press and a release that arrive in the same frame show as both
// down and up in that frame, with the button not held; scripts that want a
// held frame in between leave a frame between the two.
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/current.hpp"
#include "platform/core/math/vector2.hpp"
#include "platform/core/math/vector3.hpp"
#include "platform/input/input_backend.hpp"

namespace arbook::engine {

struct Touch {
    int fingerId = 0;
    Vector2 position;        // screen pixels, origin at the bottom left
    Vector2 deltaPosition;   // since the previous frame
    float deltaTime = 0.0f;  // seconds since the touch last began or moved
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

class Input {
public:
    Input() = default;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // The instance made current by the innermost live InputScope, or null.
    static Input* current();

    // Takes this frame's events from the backend. `deltaTime` is the frame's
    // time step; it only feeds Touch::deltaTime.
    void beginFrame(InputBackend& backend, float deltaTime = 0.0f);

    // Buttons 0 (primary), 1 (secondary) and 2 (middle). Buttons 3 to 6 exist
    // on some mice and always read false here; other numbers throw
    // std::invalid_argument.
    bool getMouseButtonDown(int button) const;
    bool getMouseButton(int button) const;
    bool getMouseButtonUp(int button) const;
    // Screen pixels, origin at the bottom left, z = 0.
    Vector3 mousePosition() const { return mousePosition_; }

    // This frame's mouse wheel in steps: y up (away from the user) positive,
    // x to the right positive. The "Mouse ScrollWheel" axis reads its y.
    Vector2 mouseScrollDelta() const { return mouseScrollDelta_; }

    // "Mouse X", "Mouse Y": this frame's mouse movement exactly as the backend
    // reported it. "Mouse ScrollWheel": mouseScrollDelta().y. "Horizontal" (A/D, left/right arrows) and
    // "Vertical" (S/W, down/up arrows): -1, 0 or 1 from the keys held, with no smoothing. Other names throw
    // std::invalid_argument("Input Axis NAME is not setup.").
    float getAxis(std::string_view name) const;
    float getAxisRaw(std::string_view name) const { return getAxis(name); }

    bool getKeyDown(KeyCode key) const;
    bool getKey(KeyCode key) const;
    bool getKeyUp(KeyCode key) const;
    // Any key or mouse button went down this frame / is held.
    bool anyKeyDown() const;
    bool anyKey() const;

    // Touches in the order they began. One that ended or was cancelled is
    // reported in that frame and gone from the next.
    int touchCount() const { return static_cast<int>(tracked_.size()); }
    // Throws std::out_of_range for an index outside 0..touchCount()-1.
    Touch getTouch(int index) const;

    // When on (the default) the first finger down drives mouse button 0 and
    // the mouse position until it lifts, as on a phone; later fingers don't.
    bool simulateMouseWithTouches() const { return simulateMouseWithTouches_; }
    void setSimulateMouseWithTouches(bool on) { simulateMouseWithTouches_ = on; }

    Vector3 acceleration() const { return acceleration_; }
    DeviceOrientation deviceOrientation() const { return deviceOrientation_; }

private:
    struct ButtonState {
        bool held = false;
        bool down = false;
        bool up = false;
    };
    struct TrackedTouch {
        Touch touch;
        Vector2 frameStart;        // position at the end of the previous frame
        float sinceChange = 0.0f;  // seconds since the touch began or moved
        bool changed = false;      // moved, began or ended this frame
    };

    void press(ButtonState& button);
    void release(ButtonState& button);
    void applyPointer(const PointerEvent& event);
    void applyKey(const KeyEvent& event);
    void applyTouch(const TouchEvent& event);
    const ButtonState& keyState(KeyCode key) const;

    std::array<ButtonState, 3> mouse_{};
    std::array<ButtonState, kKeyCodeCount> keys_{};
    Vector3 mousePosition_;
    float mouseDeltaX_ = 0.0f;
    float mouseDeltaY_ = 0.0f;
    Vector2 mouseScrollDelta_;
    std::vector<TrackedTouch> tracked_;
    std::optional<int> primaryFinger_;
    bool simulateMouseWithTouches_ = true;
    Vector3 acceleration_;
    DeviceOrientation deviceOrientation_ = DeviceOrientation::Unknown;
    InputFrame frame_;
};

// Makes a Input current for its lifetime and restores the previous one.
using InputScope = CurrentScope<Input>;

}  // namespace arbook::engine
