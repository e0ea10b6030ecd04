/*
 * Keeps a material's property values in name-keyed tables and builds materials from text. Numbers,
 * vectors and textures have separate tables, and the typed setters and getters convert to and from
 * what these store. The parser goes through the same setters, one line at a time, and gives up at
 * the first bad line. Shader names are checked against a process-wide list under a lock, apart
 * from the materials themselves, so a material can hold a name the list lacks.
 */
#include "platform/render/material.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <mutex>

#include "platform/core/message_text.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/text_lines.hpp"

namespace arbook::engine {

namespace {

// The shaders the renderer draws with; content may name others, drawn with the fallback.
struct ShaderList {
    // Guards the names, which find, declare and isSupported may use from different threads; each
    // holds it for its whole lookup or insert.
    std::mutex mutex;
    std::set<std::string, std::less<>> names = {
        "Standard",        "Unlit/Color", "Unlit/Texture",           "Unlit/Transparent",
        "Sprites/Default", "UI/Default",  "Hidden/Internal-Colored", "Hidden/InternalErrorShader",
    };
};

ShaderList& shaderList() {
    static ShaderList list;
    return list;
}

using text_lines::finiteNumber;
using text_lines::trim;
using text_lines::words;

// Between `least` and `most` numbers, or nothing.
std::optional<std::vector<float>> parseFloats(std::string_view text, std::size_t least, std::size_t most) {
    // The count is checked before any number is read, and a single bad number discards the whole
    // list, so callers can index up to `least` without checking.
    const auto parts = words(text);
    if (parts.size() < least || parts.size() > most) return std::nullopt;
    std::vector<float> numbers;
    for (auto part : parts) {
        auto number = finiteNumber<float>(part);
        if (!number) return std::nullopt;
        numbers.push_back(*number);
    }
    return numbers;
}

bool isValueKind(std::string_view kind) {
    return kind == "float" || kind == "int" || kind == "color" || kind == "vector";
}

bool isTextureKind(std::string_view kind) { return kind == "texture" || kind == "offset" || kind == "scale"; }

// The line each property name was first set on, by kind: a name holds one
// value, or a texture with its offset and scale.
class SeenProperties {
public:
    // The line of an earlier setting the new one clashes with, or 0.
    int clash(std::string_view kind, const std::string& name) const {
        auto it = seen_.find(name);
        if (it == seen_.end()) return 0;
        // A repeated kind clashes, and a value kind clashes with anything. After "texture
        // _MainTex", "offset _MainTex" passes because the kinds differ and neither is a value, but
        // a second "offset _MainTex" or a "float _MainTex" returns the earlier line.
        for (const auto& [earlierKind, line] : it->second)
            if (earlierKind == kind || isValueKind(kind) || isValueKind(earlierKind)) return line;
        return 0;
    }
    void add(std::string_view kind, const std::string& name, int line) {
        seen_[name].emplace_back(std::string(kind), line);
    }

private:
    std::map<std::string, std::vector<std::pair<std::string, int>>, std::less<>> seen_;
};

// Passes on the database doing the loading, so texture lines in the file are resolved through that
// same database.
std::shared_ptr<Asset> loadMaterial(const AssetLoadContext& context, std::string_view bytes,
                                    std::string& error) {
    return Material::parse(bytes, context.database, error);
}

}  // namespace

std::optional<Shader> Shader::find(std::string_view name) {
    auto& list = shaderList();
    std::lock_guard lock(list.mutex);
    if (list.names.find(name) == list.names.end()) return std::nullopt;
    return Shader(std::string(name));
}

void Shader::declare(std::string name) {
    auto& list = shaderList();
    std::lock_guard lock(list.mutex);
    list.names.insert(std::move(name));
}

Shader Shader::fallback() { return Shader("Hidden/InternalErrorShader"); }

// Looked up afresh on each call, so a shader declared after a material was made counts as
// supported from then on.
bool Shader::isSupported() const {
    auto& list = shaderList();
    std::lock_guard lock(list.mutex);
    return list.names.find(name_) != list.names.end();
}

Material::Material() : shader_("Standard") {}

Material::Material(Shader shader) : shader_(std::move(shader)) {}

// The Asset base is built fresh instead of copied, so the name has to be carried over by hand.
// Texture slots are copied whole: a texture the source shares is then kept alive by both
// materials, while one it merely refers to stays unowned in the copy.
Material::Material(const Material& source)
    : Asset(),
      shader_(source.shader_),
      numbers_(source.numbers_),
      vectors_(source.vectors_),
      textures_(source.textures_),
      keywords_(source.keywords_) {
    setName(source.name());
}

std::shared_ptr<Material> Material::instantiate(const Material& source) {
    auto copy = std::make_shared<Material>(source);
    copy->setName(source.name() + " (Instance)");
    return copy;
}

// A texture's offset or scale creates its slot, so setting either makes this true even when no
// texture was given.
bool Material::hasProperty(std::string_view name) const {
    return numbers_.find(name) != numbers_.end() || vectors_.find(name) != vectors_.end() ||
           textures_.find(name) != textures_.end();
}

void Material::setFloat(std::string_view name, float value) {
    numbers_.insert_or_assign(std::string(name), value);
}

float Material::getFloat(std::string_view name) const {
    auto it = numbers_.find(name);
    return it == numbers_.end() ? 0.0f : it->second;
}

// Floats hold whole numbers exactly up to 16777216; beyond that some are rounded, so 16777217
// reads back as 16777216.
void Material::setInt(std::string_view name, int value) { setFloat(name, static_cast<float>(value)); }

int Material::getInt(std::string_view name) const {
    // Shaders hold only small values here; anything a float cannot bring back to an int reads 0.
    const float value = getFloat(name);
    // The test is written as a negated range so that NaN, which fails both comparisons, also reads
    // 0. The upper bound is exclusive because 2147483648 is one past the largest int, and
    // converting an out-of-range float is undefined. In range, -2.7 gives -2.
    if (!(value >= -2147483648.0f && value < 2147483648.0f)) return 0;
    return static_cast<int>(value);
}

void Material::setColor(std::string_view name, const Color& value) {
    setVector(name, Vector4(value.r, value.g, value.b, value.a));
}

Color Material::getColor(std::string_view name) const {
    const Vector4 v = getVector(name);
    return Color(v.x, v.y, v.z, v.w);
}

void Material::setVector(std::string_view name, const Vector4& value) {
    vectors_.insert_or_assign(std::string(name), value);
}

Vector4 Material::getVector(std::string_view name) const {
    auto it = vectors_.find(name);
    return it == vectors_.end() ? Vector4::zero() : it->second;
}

// Creates the slot on first use with no texture, a (0, 0) offset and a (1, 1) scale, so setters
// may come in any order. Reads go through findSlot instead, which adds nothing and so leaves
// hasProperty unchanged.
Material::TextureSlot& Material::slot(std::string_view name) {
    auto it = textures_.find(name);
    if (it == textures_.end()) it = textures_.emplace(std::string(name), TextureSlot{}).first;
    return it->second;
}

const Material::TextureSlot* Material::findSlot(std::string_view name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : &it->second;
}

void Material::setTexture(std::string_view name, Ref<Texture> texture) {
    TextureSlot& s = slot(name);
    s.texture = std::move(texture);
    // Lets go of a texture shared earlier under this name; otherwise the material would keep alive
    // a texture it no longer shows. Offset and scale stay as they were.
    s.owner.reset();
}

void Material::setTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    TextureSlot& s = slot(name);
    // The reference is taken before the pointer is moved into the owner, since the move leaves
    // `texture` null.
    s.texture = Ref<Texture>(texture.get());
    s.owner = std::move(texture);
}

// A plain nullptr would fit both other overloads; this one settles the call and clears the texture
// while keeping the slot.
void Material::setTexture(std::string_view name, std::nullptr_t) { setTexture(name, Ref<Texture>()); }

Ref<Texture> Material::getTexture(std::string_view name) const {
    const TextureSlot* s = findSlot(name);
    return s ? s->texture : Ref<Texture>();
}

void Material::setTextureOffset(std::string_view name, const Vector2& offset) { slot(name).offset = offset; }

Vector2 Material::getTextureOffset(std::string_view name) const {
    const TextureSlot* s = findSlot(name);
    return s ? s->offset : Vector2(0.0f, 0.0f);
}

void Material::setTextureScale(std::string_view name, const Vector2& scale) { slot(name).scale = scale; }

Vector2 Material::getTextureScale(std::string_view name) const {
    const TextureSlot* s = findSlot(name);
    return s ? s->scale : Vector2(1.0f, 1.0f);
}

void Material::enableKeyword(std::string_view keyword) { keywords_.insert(std::string(keyword)); }

void Material::disableKeyword(std::string_view keyword) {
    if (auto it = keywords_.find(keyword); it != keywords_.end()) keywords_.erase(it);
}

bool Material::isKeywordEnabled(std::string_view keyword) const {
    return keywords_.find(keyword) != keywords_.end();
}

std::vector<std::string> Material::enabledKeywords() const { return {keywords_.begin(), keywords_.end()}; }

// Splits each line at its first "=", picks the kind from the first word before it and stores the
// value through the matching setter. Any failure returns at once with `error` set, and the partly
// filled material is dropped, so callers never see one.
std::shared_ptr<Material> Material::parse(std::string_view text, AssetDatabase* assets, std::string& error) {
    auto material = std::make_shared<Material>();
    SeenProperties seen;
    int shaderLine = 0;
    text_lines::ContentLines lines(text);
    for (text_lines::Line read; lines.next(read);) {
        const std::string_view line = read.text;
        const int lineNumber = read.number;
        const std::string where = text_lines::at(read);
        auto fail = [&](const std::string& message) {
            error = where + message;
            return nullptr;
        };
        const auto equals = line.find('=');
        // Without an "=" the position is npos and substr takes the whole line, which is how
        // keyword lines get their words.
        const auto head = words(line.substr(0, equals));
        const std::string kind = head.empty() ? std::string() : std::string(head[0]);

        if (kind == "keyword") {
            if (equals != std::string_view::npos) return fail("keyword lines take no \"=\"");
            if (head.size() < 2) return fail("keyword needs a name");
            for (std::size_t i = 1; i < head.size(); ++i) material->enableKeyword(head[i]);
            continue;
        }
        if (equals == std::string_view::npos || head.empty())
            return fail(
                "expected \"shader = <name>\", \"keyword <name>\" or \"<kind> <property> = <value>\", got " +
                inQuotes(line));
        const std::string_view value = trim(line.substr(equals + 1));

        if (kind == "shader") {
            if (head.size() != 1) return fail("expected \"shader = <name>\"");
            if (value.empty()) return fail("shader needs a name");
            // Zero means no shader line has been read yet.
            if (shaderLine != 0)
                return fail("shader given twice (first on line " + std::to_string(shaderLine) + ")");
            shaderLine = lineNumber;
            // The name isn't looked up here, so a file naming an unknown shader still loads.
            material->setShader(Shader(std::string(value)));
            continue;
        }
        if (!isValueKind(kind) && !isTextureKind(kind))
            return fail("unknown line kind " + inQuotes(kind) +
                        " (shader, keyword, float, int, color, vector, texture, offset or scale)");
        if (head.size() != 2) return fail(kind + " needs one property name before \"=\"");
        const std::string name(head[1]);
        // A result of 0 reads as false, so only a real clash enters the branch.
        if (int earlier = seen.clash(kind, name))
            return fail(name + " given twice (first on line " + std::to_string(earlier) + ")");
        seen.add(kind, name, lineNumber);

        const std::string label = kind + " " + name + ": ";
        const std::string got = ", got " + inQuotes(value);
        if (kind == "float") {
            auto number = finiteNumber<float>(value);
            if (!number) return fail(label + "expected a number" + got);
            material->setFloat(name, *number);
        } else if (kind == "int") {
            auto number = text_lines::number<int>(value);
            if (!number) return fail(label + "expected a whole number" + got);
            material->setInt(name, *number);
        } else if (kind == "color") {
            auto n = parseFloats(value, 3, 4);
            if (!n) return fail(label + "expected 3 or 4 numbers" + got);
            // "1 0.5 0" becomes (1, 0.5, 0, 1): a missing alpha means opaque.
            material->setColor(name, Color((*n)[0], (*n)[1], (*n)[2], n->size() == 4 ? (*n)[3] : 1.0f));
        } else if (kind == "vector") {
            auto n = parseFloats(value, 2, 4);
            if (!n) return fail(label + "expected 2 to 4 numbers" + got);
            // Pads to four so the indexing below stays in range; "0 1" becomes (0, 1, 0, 0).
            n->resize(4, 0.0f);
            material->setVector(name, Vector4((*n)[0], (*n)[1], (*n)[2], (*n)[3]));
        } else if (kind == "offset" || kind == "scale") {
            auto n = parseFloats(value, 2, 2);
            if (!n) return fail(label + "expected 2 numbers" + got);
            const Vector2 uv((*n)[0], (*n)[1]);
            if (kind == "offset")
                material->setTextureOffset(name, uv);
            else
                material->setTextureScale(name, uv);
        } else {
            if (value.empty()) return fail(label + "expected a texture path");
            // A material naming a material would load it here, and a pair naming each other never ends.
            if (std::filesystem::path(value).extension() == ".mat")
                return fail(label + inQuotes(value) + " is a material, not a texture");
            // Comes after the path checks, so an empty path or a material path is reported as such
            // even when there is no database.
            if (!assets) return fail(label + "no asset database to load textures from");
            std::string why;
            auto texture = assets->load<Texture>(value, why);
            if (!texture) return fail(label + why);
            material->setTexture(name, std::move(texture));
        }
    }
    return material;
}

ARBOOK_REGISTER_ASSET_LOADER(".mat", &loadMaterial);

}  // namespace arbook::engine

ARBOOK_REGISTER(arbook::engine::Material) {
    using arbook::engine::Color;
    using arbook::engine::Material;
    // setColor has two overloads, so its address is ambiguous without the cast, which picks the
    // one taking just a colour.
    t.object()
        .base<arbook::engine::Asset>()
        .property("shader", &Material::shaderName)
        .property("color", &Material::color,
                  static_cast<void (Material::*)(const Color&)>(&Material::setColor))
        .property("mainTexture", &Material::mainTexture, &Material::setMainTexture)
        .property("mainTextureOffset", &Material::mainTextureOffset, &Material::setMainTextureOffset);
}
