#pragma once
// Draw calls made from frame code: instanced meshes and debug lines. They
// land in the frame's DrawList.
#include <span>

#include "platform/core/fwd.hpp"
#include "platform/core/math/color.hpp"
#include "platform/core/math/matrix4x4.hpp"
#include "platform/core/math/vector3.hpp"

namespace arbook::engine {

class Material;
class Mesh;

class Graphics {
public:
    // The most instances one call may draw.
    static constexpr int maxInstances = 1023;

    // Draws `count` instances of the sub-mesh, one per matrix. Asking for
    // more instances than there are matrices draws the ones that exist.
    // Throws std::invalid_argument for a count above maxInstances or below
    // 0, and MissingReferenceError for a missing mesh or material.
    static void drawMeshInstanced(Ref<Mesh> mesh, int subMesh, Ref<Material> material,
                                  std::span<const Matrix4x4> matrices, int count);
};

class Debug {
public:
    // A world-space line that shows for `duration` seconds (one frame for 0).
    static void drawLine(const Vector3& start, const Vector3& end, const Color& color, float duration = 0.0f);
};

}  // namespace arbook::engine
