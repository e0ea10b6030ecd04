/*
 * Opens an SDL window with an OpenGL ES 3.0 context, brings finished pictures to the screen and
 * turns SDL's events into the engine's own. open() sets up the window and the context, and
 * glContext() wraps them for the renderer, which draws into a framebuffer and has it copied to the
 * window. pollEvents() empties SDL's queue in order. Sizes and pointer positions are given in
 * drawable pixels, which can be finer than the window's own units.
 */
#include "platform/window/sdl_window.hpp"
#include "platform/gl/gl_context.hpp"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>

namespace arbook::engine {

struct SdlWindow::Handles {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

// Holds a reference to the window and owns nothing, so the window must outlive it.
class SdlWindowContext final : public GlContext {
public:
    explicit SdlWindowContext(SdlWindow& window) : window_(window) {}
    void makeCurrent() override { SDL_GL_MakeCurrent(window_.handles_->window, window_.handles_->context); }
    // Copies the given framebuffer over the whole window, stretching it if the sizes differ, and
    // then swaps. Both sides count rows from the bottom, so nothing is flipped. The window's size
    // is asked for each time, which lets a resize take effect at the next picture.
    void present(unsigned framebuffer, int width, int height) override {
        const int w = window_.drawableWidth();
        const int h = window_.drawableHeight();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        // Leaves the window's own framebuffer bound for reading and drawing, so code that draws
        // elsewhere has to bind its target again.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        SDL_GL_SwapWindow(window_.handles_->window);
    }
    std::string description() const override { return "window (SDL2)"; }

private:
    SdlWindow& window_;
};

namespace {

// Letters and digits are found by their distance from the first one: SDLK_c is 2 after SDLK_a and
// gives the code 2 after KeyCode::A. This needs A to Z and Alpha0 to Alpha9 to stand in unbroken
// order in KeyCode. The codes follow the keyboard layout and not the place of the key.
KeyCode keyOf(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    switch (key) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        default:
            // Tells pollEvents() to leave the key out.
            return KeyCode::None;
    }
}

// SDL numbers the middle button before the right one; here right is 1 and middle is 2. Other
// buttons, the left one among them, give 0.
int buttonOf(Uint8 button) {
    if (button == SDL_BUTTON_RIGHT) return 1;
    if (button == SDL_BUTTON_MIDDLE) return 2;
    return 0;
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, int width, int height,
                                           std::string& why) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // An empty variable counts as unset. A driver named for SDL is enough without a display, since
    // some need none.
    if ((!display || !*display) && (!wayland || !*wayland) && (!driver || !*driver)) {
        why =
            "there is no display to open a window on (DISPLAY is not set): use --offscreen to draw without "
            "one";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        why = std::string("no window can be opened (") + SDL_GetError() +
              "): use --offscreen to draw without a display";
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    std::unique_ptr<SdlWindow> made(new SdlWindow());
    made->handles_ = std::make_unique<Handles>();
    made->handles_->window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!made->handles_->window) {
        why = std::string("no window can be opened (") + SDL_GetError() +
              "): use --offscreen to draw without a display";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    made->handles_->context = SDL_GL_CreateContext(made->handles_->window);
    if (!made->handles_->context) {
        why = std::string("the window has no OpenGL ES 3.0 context (") + SDL_GetError() + ")";
        return nullptr;  // the destructor closes the window
    }
    SDL_GL_MakeCurrent(made->handles_->window, made->handles_->context);
    // With an interval of 0 a swap doesn't wait for the screen's refresh, so this class doesn't
    // limit how fast pictures follow each other.
    SDL_GL_SetSwapInterval(0);
    return made;
}

// The context goes before the window it was made for. Either may be missing when open() gave up
// half way.
SdlWindow::~SdlWindow() {
    if (!handles_) return;
    if (handles_->context) SDL_GL_DeleteContext(handles_->context);
    if (handles_->window) SDL_DestroyWindow(handles_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::unique_ptr<GlContext> SdlWindow::glContext() { return std::make_unique<SdlWindowContext>(*this); }

// In pixels, which on a high-density screen can be more than the width the window was opened with.
int SdlWindow::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(handles_->window, &w, &h);
    return w;
}

int SdlWindow::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(handles_->window, &w, &h);
    return h;
}

// Takes what is waiting and returns at once, with an empty list if nothing happened. The events
// keep the order in which SDL had them.
std::vector<WindowEvent> SdlWindow::pollEvents() {
    std::vector<WindowEvent> events;
    int windowW = 1, windowH = 1;
    SDL_GetWindowSize(handles_->window, &windowW, &windowH);
    // SDL gives the mouse in window units, so positions are scaled to pixels. The tests against 0
    // keep a window without any size from causing a division by zero.
    const float sx = static_cast<float>(drawableWidth()) / static_cast<float>(windowW > 0 ? windowW : 1);
    const float sy = static_cast<float>(drawableHeight()) / static_cast<float>(windowH > 0 ? windowH : 1);
    const float height = static_cast<float>(drawableHeight());
    auto pointer = [&](WindowEvent::Kind kind, int button, int x, int y) {
        WindowEvent e;
        e.kind = kind;
        e.button = button;
        e.x = static_cast<float>(x) * sx;
        // SDL counts y from the top, the engine from the bottom. In an 800 by 600 window with 1600
        // by 1200 pixels, the mouse at (100, 50) becomes x 200 and y 1200 - 100 = 1100.
        e.y = height - static_cast<float>(y) * sy;
        events.push_back(e);
    };
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                // Closing the last window makes SDL send both a window close and a quit, so one
                // click can give two Close events, and a receiver must bear that.
                events.push_back({WindowEvent::Kind::Close});
                break;
            case SDL_MOUSEBUTTONDOWN:
                pointer(WindowEvent::Kind::PointerDown, buttonOf(event.button.button), event.button.x,
                        event.button.y);
                break;
            case SDL_MOUSEBUTTONUP:
                pointer(WindowEvent::Kind::PointerUp, buttonOf(event.button.button), event.button.x,
                        event.button.y);
                break;
            case SDL_MOUSEMOTION:
                // A move belongs to no button; the 0 only fills the field.
                pointer(WindowEvent::Kind::PointerMove, 0, event.motion.x, event.motion.y);
                break;
            case SDL_MOUSEWHEEL: {
                WindowEvent e;
                e.kind = WindowEvent::Kind::Wheel;
#if SDL_VERSION_ATLEAST(2, 0, 18)
                // Fractions of a step from smooth wheels and touchpads.
                e.x = event.wheel.preciseX;
                e.y = event.wheel.preciseY;
#else
                // Older SDL headers know whole steps only.
                e.x = static_cast<float>(event.wheel.x);
                e.y = static_cast<float>(event.wheel.y);
#endif
                // "Natural" scrolling reports the wheel reversed.
                if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                    e.x = -e.x;
                    e.y = -e.y;
                }
                events.push_back(e);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // A key held down is reported once, not at the rate of the keyboard's repeat.
                if (event.key.repeat) break;
                const KeyCode key = keyOf(event.key.keysym.sym);
                if (key == KeyCode::None) break;
                WindowEvent e;
                e.kind = event.type == SDL_KEYDOWN ? WindowEvent::Kind::KeyDown : WindowEvent::Kind::KeyUp;
                e.key = key;
                events.push_back(e);
                break;
            }
            case SDL_WINDOWEVENT:
                // This one comes for changes made by the program as well as by the user, where
                // SDL's plain resized event comes only for those from outside.
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    WindowEvent e;
                    e.kind = WindowEvent::Kind::Resize;
                    // Taken from the drawable and not from the event, whose numbers are in window
                    // units.
                    e.width = drawableWidth();
                    e.height = drawableHeight();
                    events.push_back(e);
                } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    events.push_back({WindowEvent::Kind::FocusLost});
                } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    events.push_back({WindowEvent::Kind::FocusGained});
                } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                    events.push_back({WindowEvent::Kind::Close});
                }
                break;
            default:
                break;
        }
    }
    return events;
}

}  // namespace arbook::engine
