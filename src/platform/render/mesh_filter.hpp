#pragma once
// Holds the mesh a MeshRenderer on the same object draws.
//
// Like a renderer's material, the shared mesh is a reference any number of
// objects may draw; mesh() gives this filter its own copy, named
// "<name> Instance", made on first access, which the filter then owns and
// reports as its shared mesh too. Setting a shared mesh drops the copy.
#include <memory>

#include "platform/core/component.hpp"
#include "platform/core/object.hpp"

namespace arbook::engine {

class Mesh;

class MeshFilter final : public Component {
public:
    MeshFilter() = default;

    // The copy once there is one, else the shared reference (null when unset or gone).
    Ref<Mesh> sharedMesh() const;
    void setSharedMesh(Ref<Mesh> mesh);
    void setSharedMesh(std::shared_ptr<Mesh> mesh);

    // This filter's own copy; an empty mesh when there is no shared one.
    Mesh& mesh();
    bool hasMeshInstance() const { return instance_ != nullptr; }
    // "mesh" for reflection: reads the mesh drawn, without making the copy
    // (the template copier reads every property); writing sets the shared mesh.
    Ref<Mesh> meshRef();
    void setMeshRef(Ref<Mesh> mesh);

private:
    Ref<Mesh> shared_;
    std::shared_ptr<Mesh> sharedOwner_;
    std::shared_ptr<Mesh> instance_;
};

}  // namespace arbook::engine
