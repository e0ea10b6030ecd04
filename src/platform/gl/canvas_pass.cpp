// The UI canvases over the cameras' picture, one draw per texture batch.
// The vertex buffer is written again only when the quads changed.
#include <epoxy/gl.h>

#include "platform/gl/gl_renderer.hpp"
#include "platform/gl/gpu_resources.hpp"
#include "platform/gl/renderer_uniforms.hpp"

namespace arbook::engine {

void GlRenderer::drawCanvases(World& world, int width, int height) {
    // An emptied canvas returns here without an upload. When quads come back they differ from the
    // empty set, so build reports a change and the buffer is filled again.
    const bool changed = canvas_.build(world);
    if (canvas_.vertices().empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer_);
    glViewport(0, 0, width, height);
    // Canvas quads cover each other by draw order, not by depth.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha has factors of its own so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1
    // * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(canvasProgram_);
    glUniform2f(uniforms_->canvasScreen, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(uniforms_->canvasTexture, 0);
    glBindVertexArray(canvasArray_);
    glBindBuffer(GL_ARRAY_BUFFER, canvasBuffer_);
    if (changed)
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(canvas_.vertices().size() * sizeof(CanvasVertex)),
                     canvas_.vertices().data(), GL_DYNAMIC_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (const CanvasBatch& batch : canvas_.batches()) {
        glBindTexture(GL_TEXTURE_2D, resources_->texture(batch.texture));
        glDrawArrays(GL_TRIANGLES, batch.firstVertex, batch.vertexCount);
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace arbook::engine
