#include "platform/gl/scene_draws.hpp"

#include <algorithm>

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
        draw.depth = Vector3::dot(centre - eyePosition, forward);
        (draw.look.mode == SurfaceMode::Transparent ? out.transparent : out.opaque).push_back(draw);
    }
    std::stable_sort(out.opaque.begin(), out.opaque.end(),
                     [](const MeshDraw& a, const MeshDraw& b) { return a.depth < b.depth; });
    std::stable_sort(out.transparent.begin(), out.transparent.end(),
                     [](const MeshDraw& a, const MeshDraw& b) { return a.depth > b.depth; });
}

}  // namespace arbook::engine
