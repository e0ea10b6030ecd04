#pragma once
// What a platform's input layer hands the engine: the raw events of one frame.
// The engine polls the backend once at the start of every frame; the input
// state (input.hpp) turns the events into what behaviours read.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/math/vector2.hpp"
#include "platform/core/math/vector3.hpp"

namespace arbook::engine {

enum class KeyCode : std::uint8_t {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    Delete,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    // The mouse buttons as keys: they read the same as getMouseButton(0..2).
    Mouse0,
    Mouse1,
    Mouse2,
};
inline constexpr std::size_t kKeyCodeCount = static_cast<std::size_t>(KeyCode::Mouse2) + 1;

// Case and spaces, underscores and dashes are ignored, so "w", "W", "space",
// "left shift", "LeftShift" and "mouse 0" all name keys. Arrows answer to
// "up"/"down"/"left"/"right" as well as "UpArrow" etc., the digits to "0".."9"
// as well as "Alpha0".., Return to "enter", Escape to "esc", the controls to
// "left ctrl".
std::optional<KeyCode> keyFromName(std::string_view name);
// The enumerator's name: "A", "Alpha0", "LeftArrow".
std::string_view keyName(KeyCode key);

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

// Which way the device is held, as its motion sensors tell.
enum class DeviceOrientation : std::uint8_t {
    Unknown,
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight,
    FaceUp,
    FaceDown
};

// Positions are screen pixels with the origin at the bottom left.
struct PointerEvent {
    enum class Kind : std::uint8_t { Down, Up, Move };
    Kind kind = Kind::Move;
    int button = 0;  // 0..2; unused by Move
    float x = 0.0f;
    float y = 0.0f;
};

struct KeyEvent {
    KeyCode key = KeyCode::None;
    bool down = true;
};

struct TouchEvent {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    float x = 0.0f;
    float y = 0.0f;
    int tapCount = 1;
};

struct InputFrame {
    // Everything that happened since the previous poll, oldest first.
    std::vector<PointerEvent> pointer;
    std::vector<KeyEvent> keys;
    std::vector<TouchEvent> touches;
    // This frame's mouse movement in engine units (the "Mouse X"/"Mouse Y" axes).
    float mouseDeltaX = 0.0f;
    float mouseDeltaY = 0.0f;
    // This frame's mouse wheel in steps (notches): y up, away from the user,
    // positive; x to the right positive.
    Vector2 scrollDelta;
    // Current readings. Acceleration is in units of gravity along the device's
    // axes (+x right and +y up in portrait, +z out of the screen towards the
    // viewer), so a device held upright reads (0, -1, 0) and one lying face up
    // (0, 0, -1).
    Vector3 acceleration;
    DeviceOrientation deviceOrientation = DeviceOrientation::Unknown;

    // Keeps the vectors' storage, so polling allocates nothing once warmed up.
    void clear() {
        pointer.clear();
        keys.clear();
        touches.clear();
        mouseDeltaX = mouseDeltaY = 0.0f;
        scrollDelta = Vector2();
        acceleration = Vector3();
        deviceOrientation = DeviceOrientation::Unknown;
    }
};

class InputBackend {
public:
    virtual ~InputBackend() = default;
    // Called once per frame with a cleared frame to fill.
    virtual void poll(InputFrame& frame) = 0;
};

}  // namespace arbook::engine
