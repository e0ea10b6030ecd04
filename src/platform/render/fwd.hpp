#pragma once
// The names of the render module's types, for headers that only pass them
// around by pointer or reference; include the type's own header to use one.

namespace arbook::engine {

struct BoneWeight;
struct Bounds;
class Camera;
class CameraBackground;
class Debug;
struct DebugLine;
struct DecodedImage;
class DrawList;
class FrameRendering;
class GL;
class Graphics;
class HeadlessRenderBackend;
struct InstancedDraw;
struct LineListDraw;
struct LineVertex;
class Material;
class Mesh;
class MeshFilter;
class MeshRenderer;
class ParticleSystem;
struct PngLimits;
class PostRender;
class RenderBackend;
class RenderTexture;
class Renderer;
class Shader;
class SkinnedMeshRenderer;
class Sprite;
class Texture2D;
class Texture;
enum class CameraClearFlags;
enum class FilterMode;
enum class HideFlags : unsigned;
enum class ParticleSystemStopBehavior;
enum class PrimitiveType;
enum class TextureWrapMode;

}  // namespace arbook::engine
