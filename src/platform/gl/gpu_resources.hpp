#pragma once
// The GPU copies of meshes and textures, made on first draw and kept while
// their asset lives. A mesh is taken again when its version changes, a
// Texture2D when its updateCount() does (what apply() marks), so pictures
// that behaviours, video or the camera write show the frame they are
// applied. Entries of assets that are gone are dropped once a frame.
//
// A texture the device cannot hold (a side above its limit) is refused once,
// with its file and the reason, and draws as white; the rest of the frame
// is drawn as usual.
#include <cstdint>
#include <unordered_map>

#include "platform/core/object.hpp"

namespace arbook::engine {

class Mesh;
class RenderTexture;
class Texture;

struct GpuMesh {
    unsigned vertexArray = 0;
    unsigned vertexBuffer = 0;
    unsigned indexBuffer = 0;
    int indexCount = 0;
    // Carries bone indices and weights (the mesh has one per vertex).
    bool skinned = false;
};

struct GpuRenderTarget {
    unsigned texture = 0;
    unsigned framebuffer = 0;
    unsigned depth = 0;
    int width = 0;
    int height = 0;
};

class GpuResources {
public:
    // Needs the GL context current; `maxTextureSize` 0 takes the device's.
    explicit GpuResources(int maxTextureSize = 0);
    ~GpuResources();
    GpuResources(const GpuResources&) = delete;
    GpuResources& operator=(const GpuResources&) = delete;

    // Null for a mesh without triangles.
    const GpuMesh* mesh(const Mesh& mesh);
    // The GL texture to sample; the white texture for null or a refused one.
    unsigned texture(const Texture* texture);
    const GpuRenderTarget& renderTarget(const RenderTexture& target);
    unsigned whiteTexture() const { return white_; }
    // A soft round spot for particles.
    unsigned spotTexture() const { return spot_; }
    int maxTextureSize() const { return maxTextureSize_; }

    // Drops the copies of assets that are gone.
    void collect();

private:
    struct MeshEntry {
        ObjectHandle owner;
        std::uint32_t version = 0;
        GpuMesh gpu;
    };
    struct TextureEntry {
        ObjectHandle owner;
        std::uint32_t updateCount = 0;
        unsigned name = 0;
        bool refused = false;
    };
    struct TargetEntry {
        ObjectHandle owner;
        GpuRenderTarget gpu;
    };
    void upload(const Mesh& mesh, GpuMesh& gpu);
    void release(const GpuMesh& gpu);

    int maxTextureSize_ = 0;
    unsigned white_ = 0;
    unsigned spot_ = 0;
    std::unordered_map<const Mesh*, MeshEntry> meshes_;
    std::unordered_map<const Texture*, TextureEntry> textures_;
    std::unordered_map<const RenderTexture*, TargetEntry> targets_;
};

}  // namespace arbook::engine
