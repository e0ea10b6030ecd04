#pragma once
// What one camera draws of the visible renderers, worked out on the CPU
// before any GL call: the renderers on a layer the camera sees, with a mesh
// that has triangles, each with its material's look and model matrix.
// Opaque and cut-out draws go front to back (hidden pixels are rejected
// early), transparent ones back to front, by the depth of their bounds'
// centre along the camera's forward axis; ties keep the renderers' order.
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/core/math/matrix4x4.hpp"
#include "platform/gl/material_look.hpp"

namespace arbook::engine {

class Camera;
class Material;
class Mesh;
class Renderer;
class SkinnedMeshRenderer;

struct MeshDraw {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    MaterialLook look;
    Matrix4x4 model;
    float depth = 0.0f;  // along the camera's forward axis
    // Set for a skinned renderer: its bones pose the mesh.
    const SkinnedMeshRenderer* skin = nullptr;
};

// Opaque draws of one mesh and one look, drawn as one instanced call: their
// `first` draw's mesh and look, the model matrices in `matrices`.
struct OpaqueBatch {
    std::size_t first = 0;  // into SceneDraws::opaque
    std::vector<Matrix4x4> matrices;
};

struct SceneDraws {
    std::vector<MeshDraw> opaque;       // opaque and cut-out
    std::vector<MeshDraw> transparent;  // back to front
    // The opaque draws that can go together (not skinned, scaled the same
    // along every axis, so the instance matrix carries their normals), in the
    // order of each batch's nearest draw; the others stay single.
    std::vector<OpaqueBatch> batches;
    std::size_t batchCount = 0;                              // batches in use (their storage is kept)
    std::vector<std::size_t> singles;                        // into opaque
    std::vector<std::pair<std::size_t, std::size_t>> keyed;  // scratch: (hash, draw)
    void clear() {
        opaque.clear();
        transparent.clear();
        batchCount = 0;
        singles.clear();
    }
};

// Keeps `out`'s storage, so a steady scene allocates nothing per frame.
void collectSceneDraws(const Camera& camera, const std::vector<Renderer*>& renderers, SceneDraws& out);

// Fills `out.batches` and `out.singles` from `out.opaque`: a batch for every
// mesh and look that two or more batchable draws share.
void batchOpaqueDraws(SceneDraws& out);

// The mesh a renderer draws: its MeshFilter's for a MeshRenderer, its own
// for a SkinnedMeshRenderer; null when none.
const Mesh* meshOf(const Renderer& renderer);

}  // namespace arbook::engine
