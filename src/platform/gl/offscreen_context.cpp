// The surfaceless EGL context: no window, no pbuffer; the renderer's own
// framebuffer is all there is to draw into.
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include "platform/gl/gl_context.hpp"

namespace arbook::engine {

namespace {

// Takes ownership of a context that already exists and destroys it at the end; the display is
// borrowed.
class OffscreenGlContext final : public GlContext {
public:
    OffscreenGlContext(EGLDisplay display, EGLContext context) : display_(display), context_(context) {}
    ~OffscreenGlContext() override {
        // The surfaceless display is one per process, shared by every context
        // on it: terminating it would end the other renderers' contexts too.
        if (eglGetCurrentContext() == context_)
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        // EGL puts off destroying a context while it is current, so the release above lets this
        // one go at once.
        eglDestroyContext(display_, context_);
    }

    void makeCurrent() override { eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_); }
    // With no surface there are no buffers to swap, so the arguments are ignored; the flush
    // submits the queued commands without waiting for them to finish.
    void present(unsigned, int, int) override { glFlush(); }
    std::string description() const override { return "offscreen (EGL surfaceless)"; }

private:
    EGLDisplay display_;
    EGLContext context_;
};

// Padding both list and name with spaces makes the search match whole words: "EGL_KHR_surfaceless"
// is not found in a list that has just "EGL_KHR_surfaceless_context". A null list, which EGL
// returns when a query fails, counts as empty.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    const std::string all = std::string(" ") + list + " ";
    return all.find(std::string(" ") + name + " ") != std::string::npos;
}

}  // namespace

// On failure returns null with the reason in `why`; on success leaves `why` as it was, and the new
// context is already current on the calling thread.
std::unique_ptr<GlContext> makeOffscreenGlContext(std::string& why) {
    // Client extensions are asked for without a display, since they tell which kinds of display
    // can be opened.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        why = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)";
        return nullptr;
    }
    EGLDisplay display =
        eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        why = "the surfaceless EGL display does not initialise";
        return nullptr;
    }
    if (!hasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
        eglTerminate(display);
        why = "EGL cannot make a context current without a surface (EGL_KHR_surfaceless_context)";
        return nullptr;
    }
    // The surface type must be given as 0: left out, it defaults to window support and would rule
    // out configurations that have none.
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, 0,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0;
    // The API is bound before the context is created because eglCreateContext makes one for the
    // bound API. eglChooseConfig also succeeds when nothing matches, hence the check of `found`.
    if (!eglBindAPI(EGL_OPENGL_ES_API) || !eglChooseConfig(display, configAttributes, &config, 1, &found) ||
        found == 0) {
        eglTerminate(display);
        why = "EGL offers no OpenGL ES 3 configuration";
        return nullptr;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        eglTerminate(display);
        why = "EGL cannot make an OpenGL ES 3.0 context";
        return nullptr;
    }
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        eglDestroyContext(display, context);
        eglTerminate(display);
        why = "the OpenGL ES 3.0 context cannot be made current";
        return nullptr;
    }
    return std::make_unique<OffscreenGlContext>(display, context);
}

}  // namespace arbook::engine
