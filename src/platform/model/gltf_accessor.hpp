#pragma once
// Checked reads of glTF accessors: the accessor, its buffer view and its
// buffer must exist, be of the expected kind, and every element must lie
// inside the view. A failure names the accessor ("accessors[4]: ...").
#include <cstdint>
#include <string>
#include <vector>

#include "platform/model/tinygltf_config.hpp"

namespace arbook::engine {

// Reads accessor `index` as floats, `width` per element (2 for VEC2, 3 for
// VEC3, 4 for VEC4, 1 for SCALAR). Floats are taken as they are (they must be
// finite); normalised integers become [0, 1] or [-1, 1]; `allowIntegers`
// takes plain integers as their values too (joint indices).
bool readAccessorFloats(const tinygltf::Model& model, int index, int width, std::vector<float>& out,
                        std::string& error, bool allowIntegers = false);

// Reads a SCALAR accessor of unsigned bytes, shorts or ints.
bool readAccessorIndices(const tinygltf::Model& model, int index, std::vector<std::uint32_t>& out,
                         std::string& error);

}  // namespace arbook::engine
