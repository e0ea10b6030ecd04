#pragma once
// ".gltf" and ".glb" content files: a glTF 2.0 model read as a template, so
// a scene places it like any template ({"template": "models/heart.glb"}) and
// code instantiates it.
//
// The template's root is named after the file ("heart") and holds the
// model's scene (its default scene, else the first; without scenes, every
// node that is no node's child). Each node becomes an object with its name
// (unnamed ones "node N"; a '/' becomes '_', and a name met twice among
// siblings takes its index after it) and its transform, mirrored into the
// engine's left-handed space. A node's mesh is drawn by a MeshFilter and a
// MeshRenderer on it; a mesh of several primitives gets one child object per
// primitive ("<mesh> 0", "<mesh> 1", ...). A file with animations gives the
// root an Animator playing a controller with one looping state per animation
// (named after it; the first is the default).
//
// The parts are assets too, under the file's path and a '#':
//   models/heart.glb#meshes/<mesh>        (a mesh of several primitives: <mesh>/<i>)
//   models/heart.glb#materials/<material>
//   models/heart.glb#textures/<texture>
//   models/heart.glb#animations/<animation>
//   models/heart.glb#controller
// An unnamed part, or one whose name another part of its kind has, goes by
// its index instead ("meshes/3").
//
// A file with problems is refused whole, with the reason and its JSON place
// ("meshes[0].primitives[0].indices: index 70 (at 5) is past the 24 vertices");
// a scene placing it still loads, with an empty object in its place.
#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/fwd.hpp"

namespace arbook::engine {

std::shared_ptr<Asset> loadGltfModel(const AssetLoadContext& context, std::string_view bytes,
                                     std::string& error);

}  // namespace arbook::engine
