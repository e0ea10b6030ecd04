#pragma once
// The names of the input module's types, for headers that only pass them
// around by pointer or reference; include the type's own header to use one.
#include <cstdint>

namespace arbook::engine {

class Input;
class InputBackend;
struct InputFrame;
struct KeyEvent;
struct PointerEvent;
class ScriptedInput;
struct Touch;
struct TouchEvent;
enum class DeviceOrientation : std::uint8_t;
enum class KeyCode : std::uint8_t;
enum class TouchPhase : std::uint8_t;

}  // namespace arbook::engine
