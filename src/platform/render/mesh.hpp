#pragma once
// Meshes: triangles over a list of vertices, with a normal and a texture
// coordinate per vertex.
//
// Triangles wind clockwise seen from their front, as the engine's left-handed
// space has it: for corners a, b, c the front normal is cross(b - a, c - a).
//
// The built-in primitives are made once and shared by everything that draws
// them, like any shared asset: changing one changes it for all.
//   Cube      1 x 1 x 1, centred on the origin; 4 vertices per face, so edges stay sharp
//   Sphere    radius 0.5
//   Capsule   radius 0.5, 2 high along y
//   Cylinder  radius 0.5, 2 high along y, capped
//   Plane     10 x 10 on XZ facing +y, 10 x 10 cells
//   Quad      1 x 1 on XY facing -z (towards a camera looking along +z)
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/math/matrix4x4.hpp"
#include "platform/core/math/vector2.hpp"
#include "platform/core/math/vector3.hpp"
#include "platform/scene/asset_database.hpp"

namespace arbook::engine {

// An axis-aligned box from its centre and full size.
struct Bounds {
    Vector3 center;
    Vector3 size;

    constexpr Vector3 extents() const { return size * 0.5f; }
    constexpr Vector3 min() const { return center - extents(); }
    constexpr Vector3 max() const { return center + extents(); }
    friend constexpr bool operator==(const Bounds&, const Bounds&) = default;
};

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

// Up to four bones that move a vertex of a skinned mesh, by their index in
// the renderer's bones, with weights that add up to 1.
struct BoneWeight {
    int boneIndex[4] = {0, 0, 0, 0};
    float weight[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

class Mesh : public Asset {
public:
    const std::vector<Vector3>& vertices() const { return vertices_; }
    // Recalculates the bounds. A new vertex count drops normals and texture
    // coordinates, which no longer match; throws std::invalid_argument (and
    // changes nothing) when the triangles refer past the new vertices.
    void setVertices(std::vector<Vector3> vertices);
    const std::vector<Vector3>& normals() const { return normals_; }
    // None, or one per vertex; else throws std::invalid_argument.
    void setNormals(std::vector<Vector3> normals);
    const std::vector<Vector2>& uv() const { return uv_; }
    // None, or one per vertex; else throws std::invalid_argument.
    void setUv(std::vector<Vector2> uv);
    // Skinning: none, or one per vertex (a new vertex count drops them too);
    // else throws std::invalid_argument.
    const std::vector<BoneWeight>& boneWeights() const { return boneWeights_; }
    void setBoneWeights(std::vector<BoneWeight> weights);
    // Per bone, the inverse of its bind pose: mesh space to the bone's space.
    const std::vector<Matrix4x4>& bindposes() const { return bindposes_; }
    void setBindposes(std::vector<Matrix4x4> bindposes) { bindposes_ = std::move(bindposes); }
    // Three vertex indices per triangle.
    const std::vector<int>& triangles() const { return triangles_; }
    // Throws std::invalid_argument for a count that is not a multiple of 3 or
    // an index outside the vertices.
    void setTriangles(std::vector<int> triangles);

    // Changes whenever the vertices, normals, uv or triangles change, so a
    // renderer knows when to take the mesh again.
    std::uint32_t version() const { return version_; }

    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    const Bounds& bounds() const { return bounds_; }
    void recalculateBounds();
    // Each vertex's normal from the triangles that use it, weighted by their area.
    void recalculateNormals();
    void clear();

    // Shared, made on first use.
    static std::shared_ptr<Mesh> primitive(PrimitiveType type);

private:
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uv_;
    std::vector<int> triangles_;
    std::vector<BoneWeight> boneWeights_;
    std::vector<Matrix4x4> bindposes_;
    Bounds bounds_;
    std::uint32_t version_ = 0;
};

// The built-in primitive of that name ("Cube", "Sphere", "Capsule",
// "Cylinder", "Plane", "Quad"), for scene values such as {"builtin": "Cube"};
// nullptr for any other name.
std::shared_ptr<Mesh> builtinMesh(std::string_view name);

}  // namespace arbook::engine
