#pragma once
// What one camera draws of the visible renderers, worked out on the CPU
// before any GL call: the renderers on a layer the camera sees, with a mesh
// that has triangles, each with its material's look and model matrix.
// Opaque and cut-out draws go front to back (hidden pixels are rejected
// early), transparent ones back to front, by the depth of their bounds'
// centre along the camera's forward axis; ties keep the renderers' order.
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

struct SceneDraws {
    std::vector<MeshDraw> opaque;       // opaque and cut-out
    std::vector<MeshDraw> transparent;  // back to front
    void clear() {
        opaque.clear();
        transparent.clear();
    }
};

// Keeps `out`'s storage, so a steady scene allocates nothing per frame.
void collectSceneDraws(const Camera& camera, const std::vector<Renderer*>& renderers, SceneDraws& out);

// The mesh a renderer draws: its MeshFilter's for a MeshRenderer, its own
// for a SkinnedMeshRenderer; null when none.
const Mesh* meshOf(const Renderer& renderer);

}  // namespace arbook::engine
