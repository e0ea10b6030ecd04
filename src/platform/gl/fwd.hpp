#pragma once
// The names of the gl module's types, for headers that only pass them
// around by pointer or reference; include the type's own header to use one.
#include <cstdint>

namespace arbook::engine {

struct CanvasBatch;
class CanvasQuads;
struct CanvasTextDrawer;
struct CanvasVertex;
class GlContext;
class GlRenderer;
struct GlRendererOptions;
struct GlRendererUniforms;
struct GpuMesh;
struct GpuRenderTarget;
class GpuResources;
struct GraphicMark;
struct MaterialLook;
struct MeshDraw;
struct OpaqueBatch;
struct SceneDraws;
struct TextStamp;
enum class QuadFill : std::uint8_t;
enum class SurfaceEffect : std::uint8_t;
enum class SurfaceMode : std::uint8_t;

}  // namespace arbook::engine
