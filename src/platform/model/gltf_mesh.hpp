#pragma once
// glTF mesh primitives as engine meshes, one mesh per primitive (a renderer
// draws one material).
//
// glTF space is right-handed with +z towards the viewer of the model's front;
// the engine's is left-handed. Positions and normals are mirrored in x, so a
// model faces the same way in both, and each triangle's corners are reversed
// to keep it facing out (the engine's triangles wind clockwise from their
// front). Texture coordinates start at the top of a glTF picture and at the
// bottom of an engine texture, so v becomes 1 - v. Triangle strips and fans
// become lists; points and lines are refused. Without normals the mesh takes
// smooth ones from its triangles.
#include <memory>
#include <string>

#include "platform/model/tinygltf_config.hpp"
#include "platform/render/fwd.hpp"

namespace arbook::engine {

// nullptr with `error` naming the place ("meshes[0].primitives[1].indices: ...").
std::shared_ptr<Mesh> convertPrimitive(const tinygltf::Model& model, int mesh, int primitive,
                                       std::string& error);

}  // namespace arbook::engine
