/*
 * Turns a camera and a list of renderers into sorted draw lists, then groups matching opaque draws
 * for instancing. collectSceneDraws clears the output, filters the renderers, and sorts opaque and
 * transparent draws by depth. batchOpaqueDraws runs after it and refers to opaque draws by index,
 * so the opaque list must not be reordered once batches and singles are filled. The meshes,
 * materials and skins in the draws are plain pointers that must outlive their use.
 */
#include "platform/gl/scene_draws.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/renderer.hpp"

namespace arbook::engine {

const Mesh* meshOf(const Renderer& renderer) {
    if (const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(&renderer))
        return skinned->sharedMesh().get();
    if (const auto* filter = renderer.gameObject().getComponent<MeshFilter>())
        return filter->sharedMesh().get();
    return nullptr;
}

namespace {

// Rotation and one scale: the upper 3x3's columns orthogonal and of one
// length, so it turns normals the way its inverse transpose would.
bool scaledEvenly(const Matrix4x4& m) {
    // The tolerance is relative to the longest squared column, so the size of the object does not
    // matter. A scale of (2, 2, 2) gives squares 4, 4, 4 and passes; (2, 2, 1) gives 4, 4, 1, and
    // the difference of 3 far exceeds 0.0004.
    const Vector3 x(m(0, 0), m(1, 0), m(2, 0)), y(m(0, 1), m(1, 1), m(2, 1)), z(m(0, 2), m(1, 2), m(2, 2));
    const float xx = Vector3::dot(x, x), yy = Vector3::dot(y, y), zz = Vector3::dot(z, z);
    const float tolerance = 1e-4f * std::max({xx, yy, zz});
    return std::abs(xx - yy) <= tolerance && std::abs(xx - zz) <= tolerance &&
           std::abs(Vector3::dot(x, y)) <= tolerance && std::abs(Vector3::dot(x, z)) <= tolerance &&
           std::abs(Vector3::dot(y, z)) <= tolerance;
}

// Hashes just part of the look, which is enough to group likely matches: draws that differ
// elsewhere may share a hash, and the full comparison in batchOpaqueDraws tells them apart.
std::size_t lookHash(const Mesh* mesh, const MaterialLook& look) {
    std::size_t h = std::hash<const void*>()(mesh);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(std::hash<const void*>()(look.mainTexture));
    mix(std::hash<float>()(look.color.r));
    mix(std::hash<float>()(look.color.g));
    mix(std::hash<float>()(look.color.b));
    mix(static_cast<std::size_t>(look.effect));
    mix(std::hash<float>()(look.effectParameters.x));
    return h;
}

}  // namespace

// Adds to `singles` and `batchCount` without resetting them, so it must run once after each
// collectSceneDraws. If draws 0 and 3 match and draw 1 is alone, the result is one batch with
// first 0 and two matrices, and singles holding 1.
void batchOpaqueDraws(SceneDraws& out) {
    // The batchable draws by the hash of their mesh and look; a run of one
    // hash takes the draws equal to its first (another that only shares
    // the hash stays single).
    std::vector<std::pair<std::size_t, std::size_t>>& keyed = out.keyed;
    keyed.clear();
    for (std::size_t i = 0; i < out.opaque.size(); ++i) {
        const MeshDraw& draw = out.opaque[i];
        if (draw.skin || !scaledEvenly(draw.model))
            out.singles.push_back(i);
        else
            keyed.emplace_back(lookHash(draw.mesh, draw.look), i);
    }
    // Pairs sort by hash and then by index. As the opaque list is already nearest first, the first
    // entry of a run is its nearest draw, which makes it the right one for `first`.
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t run = 0; run < keyed.size();) {
        std::size_t next = run + 1;
        while (next < keyed.size() && keyed[next].first == keyed[run].first) ++next;
        const MeshDraw& first = out.opaque[keyed[run].second];
        OpaqueBatch* batch = nullptr;
        for (std::size_t k = run; k < next; ++k) {
            const MeshDraw& draw = out.opaque[keyed[k].second];
            if (k == run || (draw.mesh == first.mesh && draw.look == first.look)) {
                // A lone draw gains nothing from instancing; it goes to the singles after the
                // loop.
                if (next - run == 1) break;
                if (!batch) {
                    // Batches left from earlier frames are reused, and clearing their matrices
                    // keeps the allocated memory. The list grows before the pointer is taken, so
                    // the pointer stays valid for the run.
                    if (out.batches.size() <= out.batchCount) out.batches.emplace_back();
                    batch = &out.batches[out.batchCount++];
                    batch->first = keyed[run].second;
                    batch->matrices.clear();
                }
                batch->matrices.push_back(draw.model);
            } else {
                out.singles.push_back(keyed[k].second);
            }
        }
        if (next - run == 1) out.singles.push_back(keyed[run].second);
        run = next;
    }
    // Nearest first, as the draws were sorted.
    std::sort(out.batches.begin(), out.batches.begin() + static_cast<std::ptrdiff_t>(out.batchCount),
              [](const OpaqueBatch& a, const OpaqueBatch& b) { return a.first < b.first; });
    // Singles were added in index order and then in hash order; sorting the indices brings back
    // front to back.
    std::sort(out.singles.begin(), out.singles.end());
}

void collectSceneDraws(const Camera& camera, const std::vector<Renderer*>& renderers, SceneDraws& out) {
    out.clear();
    const Transform& eye = camera.transform();
    const Vector3 eyePosition = eye.position();
    const Vector3 forward = eye.forward();
    for (Renderer* renderer : renderers) {
        if (!renderer->isVisible() || !camera.seesLayer(renderer->gameObject().layer())) continue;
        const auto* skin = dynamic_cast<const SkinnedMeshRenderer*>(renderer);
        const Mesh* mesh = skin ? skin->sharedMesh().get() : meshOf(*renderer);
        if (!mesh || mesh->triangles().empty()) continue;
        const Material* material = renderer->sharedMaterial();
        MeshDraw draw;
        draw.skin = skin;
        draw.mesh = mesh;
        draw.material = material;
        draw.look = material ? lookOf(*material) : defaultLook();
        draw.model = renderer->transform().localToWorldMatrix();
        const Vector3 centre = draw.model.multiplyPoint3x4(mesh->bounds().center);
        // This is distance along the view axis, not from the eye: looking down +z from the origin,
        // a centre at (5, 0, 3) has depth 3. A negative depth lies behind the camera and is still
        // kept.
        draw.depth = Vector3::dot(centre - eyePosition, forward);
        (draw.look.mode == SurfaceMode::Transparent ? out.transparent : out.opaque).push_back(draw);
    }
    std::stable_sort(out.opaque.begin(), out.opaque.end(),
                     [](const MeshDraw& a, const MeshDraw& b) { return a.depth < b.depth; });
    std::stable_sort(out.transparent.begin(), out.transparent.end(),
                     [](const MeshDraw& a, const MeshDraw& b) { return a.depth > b.depth; });
}

}  // namespace arbook::engine
