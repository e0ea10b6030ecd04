#pragma once
// glTF materials and textures as engine materials ("Standard" shader) and
// Texture2D, with the shader properties the renderer reads:
//   _Color          baseColorFactor (glTF's linear factor, turned into the
//                   engine's sRGB colours)
//   _MainTex        baseColorTexture, with its sampler's wrap and filter
//   _Metallic       metallicFactor
//   _Glossiness     1 - roughnessFactor
//   _EmissionColor  emissiveFactor, with the keyword _EMISSION when not black
//   _Mode           0 opaque, 1 cut out (alphaMode MASK), 3 transparent (BLEND)
//   _Cutoff         alphaCutoff, for MASK
//   _Cull           0 for doubleSided (both faces drawn), 2 otherwise (back faces culled)
// Pictures must be PNG; the engine's PNG reader decodes them with its caps.
#include <memory>
#include <string>
#include <vector>

#include "platform/model/gltf_read.hpp"
#include "platform/render/fwd.hpp"

namespace arbook::engine {

// The textures of the file by index, made on first use.
class GltfTextures {
public:
    explicit GltfTextures(const GltfFile& file) : file_(file), made_(file.model.textures.size()) {}
    // nullptr with `error` naming the place.
    std::shared_ptr<Texture2D> at(int index, std::string& error);
    const std::vector<std::shared_ptr<Texture2D>>& made() const { return made_; }

private:
    const GltfFile& file_;
    std::vector<std::shared_ptr<Texture2D>> made_;
};

std::shared_ptr<Material> convertMaterial(const tinygltf::Model& model, int index, GltfTextures& textures,
                                          std::string& error);

// What a primitive without a material is drawn with: plain white.
std::shared_ptr<Material> defaultGltfMaterial();

}  // namespace arbook::engine
