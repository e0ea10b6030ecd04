/*
 * Reads one value out of a material for a session and returns either the value or a sentence
 * saying why there is none. The order of the tests decides what a name means: keywords, then a
 * texture's offset or scale, then a texture, then a vector or a number.
 */
#include "app/material_reading.hpp"

#include "platform/render/material.hpp"

namespace arbook::runner {

MaterialRead readMaterialProperty(const engine::Value& material, const std::vector<std::string>& parts) {
    const engine::Material* read = nullptr;
    // A value of another kind, an empty handle, a missing object and an object that is not a
    // material all leave `read` null and share one message. `parts` must hold at least one entry.
    if (material.kind() == engine::ValueKind::Object) {
        const engine::ObjectHandle& handle = material.asObject().handle;
        if (handle && handle->object) read = dynamic_cast<const engine::Material*>(handle->object);
    }
    if (!read)
        return {{}, "no material there to read " + parts.front() + " of (found " + material.describe() + ")"};
    const std::string& name = parts.front();
    if (parts.size() == 1 && name == "keywords") {
        std::string words;
        for (const std::string& keyword : read->enabledKeywords())
            words += (words.empty() ? "" : " ") + keyword;
        return {engine::Value(words), {}};
    }
    if (parts.size() == 2) {
        const bool offset = parts[1] == "offset";
        return {engine::Value(offset ? read->getTextureOffset(name) : read->getTextureScale(name)), {}};
    }
    // A name with no texture set falls through to the tests below.
    if (engine::Ref<engine::Texture> texture = read->getTexture(name))
        return {engine::Value(texture->name()), {}};
    if (!read->hasProperty(name))
        return {
            {},
            "material " + read->name() + " has no property " + name + " (shader " + read->shaderName() + ")"};
    // A property held both as a vector and as a number is read as the number.
    if (read->hasVector(name) && !read->hasNumber(name)) {
        const engine::Vector4 v = read->getVector(name);
        return {engine::Value(engine::Color(v.x, v.y, v.z, v.w)), {}};
    }
    const float number = read->getFloat(name);
    return {engine::Value(number), {}};
}

}  // namespace arbook::runner
