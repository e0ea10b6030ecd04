/*
 * Sets up the GL objects the renderer shares between draws, runs a frame from clear to present,
 * and reads a finished frame back. The constructor compiles the two standard programs, and
 * renderFrame() does nothing unless both exist. A frame sizes the screen framebuffer, clears it,
 * draws the cameras and then the canvases into it, and hands it to the context. capture() later
 * reads that same framebuffer, so it has a picture only after a frame was drawn. The entry points
 * that issue GL calls make the context current first.
 */
#include "platform/gl/gl_renderer.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "platform/core/log.hpp"
#include "platform/device/screen.hpp"
#include "platform/gl/gl_context.hpp"
#include "platform/gl/gl_program.hpp"
#include "platform/gl/gpu_resources.hpp"
#include "platform/gl/renderer_uniforms.hpp"
#include "platform/gl/shader_sources.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/render_texture.hpp"
#include "platform/render/renderer.hpp"

namespace arbook::engine {

// The context must be current before GpuResources is built, because that constructor already
// creates textures. context_ is declared before name_, so it is initialised first and name_ can
// ask it for its description; the parameter itself has been moved from by then.
GlRenderer::GlRenderer(std::unique_ptr<GlContext> context, GlRendererOptions options)
    : context_(std::move(context)), name_("gl " + context_->description()) {
    context_->makeCurrent();
    resources_ = std::make_unique<GpuResources>(options.maxTextureSize);
    std::string error;
    surfaceProgram_ = compileProgram("surface", shaders::surfaceVertex, shaders::surfaceFragment, error);
    if (!surfaceProgram_) problem_ = error;
    canvasProgram_ = compileProgram("canvas", shaders::canvasVertex, shaders::canvasFragment, error);
    if (!canvasProgram_) problem_ = error;
    uniforms_ = std::make_unique<Uniforms>();
    Uniforms& u = *uniforms_;
    // A uniform that is not active in the linked program gets location -1, and GL ignores values
    // set on -1, so a uniform the driver dropped needs no special case.
    const GLuint s = surfaceProgram_;
    u.viewProjection = glGetUniformLocation(s, "uViewProjection");
    u.model = glGetUniformLocation(s, "uModel");
    u.normalMatrix = glGetUniformLocation(s, "uNormalMatrix");
    u.instanced = glGetUniformLocation(s, "uInstanced");
    u.mainST = glGetUniformLocation(s, "uMainST");
    u.color = glGetUniformLocation(s, "uColor");
    u.mainTex = glGetUniformLocation(s, "uMainTex");
    u.lit = glGetUniformLocation(s, "uLit");
    u.mode = glGetUniformLocation(s, "uMode");
    u.cutoff = glGetUniformLocation(s, "uCutoff");
    u.emission = glGetUniformLocation(s, "uEmission");
    u.lightDirection = glGetUniformLocation(s, "uLightDirection");
    u.lightColor = glGetUniformLocation(s, "uLightColor");
    u.ambient = glGetUniformLocation(s, "uAmbient");
    u.effect = glGetUniformLocation(s, "uEffect");
    u.effectParameters = glGetUniformLocation(s, "uEffectParameters");
    u.screenSpaceTexture = glGetUniformLocation(s, "uScreenSpaceTexture");
    u.viewport = glGetUniformLocation(s, "uViewport");
    u.skinned = glGetUniformLocation(s, "uSkinned");
    u.boneCount = glGetUniformLocation(s, "uBoneCount");
    u.bones = glGetUniformLocation(s, "uBones");
    u.canvasScreen = glGetUniformLocation(canvasProgram_, "uScreen");
    u.canvasTexture = glGetUniformLocation(canvasProgram_, "uTexture");

    glGenVertexArrays(1, &streamArray_);
    glGenBuffers(1, &streamBuffer_);
    glGenBuffers(1, &instanceBuffer_);
    // Float texels are not filtered in GL ES 3.0: nearest, read by texelFetch.
    glGenTextures(1, &boneTexture_);
    glBindTexture(GL_TEXTURE_2D, boneTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenVertexArrays(1, &canvasArray_);
    glGenBuffers(1, &canvasBuffer_);
    // The vertex array records the attribute layout together with the buffer bound at each
    // glVertexAttribPointer call, so canvasBuffer_ has to be bound before the pointers are set.
    // Attributes 0 to 3 take 2, 2, 4 and 4 floats, starting at x, u, r and fillX; a change to
    // CanvasVertex must keep those runs contiguous.
    glBindVertexArray(canvasArray_);
    glBindBuffer(GL_ARRAY_BUFFER, canvasBuffer_);
    const GLsizei stride = sizeof(CanvasVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(CanvasVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(CanvasVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(CanvasVertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(CanvasVertex, fillX)));
    glBindVertexArray(0);
}

// GL names can only be deleted with their context current. The resources are released here, while
// that holds, and context_ is destroyed after this body has run.
GlRenderer::~GlRenderer() {
    context_->makeCurrent();
    resources_.reset();
    glDeleteVertexArrays(1, &streamArray_);
    glDeleteBuffers(1, &streamBuffer_);
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteTextures(1, &boneTexture_);
    glDeleteVertexArrays(1, &canvasArray_);
    glDeleteBuffers(1, &canvasBuffer_);
    if (screenFramebuffer_) glDeleteFramebuffers(1, &screenFramebuffer_);
    if (screenColor_) glDeleteRenderbuffers(1, &screenColor_);
    if (screenDepth_) glDeleteRenderbuffers(1, &screenDepth_);
    if (surfaceProgram_) glDeleteProgram(surfaceProgram_);
    if (canvasProgram_) glDeleteProgram(canvasProgram_);
}

// The returned program belongs to the caller: the renderer keeps no record of it, and its
// destructor deletes only the surface and canvas programs.
unsigned GlRenderer::compileMaterialProgram(std::string_view name, std::string_view vertexSource,
                                            std::string_view fragmentSource) {
    context_->makeCurrent();
    std::string error;
    const unsigned program = compileProgram(name, vertexSource, fragmentSource, error);
    if (!program) Log::error(error + " (drawn with the standard surface instead)");
    return program;
}

// Creates the framebuffer on first use and gives its buffers new storage when the size changes.
// The size is clamped before it is compared, so a request above the limit does not reallocate
// every frame: with a limit of 4096, a width of 5000 becomes 4096 and matches the stored one. The
// lower bound of 1 covers a screen that reports zero.
void GlRenderer::ensureScreenTarget(int width, int height) {
    GLint limit = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &limit);
    width = std::clamp(width, 1, static_cast<int>(limit));
    height = std::clamp(height, 1, static_cast<int>(limit));
    if (screenFramebuffer_ && width == screenWidth_ && height == screenHeight_) return;
    if (!screenFramebuffer_) {
        glGenFramebuffers(1, &screenFramebuffer_);
        glGenRenderbuffers(1, &screenColor_);
        glGenRenderbuffers(1, &screenDepth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, screenColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, screenDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, screenColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, screenDepth_);
    screenWidth_ = width;
    screenHeight_ = height;
}

void GlRenderer::renderFrame(World& world) {
    if (!usable()) return;
    context_->makeCurrent();
    Screen* screen = Screen::current();
    ensureScreenTarget(screen ? screen->width() : 640, screen ? screen->height() : 480);
    glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer_);
    // glClear obeys the scissor box and the depth and colour masks, so whatever an earlier draw
    // left in them is reset first. Pixels that no camera or canvas writes stay black.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, screenWidth_, screenHeight_);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepthf(1.0f);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Triangles wound clockwise on screen count as front faces, the reverse of GL's default.
    glFrontFace(GL_CW);

    for (Camera* camera : Camera::camerasByDepth()) renderCamera(world, *camera);
    drawCanvases(world, screenWidth_, screenHeight_);
    context_->present(screenFramebuffer_, screenWidth_, screenHeight_);
    frameDrawn_ = true;
    // The countdown starts at 0, so the first frame collects, and after that every 60th one does.
    if (--collectCountdown_ <= 0) {
        resources_->collect();
        collectCountdown_ = 60;
    }
}

// Empty until a frame has been drawn. Reads the renderer's own framebuffer, not the window, so it
// works the same offscreen.
std::optional<DecodedImage> GlRenderer::capture() {
    if (!frameDrawn_) return std::nullopt;
    context_->makeCurrent();
    DecodedImage image;
    image.width = screenWidth_;
    image.height = screenHeight_;
    const auto rowBytes = static_cast<std::size_t>(screenWidth_) * 4;
    std::vector<std::uint8_t> bottomUp(rowBytes * static_cast<std::size_t>(screenHeight_));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, screenFramebuffer_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, screenWidth_, screenHeight_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.rgba.resize(bottomUp.size());
    // GL returns the bottom row first and the image wants the top row first. With a height of 480,
    // row 0 is copied from row 479.
    for (int y = 0; y < screenHeight_; ++y)
        std::memcpy(&image.rgba[static_cast<std::size_t>(y) * rowBytes],
                    &bottomUp[static_cast<std::size_t>(screenHeight_ - 1 - y) * rowBytes], rowBytes);
    // The frame is opaque as shown, whatever alpha the blending left.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

// Gives back either a renderer that can draw or nullptr with the reason in `why`. An unusable
// renderer is destroyed on return, so its problem text is copied out before that.
std::unique_ptr<GlRenderer> makeOffscreenRenderer(std::string& why, GlRendererOptions options) {
    std::unique_ptr<GlContext> context = makeOffscreenGlContext(why);
    if (!context) return nullptr;
    auto renderer = std::make_unique<GlRenderer>(std::move(context), options);
    if (!renderer->usable()) {
        why = renderer->problem();
        return nullptr;
    }
    return renderer;
}

}  // namespace arbook::engine
