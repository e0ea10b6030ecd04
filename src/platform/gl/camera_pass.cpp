// One camera's part of the frame: its target, its clear, the pages in view
// for an AR camera, then meshes, instances, particles, transparent meshes and
// lines (gl_renderer.hpp has the order and why).
#include <epoxy/gl.h>

#include <cmath>

#include "platform/ar/ar_camera.hpp"
#include "platform/ar/image_target.hpp"
#include "platform/ar/object_tracker.hpp"
#include "platform/ar/page_database.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/device/screen.hpp"
#include "platform/gl/gl_renderer.hpp"
#include "platform/gl/gpu_resources.hpp"
#include "platform/gl/renderer_uniforms.hpp"
#include "platform/gl/shader_sources.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/camera_background.hpp"
#include "platform/render/draw_list.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/render_texture.hpp"
#include "platform/render/renderer.hpp"
#include "platform/scene/asset_database.hpp"

namespace arbook::engine {

namespace {

// Towards the light: from above, to the left and in front of a camera that
// looks along +z.
const Vector3 lightDirection = Vector3(-0.4f, 0.8f, -0.45f).normalized();

// Lesson scenes are modelled at the page's scale with 1 unit for 10 cm of
// paper, so a printed A4 page lies about 2 by 3 units under its lesson.
constexpr float pageUnitsPerMetre = 10.0f;

// Turns a material's blend number into the GL constant glBlendFunc takes. Source 5 with
// destination 10 is ordinary alpha blending: at alpha 0.25 the result is a quarter of the new
// colour and three quarters of the old. A number outside 0 to 10 becomes GL_ONE, so GL still gets
// a valid factor.
GLenum blendFactor(int engineFactor) {
    switch (engineFactor) {
        case 0:
            return GL_ZERO;
        case 1:
            return GL_ONE;
        case 2:
            return GL_DST_COLOR;
        case 3:
            return GL_SRC_COLOR;
        case 4:
            return GL_ONE_MINUS_DST_COLOR;
        case 5:
            return GL_SRC_ALPHA;
        case 6:
            return GL_ONE_MINUS_SRC_COLOR;
        case 7:
            return GL_DST_ALPHA;
        case 8:
            return GL_ONE_MINUS_DST_ALPHA;
        case 9:
            return GL_SRC_ALPHA_SATURATE;
        case 10:
            return GL_ONE_MINUS_SRC_ALPHA;
        default:
            return GL_ONE;
    }
}

// The 3x3 that carries normals: the inverse transpose of the model's upper 3x3.
std::array<float, 9> normalMatrix(const Matrix4x4& model) {
    // The inverse transpose keeps normals perpendicular to their surface when the scale is uneven.
    // With a scale of 2 along x, the normal (1, 1, 0) becomes (0.5, 1, 0) while the surface
    // direction (1, -1, 0) becomes (2, -1, 0), and their dot product is still 0.
    const Matrix4x4 n = model.inverse().transpose();
    // The first index runs fastest: this is the column by column order glUniformMatrix3fv reads
    // when its transpose argument is GL_FALSE, as in drawMesh.
    return {n(0, 0), n(1, 0), n(2, 0), n(0, 1), n(1, 1), n(2, 1), n(0, 2), n(1, 2), n(2, 2)};
}

// Appends nine floats: position at 0, texture coordinates at 3, colour at 5. streamVertices reads
// the same offsets and its callers pass 9 as the vertex size, so a change to this layout must be
// made in all of those places.
void pushVertex(std::vector<float>& out, const Vector3& p, float u, float v, const Color& c) {
    out.insert(out.end(), {p.x, p.y, p.z, u, v, c.r, c.g, c.b, c.a});
}

}  // namespace

// Sends one material's look to the surface program and sets blending, depth writes and culling to
// match. Each of these states is set in both directions, so a draw does not inherit them from the
// draw before it. The surface program must already be in use, because glUniform calls act on the
// current program.
void GlRenderer::applyLook(const MaterialLook& look) {
    const Uniforms& u = *uniforms_;
    glUniform4f(u.color, look.color.r, look.color.g, look.color.b, look.color.a);
    glUniform4f(u.mainST, look.mainTextureST.x, look.mainTextureST.y, look.mainTextureST.z,
                look.mainTextureST.w);
    glUniform1i(u.lit, look.lit ? 1 : 0);
    const int mode = look.mode == SurfaceMode::Transparent ? 2 : (look.mode == SurfaceMode::Cutout ? 1 : 0);
    glUniform1i(u.mode, mode);
    glUniform1f(u.cutoff, look.cutoff);
    glUniform3f(u.emission, look.emission.r, look.emission.g, look.emission.b);
    glUniform1i(u.effect, static_cast<int>(look.effect));
    glUniform1i(u.screenSpaceTexture, look.screenSpaceTexture ? 1 : 0);
    glUniform4f(u.effectParameters, look.effectParameters.x, look.effectParameters.y, look.effectParameters.z,
                look.effectParameters.w);
    // Unit 0 is the one renderCamera gives to the mainTex sampler. poseBones works on another
    // unit, so the unit is chosen again here before binding.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, resources_->texture(look.mainTexture));
    // The look's blend factors count only for a transparent surface; opaque and cutout surfaces
    // replace what is behind them.
    if (look.mode == SurfaceMode::Transparent) {
        glEnable(GL_BLEND);
        glBlendFunc(blendFactor(look.srcBlend), blendFactor(look.dstBlend));
    } else {
        glDisable(GL_BLEND);
    }
    glDepthMask(look.zWrite ? GL_TRUE : GL_FALSE);
    // 0 draws both sides, 1 drops the front faces, and any other value drops the back faces.
    if (look.cull == 0) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(look.cull == 1 ? GL_FRONT : GL_BACK);
    }
}

// Draws one camera from start to end: choose the target and viewport, clear, set the uniforms
// shared by all its draws, then issue the draws. The shared uniforms are set once here, so a
// helper that changes one of them (viewProjection, instanced, skinned) has to put it back before
// it returns.
void GlRenderer::renderCamera(World& world, Camera& camera) {
    // A camera with a render texture fills the whole texture; its rect is used only when it draws
    // to the screen.
    if (RenderTexture* target = camera.targetTexture().get()) {
        const GpuRenderTarget& gpu = resources_->renderTarget(*target);
        glBindFramebuffer(GL_FRAMEBUFFER, gpu.framebuffer);
        glViewport(0, 0, gpu.width, gpu.height);
        glScissor(0, 0, gpu.width, gpu.height);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer_);
        const Rect r = camera.rect();
        // The rect is in fractions of the screen, so it is clamped to 0..1 and rounded to whole
        // pixels.
        const auto x =
            static_cast<int>(std::lround(std::clamp(r.x, 0.0f, 1.0f) * static_cast<float>(screenWidth_)));
        const auto y =
            static_cast<int>(std::lround(std::clamp(r.y, 0.0f, 1.0f) * static_cast<float>(screenHeight_)));
        // Rounding the corner and the size apart could reach past the edge, so the size is capped
        // by what is left. On a screen 1281 pixels wide, a rect starting at 0.5 has x = 641 and
        // gets at most 640 pixels.
        const int w = std::min(camera.pixelWidth(), screenWidth_ - x);
        const int h = std::min(camera.pixelHeight(), screenHeight_ - y);
        // A view with no area has nothing to draw, and a negative size would be a GL error in
        // glViewport and glScissor.
        if (w <= 0 || h <= 0) return;
        glViewport(x, y, w, h);
        glScissor(x, y, w, h);
    }
    // Reads back whichever viewport was set above, so that the viewport uniform is right for a
    // render texture and for the screen alike.
    GLint viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // glClear ignores the viewport but obeys the scissor box. Without the test, a camera that
    // covers part of the screen would wipe the pictures of the cameras drawn before it.
    glEnable(GL_SCISSOR_TEST);
    const CameraClearFlags flags = camera.clearFlags();
    if (flags == CameraClearFlags::Skybox || flags == CameraClearFlags::SolidColor) {
        const Color c = camera.backgroundColor();
        // A skybox camera is cleared to its background colour, just as a solid colour one is. The
        // colour's own alpha is not used: the target starts out opaque.
        glClearColor(c.r, c.g, c.b, 1.0f);
        // glClear leaves the depth buffer alone while depth writes are off, so they are switched
        // on first.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (flags == CameraClearFlags::Depth) {
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);

    // The rightmost matrix acts first: a world point goes into the camera's space and is then
    // projected.
    const Matrix4x4 viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
    const Uniforms& u = *uniforms_;
    glUseProgram(surfaceProgram_);
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, viewProjection.values.data());
    glUniform3f(u.lightDirection, lightDirection.x, lightDirection.y, lightDirection.z);
    glUniform3f(u.lightColor, 0.8f, 0.8f, 0.78f);
    glUniform3f(u.ambient, 0.38f, 0.4f, 0.45f);
    glUniform1i(u.mainTex, 0);
    // Points the bones sampler at the texture unit where poseBones puts the bone matrices.
    glUniform1i(u.bones, shaders::boneTextureUnit);
    // Instancing and skinning are off between draws. drawInstances and drawMesh switch them on for
    // their own draw and off again after it.
    glUniform1i(u.instanced, 0);
    glUniform1i(u.skinned, 0);
    glUniform4f(u.viewport, static_cast<float>(viewport[0]), static_cast<float>(viewport[1]),
                static_cast<float>(viewport[2]), static_cast<float>(viewport[3]));
    glEnable(GL_DEPTH_TEST);
    // With less-or-equal, a surface drawn again at exactly the same depth still shows, where a
    // strict less would reject it.
    glDepthFunc(GL_LEQUAL);

    // The camera picture or pages go first, so that the scene's transparent surfaces have them to
    // blend with.
    if (camera.gameObject().getComponent<ARCamera>()) drawPagesInView(camera, viewProjection);

    // draws_ is a member used again for each camera. Batching comes second because its singles and
    // batches are indices into the opaque list collected here.
    collectSceneDraws(camera, Renderer::visibleRenderers(), draws_);
    batchOpaqueDraws(draws_);
    // Singles and batches in the order of their nearest draw.
    std::size_t single = 0, batch = 0;
    // Merges two lists by their index into draws_.opaque. With singles 0 and 3 and one batch whose
    // first draw is 1, the order is 0, the batch, 3. When one list runs out, the rest of the other
    // follows. The batches are counted by batchCount, not by the container's size.
    while (single < draws_.singles.size() || batch < draws_.batchCount) {
        if (batch == draws_.batchCount ||
            (single < draws_.singles.size() && draws_.singles[single] < draws_.batches[batch].first)) {
            drawMesh(draws_.opaque[draws_.singles[single++]]);
            continue;
        }
        const OpaqueBatch& b = draws_.batches[batch++];
        const MeshDraw& first = draws_.opaque[b.first];
        // A batch shares one mesh and one look, so those of its first draw stand for all of it. If
        // the mesh has no GPU copy the whole batch is skipped.
        if (const GpuMesh* gpu = resources_->mesh(*first.mesh))
            drawInstances(*gpu, first.look, b.matrices.data(), b.matrices.size());
    }
    drawInstanced(world);
    // Transparent meshes come after the opaque and instanced ones, so the depth test can hide
    // those that lie behind a solid surface.
    for (const MeshDraw& draw : draws_.transparent) drawMesh(draw);
    drawParticles(camera);
    drawLines(world, camera);
    // Leaves depth writes on and blending off, whatever the last look had set, for whatever is
    // drawn next.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Draws one mesh with its own look and matrices, or nothing when the mesh has no GPU copy.
// poseBones switches the skinned uniform on when it succeeds, and it is switched off again after
// the draw so the next mesh is not bent by these bones.
void GlRenderer::drawMesh(const MeshDraw& draw) {
    const GpuMesh* gpu = resources_->mesh(*draw.mesh);
    if (!gpu) return;
    const Uniforms& u = *uniforms_;
    applyLook(draw.look);
    glUniformMatrix4fv(u.model, 1, GL_FALSE, draw.model.values.data());
    const std::array<float, 9> n = normalMatrix(draw.model);
    glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, n.data());
    // The checks run left to right, so bones are posed and uploaded only for a renderer with a
    // skin whose GPU mesh is skinned too. If any check fails, the mesh is drawn rigid with its
    // model matrix.
    const bool skinned = draw.skin && gpu->skinned && poseBones(*draw.skin, *draw.mesh, draw.model);
    glBindVertexArray(gpu->vertexArray);
    // The constant is read when the mesh's vertex array has no colour array enabled; white leaves
    // the tint to the material. It belongs to the context and not to the vertex array, so it is
    // set before each draw.
    glVertexAttrib4f(shaders::colorLocation, 1.0f, 1.0f, 1.0f, 1.0f);
    glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    if (skinned) glUniform1i(u.skinned, 0);
}

// Writes one matrix per bone into a float texture, one row for each bone, and turns skinning on.
// It returns false before touching any GL state when the mesh has no bind poses or has more bones
// than a texture may have rows; drawMesh then draws the mesh rigid.
bool GlRenderer::poseBones(const SkinnedMeshRenderer& skin, const Mesh& mesh, const Matrix4x4& model) {
    const std::vector<Matrix4x4>& bindposes = mesh.bindposes();
    if (bindposes.empty()) return false;
    // Each bone takes a vertex from the bind pose to where the bone is now,
    // in the renderer's space, which the model matrix then takes to the
    // world: the renderer's own place does not move a skinned mesh.
    const Matrix4x4 toRenderer = model.inverse();
    // The longer list sets the count, and a slot that lacks either its bone or its bind pose gets
    // the identity, which leaves its vertices in the bind pose. With three bind poses and two
    // bones, row 2 is the identity.
    const std::size_t count = std::max(bindposes.size(), skin.bones.size());
    if (count > static_cast<std::size_t>(resources_->maxTextureSize())) return false;
    boneMatrices_.resize(count * 16);
    for (std::size_t i = 0; i < count; ++i) {
        const Transform* bone = i < skin.bones.size() ? skin.bones[i].get() : nullptr;
        const Matrix4x4 posed = bone && i < bindposes.size()
                                    ? toRenderer * bone->localToWorldMatrix() * bindposes[i]
                                    : Matrix4x4::identity();
        std::copy(posed.values.begin(), posed.values.end(),
                  boneMatrices_.begin() + static_cast<long>(i * 16));
    }
    const Uniforms& u = *uniforms_;
    glActiveTexture(GL_TEXTURE0 + shaders::boneTextureUnit);
    glBindTexture(GL_TEXTURE_2D, boneTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // A row is four RGBA texels, or 16 floats, so 20 bones make a texture 4 wide and 20 high. The
    // matrix of bone i starts at float i * 16 of the buffer.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 4, static_cast<GLsizei>(count), 0, GL_RGBA, GL_FLOAT,
                 boneMatrices_.data());
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(u.skinned, 1);
    glUniform1i(u.boneCount, static_cast<GLint>(count));
    return true;
}

// Draws the instanced meshes queued in the world's draw list. An entry without a mesh, without
// matrices or without a GPU copy is skipped; one without a material takes the default look.
void GlRenderer::drawInstanced(World& world) {
    const DrawList* list = world.findService<DrawList>();
    if (!list || list->instancedDraws().empty()) return;
    for (const InstancedDraw& draw : list->instancedDraws()) {
        const Mesh* mesh = draw.mesh.get();
        const Material* material = draw.material.get();
        if (!mesh || draw.matrices.empty()) continue;
        const GpuMesh* gpu = resources_->mesh(*mesh);
        if (!gpu) continue;
        drawInstances(*gpu, material ? lookOf(*material) : defaultLook(), draw.matrices.data(),
                      draw.matrices.size());
    }
}

// Draws count copies of a mesh in one call, with their model matrices in a vertex buffer that
// moves on once per copy. Both the batches of renderCamera and the queued draws of drawInstanced
// end here. The matrices are copied by glBufferData, so the caller's array need only last for the
// call.
void GlRenderer::drawInstances(const GpuMesh& gpu, const MaterialLook& look, const Matrix4x4* matrices,
                               std::size_t count) {
    const Uniforms& u = *uniforms_;
    applyLook(look);
    glUniform1i(u.instanced, 1);
    glBindVertexArray(gpu.vertexArray);
    glVertexAttrib4f(shaders::colorLocation, 1.0f, 1.0f, 1.0f, 1.0f);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(Matrix4x4)), matrices,
                 GL_STREAM_DRAW);
    // A 4x4 matrix attribute takes four locations in a row, one per column. The columns start at
    // bytes 0, 16, 32 and 48 of each matrix.
    for (unsigned column = 0; column < 4; ++column) {
        const unsigned location = shaders::instanceLocation + column;
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4x4),
                              reinterpret_cast<const void*>(column * 4 * sizeof(float)));
        // A divisor of 1 moves the attribute on per copy; with 0 it would move on per vertex.
        glVertexAttribDivisor(location, 1);
    }
    glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
    // These settings are stored in the mesh's own vertex array, which drawMesh uses too, so they
    // are undone while it is still bound.
    for (unsigned column = 0; column < 4; ++column) {
        glVertexAttribDivisor(shaders::instanceLocation + column, 0);
        glDisableVertexAttribArray(shaders::instanceLocation + column);
    }
    glBindVertexArray(0);
    glUniform1i(u.instanced, 0);
}

// Uploads loose vertices and draws them at once with the look and matrices already set. The
// attribute offsets are those of pushVertex, so floatsPerVertex must be at least 9. The vertex
// count follows from the size: 54 floats at 9 each are 6 vertices, or two triangles. Empty data
// draws nothing.
void GlRenderer::streamVertices(const std::vector<float>& data, int floatsPerVertex, unsigned mode) {
    if (data.empty()) return;
    glBindVertexArray(streamArray_);
    glBindBuffer(GL_ARRAY_BUFFER, streamBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STREAM_DRAW);
    const GLsizei stride = floatsPerVertex * static_cast<GLsizei>(sizeof(float));
    glEnableVertexAttribArray(shaders::positionLocation);
    glVertexAttribPointer(shaders::positionLocation, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(shaders::uvLocation);
    glVertexAttribPointer(shaders::uvLocation, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(shaders::colorLocation);
    glVertexAttribPointer(shaders::colorLocation, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(5 * sizeof(float)));
    // These vertices carry no normal, so one constant upward normal serves for them all.
    glVertexAttrib3f(shaders::normalLocation, 0.0f, 1.0f, 0.0f);
    glDrawArrays(mode, 0, static_cast<GLsizei>(data.size() / static_cast<std::size_t>(floatsPerVertex)));
    glBindVertexArray(0);
}

// Gives an AR camera its backdrop in one of two ways: the device camera's picture when there is a
// frame, or else the image of each tracked page, lying where its target is. Without a current
// world it draws nothing.
void GlRenderer::drawPagesInView(const Camera& camera, const Matrix4x4& viewProjection) {
    World* world = World::tryCurrent();
    const Uniforms& u = *uniforms_;
    if (const CameraBackground* background = world ? world->findService<CameraBackground>() : nullptr;
        background && background->frame()) {
        // The device camera's picture fills the view, behind everything.
        MaterialLook look = defaultLook();
        look.lit = false;
        look.mainTexture = background->frame();
        look.cull = 0;
        // The picture writes no depth, so it cannot hide anything in the scene.
        look.zWrite = false;
        applyLook(look);
        const Matrix4x4 identity = Matrix4x4::identity();
        // With both matrices set to the identity, the positions below are clip coordinates, and -1
        // to 1 spans the whole view.
        glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, identity.values.data());
        glUniformMatrix4fv(u.model, 1, GL_FALSE, identity.values.data());
        const Texture2D& frame = *background->frame();
        const Rect crop = cameraBackgroundCrop(frame.width(), frame.height(), camera.aspect());
        const float u0 = crop.x, u1 = crop.x + crop.width, v0 = crop.y, v1 = crop.y + crop.height;
        scratch_.clear();
        const Color white = Color::white();
        // Just inside the far plane at 1, so the quad is not clipped and still passes the depth
        // test against a cleared buffer.
        const float z = 0.9999f;
        pushVertex(scratch_, {-1, -1, z}, u0, v0, white);
        pushVertex(scratch_, {-1, 1, z}, u0, v1, white);
        pushVertex(scratch_, {1, 1, z}, u1, v1, white);
        pushVertex(scratch_, {-1, -1, z}, u0, v0, white);
        pushVertex(scratch_, {1, 1, z}, u1, v1, white);
        pushVertex(scratch_, {1, -1, z}, u1, v0, white);
        streamVertices(scratch_, 9, GL_TRIANGLES);
        // The scene's draws after this rely on the camera's matrix, which renderCamera sets only
        // once.
        glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, viewProjection.values.data());
        return;
    }
    ObjectTracker* tracker = world ? world->findService<ObjectTracker>() : nullptr;
    AssetDatabase* assets = world ? world->findService<AssetDatabase>() : nullptr;
    if (!tracker || !assets) return;
    for (ImageTargetBehaviour* target : tracker->imageTargets()) {
        if (target->status() != TrackableStatus::Tracked || !camera.seesLayer(target->gameObject().layer()))
            continue;
        const PageTarget* page = target->page();
        // A target without a page, or whose page has no width, has no size to draw.
        if (!page || page->width <= 0.0f) continue;
        std::string error;
        // The shared pointer keeps the image alive until the quad is drawn. If the load fails, the
        // look has no texture and the quad is drawn all the same.
        std::shared_ptr<Texture2D> image = assets->load<Texture2D>(page->image, error);
        MaterialLook look = defaultLook();
        look.lit = false;
        look.mainTexture = image.get();
        look.cull = 0;
        applyLook(look);
        const Matrix4x4 model = target->transform().localToWorldMatrix();
        glUniformMatrix4fv(u.model, 1, GL_FALSE, model.values.data());
        // Half sizes, since the quad is centred on the target. A page 0.21 m wide gives 0.21 * 10
        // * 0.5 = 1.05 units; without a height, 0.21 * 1.414 makes it about 1.48 units, the
        // proportions of A4 paper.
        const float hw = page->width * pageUnitsPerMetre * 0.5f;
        const float hh =
            (page->height > 0.0f ? page->height : page->width * 1.414f) * pageUnitsPerMetre * 0.5f;
        // Flat on the target's XZ plane, facing up, the top of the page away
        // from a camera in front of it.
        scratch_.clear();
        const Color white = Color::white();
        pushVertex(scratch_, {-hw, 0.0f, -hh}, 0.0f, 0.0f, white);
        pushVertex(scratch_, {-hw, 0.0f, hh}, 0.0f, 1.0f, white);
        pushVertex(scratch_, {hw, 0.0f, hh}, 1.0f, 1.0f, white);
        pushVertex(scratch_, {-hw, 0.0f, -hh}, 0.0f, 0.0f, white);
        pushVertex(scratch_, {hw, 0.0f, hh}, 1.0f, 1.0f, white);
        pushVertex(scratch_, {hw, 0.0f, -hh}, 1.0f, 0.0f, white);
        streamVertices(scratch_, 9, GL_TRIANGLES);
    }
}

// Draws the particles of all active systems on the camera's layers as one stream of quads that
// face the camera. The corners are worked out in world space, hence the identity model matrix.
void GlRenderer::drawParticles(const Camera& camera) {
    const std::vector<ParticleSystem*>& systems = ParticleSystem::activeSystems();
    if (systems.empty()) return;
    const Uniforms& u = *uniforms_;
    MaterialLook look = defaultLook();
    look.lit = false;
    look.mode = SurfaceMode::Transparent;
    look.zWrite = false;
    look.cull = 0;
    applyLook(look);
    glActiveTexture(GL_TEXTURE0);
    // Must follow applyLook, which binds the look's own main texture to the same unit.
    glBindTexture(GL_TEXTURE_2D, resources_->spotTexture());
    const Matrix4x4 identity = Matrix4x4::identity();
    glUniformMatrix4fv(u.model, 1, GL_FALSE, identity.values.data());
    const Vector3 right = camera.transform().right();
    const Vector3 up = camera.transform().up();
    scratch_.clear();
    for (ParticleSystem* system : systems) {
        if (!system->isActiveAndEnabled() || !camera.seesLayer(system->gameObject().layer())) continue;
        system->particles(particles_);
        for (const ParticleSystem::Particle& p : particles_) {
            // The size is the full edge, so a particle of size 2 reaches 1 unit to each side. The
            // corners a, b, c and d run bottom left, top left, top right, bottom right, and the
            // triangles are abc and acd.
            const Vector3 r = right * (p.size * 0.5f);
            const Vector3 t = up * (p.size * 0.5f);
            const Vector3 a = p.position - r - t, b = p.position - r + t, c = p.position + r + t,
                          d = p.position + r - t;
            pushVertex(scratch_, a, 0, 0, p.color);
            pushVertex(scratch_, b, 0, 1, p.color);
            pushVertex(scratch_, c, 1, 1, p.color);
            pushVertex(scratch_, a, 0, 0, p.color);
            pushVertex(scratch_, c, 1, 1, p.color);
            pushVertex(scratch_, d, 1, 0, p.color);
        }
    }
    streamVertices(scratch_, 9, GL_TRIANGLES);
}

// Draws the line lists queued for this very camera, then the debug lines, which every camera
// shows. Debug lines are in world space; a line list has a matrix of its own.
void GlRenderer::drawLines(World& world, const Camera& camera) {
    const DrawList* list = world.findService<DrawList>();
    if (!list) return;
    const Uniforms& u = *uniforms_;
    for (const LineListDraw& lines : list->lineLists()) {
        if (lines.camera != &camera || lines.vertices.empty()) continue;
        MaterialLook look = lines.material ? lookOf(*lines.material) : defaultLook();
        // Line vertices have no normal or useful texture coordinates, so lighting and the
        // material's texture are turned off whatever the material says.
        look.lit = false;
        look.mainTexture = nullptr;
        applyLook(look);
        glUniformMatrix4fv(u.model, 1, GL_FALSE, lines.matrix.values.data());
        scratch_.clear();
        for (const LineVertex& v : lines.vertices) pushVertex(scratch_, v.position, 0, 0, v.color);
        // GL_LINES takes the vertices in pairs, so an odd one at the end is not drawn.
        streamVertices(scratch_, 9, GL_LINES);
    }
    if (list->debugLines().empty()) return;
    MaterialLook look = defaultLook();
    look.lit = false;
    applyLook(look);
    const Matrix4x4 identity = Matrix4x4::identity();
    glUniformMatrix4fv(u.model, 1, GL_FALSE, identity.values.data());
    scratch_.clear();
    for (const DebugLine& line : list->debugLines()) {
        pushVertex(scratch_, line.start, 0, 0, line.color);
        pushVertex(scratch_, line.end, 0, 0, line.color);
    }
    streamVertices(scratch_, 9, GL_LINES);
}

}  // namespace arbook::engine
