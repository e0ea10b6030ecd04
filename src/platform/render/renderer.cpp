/*
 * Keeps the list of enabled renderers and decides which material each one shows. Enabling appends
 * a renderer to its world's list and disabling takes it out in constant time through its
 * remembered slot, so the order can change. A renderer's own material copy, once material() has
 * made it, takes precedence over the shared one until a new shared material is set. The plural
 * material calls work on that same single material.
 */
#include "platform/render/renderer.hpp"

#include "platform/core/reflection.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"

namespace arbook::engine {

namespace {

// The visible renderers of one world. A renderer leaves the list when it is
// disabled, which always comes before it is destroyed.
struct VisibleRenderers final : WorldService {
    std::vector<Renderer*> renderers;
};

const std::vector<Renderer*> noRenderers;

}  // namespace

const std::vector<Renderer*>& Renderer::visibleRenderers() {
    World* world = World::tryCurrent();
    return world ? world->service<VisibleRenderers>().renderers : noRenderers;
}

void Renderer::onEnable() {
    World* world = World::tryCurrent();
    if (!world || listed_) return;
    auto& list = world->service<VisibleRenderers>().renderers;
    visibleSlot_ = list.size();
    list.push_back(this);
    listed_ = true;
}

void Renderer::onDisable() {
    World* world = World::tryCurrent();
    if (!world || !listed_) return;
    auto& list = world->service<VisibleRenderers>().renderers;
    listed_ = false;
    // Leaves the list alone unless the slot really holds this renderer.
    if (visibleSlot_ >= list.size() || list[visibleSlot_] != this) return;
    // The last renderer fills the gap and learns its new slot. Disabling A in [A, B, C] gives [C,
    // B] with C at slot 0; for the last entry this is a harmless self-assignment.
    list[visibleSlot_] = list.back();
    list[visibleSlot_]->visibleSlot_ = visibleSlot_;
    list.pop_back();
}

Material* Renderer::sharedMaterial() const { return instance_ ? instance_.get() : shared_.get(); }

Ref<Material> Renderer::sharedMaterialRef() const { return Ref<Material>(sharedMaterial()); }

void Renderer::setSharedMaterial(Ref<Material> material) {
    shared_ = std::move(material);
    sharedOwner_.reset();
    // Without this the old private copy would go on hiding the new material.
    instance_.reset();
}

void Renderer::setSharedMaterial(std::shared_ptr<Material> material) {
    // The reference is taken before the move below, which empties `material`.
    shared_ = Ref<Material>(material.get());
    sharedOwner_ = std::move(material);
    instance_.reset();
}

// The first call makes this renderer's own copy, and later calls return the same one. The
// reference holds until a shared material is set, which drops the copy.
Material& Renderer::material() {
    if (!instance_) {
        if (Material* source = shared_.get()) {
            instance_ = Material::instantiate(*source);
        } else {
            // Nothing to copy: draw with the engine's default look, as this object's own.
            Material fallback;
            fallback.setName("Default-Material");
            instance_ = Material::instantiate(fallback);
        }
    }
    return *instance_;
}

void SkinnedMeshRenderer::setSharedMesh(Ref<Mesh> mesh) {
    sharedMesh_ = std::move(mesh);
    meshOwner_.reset();
}

void SkinnedMeshRenderer::setSharedMesh(std::shared_ptr<Mesh> mesh) {
    sharedMesh_ = Ref<Mesh>(mesh.get());
    meshOwner_ = std::move(mesh);
}

// Unlike material(), reading through this makes no copy.
Ref<Material> Renderer::materialRef() { return sharedMaterialRef(); }

void Renderer::setMaterialRef(Ref<Material> material) { setSharedMaterial(std::move(material)); }

std::vector<Ref<Material>> Renderer::sharedMaterials() const {
    Ref<Material> shared = sharedMaterialRef();
    if (!shared) return {};
    return {shared};
}

// Only the first material is kept: {A, B} sets A, and an empty list clears the material.
void Renderer::setSharedMaterials(std::vector<Ref<Material>> materials) {
    setSharedMaterial(materials.empty() ? Ref<Material>() : materials.front());
}

std::vector<Ref<Material>> Renderer::materials() { return sharedMaterials(); }

void Renderer::setMaterials(std::vector<Ref<Material>> materials) {
    setSharedMaterials(std::move(materials));
}

}  // namespace arbook::engine

ARBOOK_REGISTER(arbook::engine::Renderer) {
    using arbook::engine::Material;
    using arbook::engine::Ref;
    using arbook::engine::Renderer;
    // The casts pick the Ref overloads, since the setters are overloaded and their bare names
    // would be ambiguous.
    t.component()
        .base<arbook::engine::Behaviour>()
        .property("sharedMaterial", &Renderer::sharedMaterialRef,
                  static_cast<void (Renderer::*)(Ref<Material>)>(&Renderer::setSharedMaterial))
        .property("material", &Renderer::materialRef, &Renderer::setMaterialRef)
        .property("materials", &Renderer::materials, &Renderer::setMaterials)
        .property("sharedMaterials", &Renderer::sharedMaterials, &Renderer::setSharedMaterials)
        .property("isVisible", &Renderer::isVisible);
}

ARBOOK_REGISTER(arbook::engine::MeshRenderer) { t.component().base<arbook::engine::Renderer>(); }

ARBOOK_REGISTER(arbook::engine::SkinnedMeshRenderer) {
    using arbook::engine::Mesh;
    using arbook::engine::Ref;
    using arbook::engine::SkinnedMeshRenderer;
    t.component()
        .base<arbook::engine::Renderer>()
        .property("sharedMesh", &SkinnedMeshRenderer::sharedMesh,
                  static_cast<void (SkinnedMeshRenderer::*)(Ref<Mesh>)>(&SkinnedMeshRenderer::setSharedMesh))
        .field("bones", &SkinnedMeshRenderer::bones)
        .field("rootBone", &SkinnedMeshRenderer::rootBone);
}
