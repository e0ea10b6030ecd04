#pragma once
// glTF animations as animation clips for the Animator.
//
// Each channel drives one node's translation, rotation or scale; its curves
// take the node's path below the model's root ("Body/Wing") and the engine's
// properties: localPosition (x mirrored, as meshes are), localScale, and
// localEulerAngles for rotations. Rotations are sampled at least every few
// degrees along the shortest arc and written as Euler angles without jumps,
// so the Animator's linear keys follow the glTF curve closely. STEP holds
// each value until the next key; CUBICSPLINE keeps the key values and drops
// the tangents. Clips loop. Morph-target weights are not animated.
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/fwd.hpp"
#include "platform/model/tinygltf_config.hpp"

namespace arbook::engine {

// `nodePaths` holds each node's path from the model's root; empty for a node
// outside the model's scene (its channels are skipped). nullptr with `error`.
std::shared_ptr<AnimationClip> convertAnimation(const tinygltf::Model& model, int index,
                                                const std::vector<std::string>& nodePaths,
                                                std::string& error);

}  // namespace arbook::engine
