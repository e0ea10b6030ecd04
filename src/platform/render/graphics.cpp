/*
 * Checks draw requests and records them in the world's DrawList; nothing is drawn here.
 */
#include "platform/render/graphics.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/render/draw_list.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"

namespace arbook::engine {

void Graphics::drawMeshInstanced(Ref<Mesh> mesh, int subMesh, Ref<Material> material,
                                 std::span<const Matrix4x4> matrices, int count) {
    if (count < 0 || count > maxInstances)
        throw std::invalid_argument("drawMeshInstanced: instance count " + std::to_string(count) +
                                    " is outside 0.." + std::to_string(maxInstances));
    // Both references are checked before an entry is taken, so a throw leaves no half-filled draw
    // in the list.
    mesh.checked();
    material.checked();
    // With 5 matrices and a count of 8, 5 are drawn; with 10 and 8, the first 8.
    const std::size_t drawn = std::min(matrices.size(), static_cast<std::size_t>(count));
    InstancedDraw& draw = DrawList::current().nextInstanced();
    draw.mesh = std::move(mesh);
    draw.subMesh = subMesh;
    draw.material = std::move(material);
    draw.matrices.assign(matrices.begin(), matrices.begin() + static_cast<std::ptrdiff_t>(drawn));
}

void Debug::drawLine(const Vector3& start, const Vector3& end, const Color& color, float duration) {
    World& world = World::current();
    // A zero duration still shows for the frame being drawn.
    const double shown = std::max(0.0, static_cast<double>(duration));
    // DrawList::beginFrame drops a line once its expiry is at or before the clock, so the expiry
    // must lie slightly past the current time.
    world.service<DrawList>().addDebugLine(
        {start, end, color, world.clock().unscaledTime + (shown > 0 ? shown : 1e-9)});
}

}  // namespace arbook::engine
