#pragma once
// Reading the bytes of a ".gltf" (JSON) or ".glb" (binary) file into
// tinygltf's model, with the checks tinygltf leaves to its caller.
//
// Buffers and pictures named by URI are read through the asset database,
// relative to the model's own folder, so a URI that leaves the content folder
// ("../../x.bin", "/etc/passwd") or reaches out through a link is refused like
// any content path. Data URIs and the binary chunk of a ".glb" need no file.
// Every buffer view must lie inside its buffer before tinygltf reads a picture
// through it. Pictures are kept as the file's bytes, by image index, for the
// PNG reader.
#include <string>
#include <string_view>
#include <vector>

#include "platform/model/tinygltf_config.hpp"
#include "platform/scene/fwd.hpp"

namespace arbook::engine {

struct GltfFile {
    tinygltf::Model model;
    // Per image index: the encoded picture, empty when it could not be read.
    std::vector<std::string> images;
};

// Caps that keep a broken or hostile model from exhausting the loader.
struct GltfLimits {
    static constexpr std::size_t maxItems = 65536;        // nodes, meshes, accessors, ... of one kind
    static constexpr std::size_t maxElements = 1u << 22;  // elements of one accessor
    static constexpr std::size_t maxExternalBytes = 128u * 1024u * 1024u;  // buffers and pictures by URI
    static constexpr int maxNodeDepth = 64;
    static constexpr std::size_t maxKeys = 1u << 18;  // keys of one animation curve
};

// False with `error` naming the reason (and the JSON path where there is one).
bool readGltf(const AssetLoadContext& context, std::string_view bytes, GltfFile& out, std::string& error);

}  // namespace arbook::engine
