#pragma once
// Where the GL renderer draws: a current OpenGL ES 3.0 context and a way to
// show a finished frame. The renderer always draws into its own framebuffer
// of the screen's size (so a screenshot reads exactly what the frame shows);
// present() puts that framebuffer on screen, or does nothing offscreen.
#include <memory>
#include <string>

namespace arbook::engine {

class GlContext {
public:
    virtual ~GlContext() = default;

    virtual void makeCurrent() = 0;
    // Shows the frame held in `framebuffer` (width x height pixels).
    virtual void present(unsigned framebuffer, int width, int height) = 0;
    // "offscreen (EGL surfaceless)", "window (SDL2)".
    virtual std::string description() const = 0;
};

// A context with no display at all: EGL's surfaceless platform (Mesa's
// llvmpipe on a machine without a GPU). nullptr with `why` set when the
// machine has no such EGL or no GL ES 3.0.
std::unique_ptr<GlContext> makeOffscreenGlContext(std::string& why);

}  // namespace arbook::engine
