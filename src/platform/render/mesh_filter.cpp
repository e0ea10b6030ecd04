/*
 * Chooses between a mesh shared with other objects and a private copy of it. mesh() makes the copy
 * through copyOf() on first use, and from then on sharedMesh() and the reflected "mesh" property
 * report that copy. Both setSharedMesh() overloads drop it, which ends the life of a mesh that
 * mesh() returned earlier.
 */
#include "platform/render/mesh_filter.hpp"

#include "platform/core/reflection.hpp"
#include "platform/render/mesh.hpp"

namespace arbook::engine {

namespace {

std::shared_ptr<Mesh> copyOf(const Mesh& source) {
    auto copy = std::make_shared<Mesh>();
    // Triangles index the vertices, and normals and uv must match their count: vertices go first.
    copy->setVertices(source.vertices());
    copy->setNormals(source.normals());
    copy->setUv(source.uv());
    copy->setTriangles(source.triangles());
    copy->setName(source.name() + " Instance");
    return copy;
}

}  // namespace

Ref<Mesh> MeshFilter::sharedMesh() const { return instance_ ? Ref<Mesh>(instance_.get()) : shared_; }

void MeshFilter::setSharedMesh(Ref<Mesh> mesh) {
    shared_ = std::move(mesh);
    sharedOwner_.reset();
    instance_.reset();
}

void MeshFilter::setSharedMesh(std::shared_ptr<Mesh> mesh) {
    // The Ref is taken before the move, which leaves the parameter null. sharedOwner_ then holds a
    // share in the mesh until another one is set.
    shared_ = Ref<Mesh>(mesh.get());
    sharedOwner_ = std::move(mesh);
    instance_.reset();
}

Mesh& MeshFilter::mesh() {
    if (!instance_) {
        if (Mesh* source = shared_.get())
            instance_ = copyOf(*source);
        else
            instance_ = std::make_shared<Mesh>();
    }
    return *instance_;
}

Ref<Mesh> MeshFilter::meshRef() { return sharedMesh(); }

void MeshFilter::setMeshRef(Ref<Mesh> mesh) { setSharedMesh(std::move(mesh)); }

}  // namespace arbook::engine

ARBOOK_REGISTER(arbook::engine::MeshFilter) {
    using arbook::engine::Mesh;
    using arbook::engine::MeshFilter;
    using arbook::engine::Ref;
    t.component()
        .base<arbook::engine::Component>()
        .property("mesh", &MeshFilter::meshRef, &MeshFilter::setMeshRef)
        .property("sharedMesh", &MeshFilter::sharedMesh,
                  static_cast<void (MeshFilter::*)(Ref<Mesh>)>(&MeshFilter::setSharedMesh));
}
