#pragma once
// The OpenGL ES 3.0 render backend. Each frame, into its own framebuffer of
// the screen's size:
//  1. every enabled camera by depth, into its target texture or its viewport
//     rect of the screen: clear by its clear flags; for an AR camera, the
//     pages in view as printed (their page image at the target's pose, seen
//     through the AR camera's projection, so lesson content stands on
//     them); the opaque and cut-out renderers front to back (those sharing
//     a mesh and a look as one instanced call, scene_draws.hpp); the instanced
//     draws (one GL instanced call per draw); the particle systems as
//     camera-facing quads; the transparent renderers back to front; then the
//     line lists its post-render moment drew and the debug lines;
//  2. the UI canvases over everything, in draw order (canvas_quads.hpp);
//  3. the frame goes to the context's present().
// One directional light, from above, left and in front, plus ambient.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gl/canvas_quads.hpp"
#include "platform/gl/fwd.hpp"
#include "platform/gl/scene_draws.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/render_backend.hpp"

namespace arbook::engine {

class Camera;
class Mesh;
class SkinnedMeshRenderer;
class World;
struct GlRendererUniforms;

struct GlRendererOptions {
    // Textures with a side above this are refused (0: the device's limit);
    // tests set it low to play a small device.
    int maxTextureSize = 0;
};

class GlRenderer final : public RenderBackend {
public:
    // Takes the context (made current here). The surface and canvas programs
    // are compiled at once; a failure leaves the renderer unusable and says
    // why in `error`: see usable().
    GlRenderer(std::unique_ptr<GlContext> context, GlRendererOptions options = {});
    ~GlRenderer() override;

    bool usable() const { return surfaceProgram_ != 0 && canvasProgram_ != 0; }
    const std::string& problem() const { return problem_; }

    std::string_view name() const override { return name_; }
    void renderFrame(World& world) override;
    std::optional<DecodedImage> capture() override;

    // Compiles a program the way the renderer's own are, for a material
    // shader of the content's: 0, with one error line naming `name` and the
    // reason, when it fails (the material then draws with the standard
    // surface).
    unsigned compileMaterialProgram(std::string_view name, std::string_view vertexSource,
                                    std::string_view fragmentSource);

    GpuResources& resources() { return *resources_; }

private:
    using Uniforms = GlRendererUniforms;
    void ensureScreenTarget(int width, int height);
    void renderCamera(World& world, Camera& camera);
    void drawPagesInView(const Camera& camera, const Matrix4x4& viewProjection);
    void drawMesh(const MeshDraw& draw);
    // Uploads the skin's bone matrices for the next draw; false when the
    // mesh is drawn as it is (no bind poses).
    bool poseBones(const SkinnedMeshRenderer& skin, const Mesh& mesh, const Matrix4x4& model);
    void drawInstanced(World& world);
    // One instanced call of `count` copies of a mesh.
    void drawInstances(const GpuMesh& gpu, const MaterialLook& look, const Matrix4x4* matrices,
                       std::size_t count);
    void drawParticles(const Camera& camera);
    void drawLines(World& world, const Camera& camera);
    void drawCanvases(World& world, int width, int height);
    void applyLook(const MaterialLook& look);
    // Vertices of position, uv and colour (9 floats), drawn as `mode`.
    void streamVertices(const std::vector<float>& data, int floatsPerVertex, unsigned mode);

    std::unique_ptr<GlContext> context_;
    std::unique_ptr<GpuResources> resources_;
    std::string name_;
    std::string problem_;
    unsigned surfaceProgram_ = 0;
    unsigned canvasProgram_ = 0;
    std::unique_ptr<Uniforms> uniforms_;
    unsigned screenFramebuffer_ = 0;
    unsigned screenColor_ = 0;
    unsigned screenDepth_ = 0;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    bool frameDrawn_ = false;
    unsigned streamArray_ = 0;
    unsigned streamBuffer_ = 0;
    unsigned instanceBuffer_ = 0;
    unsigned boneTexture_ = 0;
    std::vector<float> boneMatrices_;
    unsigned canvasArray_ = 0;
    unsigned canvasBuffer_ = 0;
    SceneDraws draws_;
    CanvasQuads canvas_;
    std::vector<ParticleSystem::Particle> particles_;
    std::vector<float> scratch_;
    int collectCountdown_ = 0;
};

// The GL backend offscreen (EGL surfaceless), or nullptr with `why` set when
// the machine has no usable GL ES 3.0.
std::unique_ptr<GlRenderer> makeOffscreenRenderer(std::string& why, GlRendererOptions options = {});

}  // namespace arbook::engine
