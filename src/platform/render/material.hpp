#pragma once
// Materials: a shader and the values of its properties, shared by every
// renderer that uses the material. A renderer hands out its own copy when an
// object changes its look alone (Material::instantiate).
//
// Properties are addressed by name, as the shader declares them ("_Color",
// "_MainTex"). Floats and ints share one table, as they do in shaders, and so
// do colours and vectors: setColor then getVector reads (r, g, b, a). Reading
// a property that was never set gives 0, transparent black (0, 0, 0, 0), the
// zero vector, no texture, a (0, 0) offset and a (1, 1) scale, and
// hasProperty() says false.
//
// A ".mat" content file holds one setting per line; blank lines and lines
// starting with '#' are skipped:
//
//   shader = Standard                     shader name, the rest of the line (default Standard)
//   float _Glossiness = 0.5
//   int _Mode = 1
//   color _Color = 1 0.5 0 1              r g b [a], a defaults to 1
//   vector _Offset = 0 1 0 0              2 to 4 numbers, missing ones 0
//   texture _MainTex = textures/wood.png  a texture file, relative to the content folder
//   offset _MainTex = 0.5 0               a texture's offset (u v)
//   scale _MainTex = 2 2                  a texture's tiling (u v)
//   keyword _EMISSION                     one or more shader keywords to enable
//
// A property is set once per file (a texture's offset and scale may go with
// it). A bad line fails the whole file with "line N: ..." naming it.
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math/color.hpp"
#include "platform/core/math/vector2.hpp"
#include "platform/core/math/vector4.hpp"
#include "platform/core/object.hpp"
#include "platform/render/texture.hpp"
#include "platform/scene/asset_database.hpp"

namespace arbook::engine {

// A shader, known by its name. The engine keeps a list of the shaders it has;
// a material may still name one it does not (content made for another
// build), and is then drawn with the fallback.
class Shader {
public:
    // Any name; isSupported() tells whether this build has it.
    explicit Shader(std::string name) : name_(std::move(name)) {}

    // The shader of that name when this build has it.
    static std::optional<Shader> find(std::string_view name);
    // Adds a shader to the known ones (renderers declare theirs).
    static void declare(std::string name);
    // What a material naming an unknown shader is drawn with.
    static Shader fallback();

    const std::string& name() const { return name_; }
    bool isSupported() const;

    friend bool operator==(const Shader&, const Shader&) = default;

private:
    std::string name_;
};

class Material : public Asset {
public:
    // With the "Standard" shader.
    Material();
    explicit Material(Shader shader);
    // Same shader, properties, keywords and name; a new object, made at run time.
    Material(const Material& source);
    Material& operator=(const Material&) = delete;

    // A per-object copy of `source`, named "<name> (Instance)".
    static std::shared_ptr<Material> instantiate(const Material& source);
    // The text of a ".mat" file. Texture lines load through `assets`; without
    // a database they fail. nullptr with `error` set.
    static std::shared_ptr<Material> parse(std::string_view text, AssetDatabase* assets, std::string& error);

    const Shader& shader() const { return shader_; }
    const std::string& shaderName() const { return shader_.name(); }
    void setShader(Shader shader) { shader_ = std::move(shader); }

    bool hasProperty(std::string_view name) const;
    // Which table a property lives in (a name may be in more than one).
    bool hasNumber(std::string_view name) const { return numbers_.find(name) != numbers_.end(); }
    bool hasVector(std::string_view name) const { return vectors_.find(name) != vectors_.end(); }

    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;
    // Stored as a float; reads back truncated towards zero.
    void setInt(std::string_view name, int value);
    int getInt(std::string_view name) const;
    void setColor(std::string_view name, const Color& value);
    Color getColor(std::string_view name) const;
    void setVector(std::string_view name, const Vector4& value);
    Vector4 getVector(std::string_view name) const;

    // A reference: the texture belongs to someone else (an asset database, a
    // behaviour) and reads as missing once it is gone.
    void setTexture(std::string_view name, Ref<Texture> texture);
    // Shared: the material keeps the texture alive.
    void setTexture(std::string_view name, std::shared_ptr<Texture> texture);
    void setTexture(std::string_view name, std::nullptr_t);
    Ref<Texture> getTexture(std::string_view name) const;
    void setTextureOffset(std::string_view name, const Vector2& offset);
    Vector2 getTextureOffset(std::string_view name) const;
    void setTextureScale(std::string_view name, const Vector2& scale);
    Vector2 getTextureScale(std::string_view name) const;

    // "_MainTex" and "_Color".
    Ref<Texture> mainTexture() const { return getTexture(mainTextureName); }
    void setMainTexture(Ref<Texture> texture) { setTexture(mainTextureName, std::move(texture)); }
    Vector2 mainTextureOffset() const { return getTextureOffset(mainTextureName); }
    void setMainTextureOffset(const Vector2& offset) { setTextureOffset(mainTextureName, offset); }
    Color color() const { return getColor(colorName); }
    void setColor(const Color& value) { setColor(colorName, value); }

    void enableKeyword(std::string_view keyword);
    void disableKeyword(std::string_view keyword);
    bool isKeywordEnabled(std::string_view keyword) const;
    // Sorted.
    std::vector<std::string> enabledKeywords() const;

    static constexpr std::string_view mainTextureName = "_MainTex";
    static constexpr std::string_view colorName = "_Color";

private:
    struct TextureSlot {
        Ref<Texture> texture;
        std::shared_ptr<Texture> owner;
        Vector2 offset{0.0f, 0.0f};
        Vector2 scale{1.0f, 1.0f};
    };
    TextureSlot& slot(std::string_view name);
    const TextureSlot* findSlot(std::string_view name) const;

    Shader shader_;
    std::map<std::string, float, std::less<>> numbers_;
    std::map<std::string, Vector4, std::less<>> vectors_;
    std::map<std::string, TextureSlot, std::less<>> textures_;
    std::set<std::string, std::less<>> keywords_;
};

}  // namespace arbook::engine
