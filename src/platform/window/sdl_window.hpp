#pragma once
// The book's window: an SDL2 window with an OpenGL ES 3.0 context, and the
// events a person makes in it, turned into the engine's terms: pointer
// positions in screen pixels from the bottom left, the engine's key codes,
// the size of the drawable area, focus, close.
//
// The renderer draws into its own framebuffer; present() copies it onto the
// window and swaps, so a screenshot reads exactly what the window shows.
#include <memory>
#include <string>
#include <vector>

#include "platform/gl/fwd.hpp"
#include "platform/input/input_backend.hpp"

namespace arbook::engine {

struct WindowEvent {
    enum class Kind {
        PointerDown,
        PointerUp,
        PointerMove,
        Wheel,
        KeyDown,
        KeyUp,
        Resize,
        FocusLost,
        FocusGained,
        Close
    };
    Kind kind = Kind::PointerMove;
    int button = 0;  // 0 left, 1 right, 2 middle
    float x = 0.0f;  // pointer: screen pixels, origin bottom left; wheel: steps (up positive)
    float y = 0.0f;
    KeyCode key = KeyCode::None;
    int width = 0;  // resize: the drawable area's new size in pixels
    int height = 0;
};

class SdlWindow {
public:
    // Opens a resizable window of width x height; nullptr with `why` set. On
    // a machine without a display `why` says so and names --offscreen.
    static std::unique_ptr<SdlWindow> open(const std::string& title, int width, int height, std::string& why);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Everything that happened since the last call, oldest first.
    std::vector<WindowEvent> pollEvents();
    int drawableWidth() const;
    int drawableHeight() const;

    // A context for the renderer, drawing into this window; it must not
    // outlive the window.
    std::unique_ptr<GlContext> glContext();

private:
    SdlWindow() = default;
    struct Handles;
    std::unique_ptr<Handles> handles_;
    friend class SdlWindowContext;
};

}  // namespace arbook::engine
