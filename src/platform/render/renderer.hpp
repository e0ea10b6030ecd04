#pragma once
// Renderers draw their object with a material. A disabled renderer, or one on
// an inactive object, draws nothing.
//
// The shared material is a reference to an asset that any number of renderers
// draw with: changing it changes them all. material() gives this renderer its
// own copy instead, made from the shared material on first access; from then
// on the renderer draws with that copy, owns it, and reports it as its shared
// material too, so later changes reach this object alone. Setting a shared
// material again drops the copy.
#include <memory>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/object.hpp"

namespace arbook::engine {

class Material;
class Mesh;
class Transform;

class Renderer : public Behaviour {
public:
    // The material drawn with: the per-object copy once there is one, else
    // the shared reference (null when unset or gone).
    Material* sharedMaterial() const;
    Ref<Material> sharedMaterialRef() const;
    // A reference: the material belongs to someone else (an asset database).
    void setSharedMaterial(Ref<Material> material);
    // Shared ownership: the renderer keeps a material made at run time alive.
    void setSharedMaterial(std::shared_ptr<Material> material);

    // This renderer's own copy, made on first access from the shared material,
    // or from a default material when there is none.
    Material& material();
    bool hasMaterialInstance() const { return instance_ != nullptr; }

    // The same as references and one-element lists, as reflection reads and
    // writes them (a renderer here draws with one material). Reads through
    // reflection never make the per-object copy, since the template copier
    // reads every property: "material" reads the material drawn with, as
    // sharedMaterial does. Writing any of them sets the shared material.
    Ref<Material> materialRef();
    void setMaterialRef(Ref<Material> material);
    std::vector<Ref<Material>> sharedMaterials() const;
    void setSharedMaterials(std::vector<Ref<Material>> materials);
    std::vector<Ref<Material>> materials();
    void setMaterials(std::vector<Ref<Material>> materials);

    // Enabled, and its object active in the hierarchy.
    bool isVisible() const { return isActiveAndEnabled(); }

    // Every visible renderer of the current world, in the order they were
    // enabled (the last one moved into the place of a disabled one).
    static const std::vector<Renderer*>& visibleRenderers();

    void onEnable() override;
    void onDisable() override;

protected:
    Renderer() = default;

private:
    Ref<Material> shared_;
    // Keeps a run-time material passed by shared_ptr alive.
    std::shared_ptr<Material> sharedOwner_;
    std::shared_ptr<Material> instance_;
    std::size_t visibleSlot_ = 0;
    bool listed_ = false;
};

// Draws the mesh of the object's MeshFilter.
class MeshRenderer final : public Renderer {
public:
    MeshRenderer() = default;
};

// Draws its own mesh, deformed by a skeleton (the bones come with animation).
// Each vertex follows the bones its mesh's bone weights name, by index into
// `bones`, through the mesh's bind poses.
class SkinnedMeshRenderer final : public Renderer {
public:
    SkinnedMeshRenderer() = default;

    std::vector<Ref<Transform>> bones;
    // The skeleton's root, which the bounds follow.
    Ref<Transform> rootBone;

    Ref<Mesh> sharedMesh() const { return sharedMesh_; }
    void setSharedMesh(Ref<Mesh> mesh);
    void setSharedMesh(std::shared_ptr<Mesh> mesh);

private:
    Ref<Mesh> sharedMesh_;
    std::shared_ptr<Mesh> meshOwner_;
};

}  // namespace arbook::engine
