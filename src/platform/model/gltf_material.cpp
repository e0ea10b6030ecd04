/*
 * Builds engine materials and textures from a glTF model. convertMaterial() maps a material's
 * factors and alpha mode to properties of the "Standard" shader and gets the base colour texture
 * from GltfTextures::at(), which decodes it on first use and then shares it between materials.
 * Both return null with a message on failure, and convertMaterial() puts the material's own place
 * in front of a texture's message. defaultGltfMaterial() needs no model and cannot report an
 * error.
 */
#include "platform/model/gltf_material.hpp"
#include "platform/core/math/color.hpp"
#include "platform/render/material.hpp"
#include "platform/render/texture.hpp"

#include <algorithm>
#include <cmath>
#include <span>

namespace arbook::engine {
namespace {

// glTF colour factors are linear, while the material's colours are set here as sRGB: 0.5 becomes
// about 0.735. Clamping first keeps negative numbers out of pow and cuts anything brighter than 1.
float linearToSrgb(double c) {
    c = std::clamp(c, 0.0, 1.0);
    return static_cast<float>(c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055);
}

TextureWrapMode wrapOf(int mode) {
    switch (mode) {
        case TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE:
            return TextureWrapMode::Clamp;
        case TINYGLTF_TEXTURE_WRAP_MIRRORED_REPEAT:
            return TextureWrapMode::Mirror;
        default:
            return TextureWrapMode::Repeat;
    }
}

// Magnification is looked at first, so nearest there gives Point whatever minFilter says. A
// sampler that sets neither filter ends as Bilinear.
FilterMode filterOf(int minFilter, int magFilter) {
    if (magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST) return FilterMode::Point;
    if (minFilter == TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR) return FilterMode::Trilinear;
    return FilterMode::Bilinear;
}

// Tests the size as well, so that callers may subscript up to `count` afterwards. NaN has to be
// caught here because clamp would let it through.
bool finite(const std::vector<double>& values, std::size_t count) {
    if (values.size() != count) return false;
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

}  // namespace

std::shared_ptr<Texture2D> GltfTextures::at(int index, std::string& error) {
    if (index < 0 || static_cast<std::size_t>(index) >= made_.size()) {
        error =
            "no texture " + std::to_string(index) + " (the file has " + std::to_string(made_.size()) + ")";
        return nullptr;
    }
    // A reference into the cache, filled only at the end when everything has succeeded. A texture
    // that failed leaves it empty, so the next call tries again and reports the error again.
    auto& slot = made_[static_cast<std::size_t>(index)];
    if (slot) return slot;
    // Only made_ was checked against the index, so it must have exactly one slot for each texture
    // of the model.
    const tinygltf::Texture& t = file_.model.textures[static_cast<std::size_t>(index)];
    const std::string place = "textures[" + std::to_string(index) + "]";
    if (t.source < 0 || static_cast<std::size_t>(t.source) >= file_.images.size()) {
        error = place + ".source: no image " + std::to_string(t.source) + " (the file has " +
                std::to_string(file_.images.size()) + ")";
        return nullptr;
    }
    const std::string& bytes = file_.images[static_cast<std::size_t>(t.source)];
    std::string why;
    auto texture = Texture2D::fromPng(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
        why);
    if (!texture) {
        error = "images[" + std::to_string(t.source) + "]: " + why;
        return nullptr;
    }
    // The same source number serves both lists: file_.images holds the encoded bytes and the
    // model's images the names, so the two must run in parallel.
    const tinygltf::Image& image = file_.model.images[static_cast<std::size_t>(t.source)];
    texture->setName(!image.name.empty() ? image.name
                     : !t.name.empty()   ? t.name
                                         : "texture " + std::to_string(index));
    // A texture without a sampler keeps the wrap and filter modes it was created with.
    if (t.sampler >= 0) {
        if (static_cast<std::size_t>(t.sampler) >= file_.model.samplers.size()) {
            error = place + ".sampler: no sampler " + std::to_string(t.sampler);
            return nullptr;
        }
        const tinygltf::Sampler& s = file_.model.samplers[static_cast<std::size_t>(t.sampler)];
        texture->setWrapMode(wrapOf(s.wrapS));
        texture->setFilterMode(filterOf(s.minFilter, s.magFilter));
    }
    slot = std::move(texture);
    return slot;
}

std::shared_ptr<Material> defaultGltfMaterial() {
    auto material = std::make_shared<Material>(Shader("Standard"));
    material->setName("default");
    material->setColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
    // These two values match what convertMaterial() sets for an opaque material that is not
    // double-sided.
    material->setFloat("_Mode", 0.0f);
    material->setFloat("_Cull", 2.0f);
    return material;
}

std::shared_ptr<Material> convertMaterial(const tinygltf::Model& model, int index, GltfTextures& textures,
                                          std::string& error) {
    const std::string place = "materials[" + std::to_string(index) + "]";
    if (index < 0 || static_cast<std::size_t>(index) >= model.materials.size()) {
        error = "no material " + std::to_string(index) + " (the file has " +
                std::to_string(model.materials.size()) + ")";
        return nullptr;
    }
    const tinygltf::Material& m = model.materials[static_cast<std::size_t>(index)];
    const tinygltf::PbrMetallicRoughness& pbr = m.pbrMetallicRoughness;
    auto material = std::make_shared<Material>(Shader("Standard"));
    material->setName(m.name.empty() ? "material " + std::to_string(index) : m.name);
    if (!finite(pbr.baseColorFactor, 4)) {
        error = place + ".pbrMetallicRoughness.baseColorFactor: expected 4 finite numbers";
        return nullptr;
    }
    const auto& c = pbr.baseColorFactor;
    // Alpha is a coverage value and not a colour, so it is clamped but not converted to sRGB.
    material->setColor(Color(linearToSrgb(c[0]), linearToSrgb(c[1]), linearToSrgb(c[2]),
                             static_cast<float>(std::clamp(c[3], 0.0, 1.0))));
    if (pbr.baseColorTexture.index >= 0) {
        std::string why;
        auto texture = textures.at(pbr.baseColorTexture.index, why);
        if (!texture) {
            error = place + ".pbrMetallicRoughness.baseColorTexture: " + why;
            return nullptr;
        }
        material->setTexture(Material::mainTextureName, std::shared_ptr<Texture>(texture));
    }
    material->setFloat("_Metallic", static_cast<float>(std::clamp(pbr.metallicFactor, 0.0, 1.0)));
    // Glossiness is the complement of roughness: a roughness of 0.3 becomes 0.7.
    material->setFloat("_Glossiness", 1.0f - static_cast<float>(std::clamp(pbr.roughnessFactor, 0.0, 1.0)));
    if (!finite(m.emissiveFactor, 3)) {
        error = place + ".emissiveFactor: expected 3 finite numbers";
        return nullptr;
    }
    const auto& e = m.emissiveFactor;
    // The keyword is enabled only when some channel gives light, so a black emissive factor leaves
    // both colour and keyword unset.
    if (e[0] > 0.0 || e[1] > 0.0 || e[2] > 0.0) {
        material->setColor("_EmissionColor",
                           Color(linearToSrgb(e[0]), linearToSrgb(e[1]), linearToSrgb(e[2]), 1.0f));
        material->enableKeyword("_EMISSION");
    }
    // An empty mode counts as OPAQUE, the glTF default, and the cutoff is passed on only for MASK.
    // An unknown mode fails the whole material instead of falling back to opaque.
    if (m.alphaMode == "BLEND") {
        material->setFloat("_Mode", 3.0f);
    } else if (m.alphaMode == "MASK") {
        material->setFloat("_Mode", 1.0f);
        material->setFloat("_Cutoff", static_cast<float>(m.alphaCutoff));
    } else if (m.alphaMode.empty() || m.alphaMode == "OPAQUE") {
        material->setFloat("_Mode", 0.0f);
    } else {
        error = place + ".alphaMode: expected OPAQUE, MASK or BLEND, found \"" + m.alphaMode + "\"";
        return nullptr;
    }
    material->setFloat("_Cull", m.doubleSided ? 0.0f : 2.0f);
    return material;
}

}  // namespace arbook::engine
