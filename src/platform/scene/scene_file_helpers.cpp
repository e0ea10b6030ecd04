/*
 * Helpers for the scene file reader: they word a JSON value for a problem message, gather the
 * names a suggestion can draw on, and check or convert single values such as names, numbers,
 * quaternions and colours. They report nothing themselves. A bad value comes back as false,
 * nullopt or a reason text, and the caller decides where to report it.
 */
#include "platform/scene/scene_file_parser.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <unordered_map>

#include "platform/core/printable.hpp"

namespace arbook::engine::scene_file {

// Works on the text alone and never asks the disk: "a/./b/../c.glb" becomes "a/c.glb".
std::string normalized(std::string_view path) {
    return std::filesystem::path(path).lexically_normal().generic_string();
}

// The comparison is case-sensitive, so "x.GLB" does not count as a model.
bool isModelFile(std::string_view path) {
    const auto extension = std::filesystem::path(path).extension();
    return extension == ".glb" || extension == ".gltf";
}

// A simdjson value as json_messages words an nlohmann one.
std::string numberText(Json j) {
    // Integers are printed from their own type to keep all digits: "%.9g" would turn 12345678901
    // into 1.23456789e+10.
    switch (j.type()) {
        case simdjson::dom::element_type::INT64:
            return std::to_string(j.get_int64().value_unsafe());
        case simdjson::dom::element_type::UINT64:
            return std::to_string(j.get_uint64().value_unsafe());
        default: {
            char buffer[40];
            std::snprintf(buffer, sizeof buffer, "%.9g", doubleOf(j));
            return buffer;
        }
    }
}

std::string describe(Json j) {
    switch (j.type()) {
        case simdjson::dom::element_type::NULL_VALUE:
            return "null";
        case simdjson::dom::element_type::BOOL:
            return boolOf(j) ? "bool true" : "bool false";
        case simdjson::dom::element_type::INT64:
        case simdjson::dom::element_type::UINT64:
        case simdjson::dom::element_type::DOUBLE:
            return "number " + numberText(j);
        case simdjson::dom::element_type::STRING:
            return "string " + inQuotes(stringOf(j));
        case simdjson::dom::element_type::ARRAY:
            return "array of " + std::to_string(arrayOf(j).size());
        case simdjson::dom::element_type::OBJECT:
            return "object";
    }
    return "object";
}

std::vector<std::string> fieldNames(const TypeInfo& type) {
    std::vector<std::string> names;
    for (const FieldInfo* f : type.fields()) names.push_back(f->name);
    return names;
}

std::vector<std::string> methodNames(const TypeInfo& type) {
    std::vector<std::string> names;
    for (const MethodInfo* m : type.methods()) names.push_back(m->name);
    return names;
}

// Simple names of the registered types derived from `root`.
std::vector<std::string> typeNames(const TypeInfo* root) {
    std::vector<std::string> names;
    // Without a root there is nothing to derive from, so the list is empty.
    if (!root) return names;
    for (const TypeInfo* t : TypeRegistry::instance().all())
        if (t->isA(root)) names.push_back(t->simpleName());
    return names;
}

// A count above 1 lets componentType tell an ambiguous simple name from an unknown one.
std::size_t sharedSimpleNames(std::string_view name) {
    std::size_t count = 0;
    for (const TypeInfo* t : TypeRegistry::instance().all())
        if (t->simpleName() == name) ++count;
    return count;
}

bool toFloat(double d, float& out) {
    // Tested before the cast, since casting a double beyond float's range is undefined. NaN,
    // infinities and 1e39 give false and leave `out` untouched.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return false;
    out = static_cast<float>(d);
    return true;
}

// The reason is worded to follow the name in a sentence. An empty name passes as plain.
std::optional<std::string> objectNameProblem(std::string_view name) {
    // Most names are plain printable ASCII, which needs no closer look.
    bool plain = true;
    // Bytes from 0x80 up fail one of the two range tests whether char is signed or not, so UTF-8
    // names go on to the closer look.
    for (const char c : name) plain = plain && c >= 0x20 && c < 0x7F && c != '/' && c != ':';
    if (plain) return std::nullopt;
    if (name.find('/') != std::string_view::npos)
        return "holds '/', which separates the names of an object path";
    if (name.find(':') != std::string_view::npos)
        return "holds ':', which puts a scene before an object path";
    // Whatever printable() would escape has no place in a name: control
    // characters, NUL, line breaks, bidirectional controls, broken UTF-8.
    if (printable(name, name.size()) != name) return "holds a control character or bytes that are not UTF-8";
    return std::nullopt;
}

std::optional<Quaternion> unitQuaternion(const float* v) {
    // In doubles: four floats near the float limit still square without overflow.
    double squares = 0.0;
    for (int i = 0; i < 4; ++i) squares += static_cast<double>(v[i]) * static_cast<double>(v[i]);
    const double norm = std::sqrt(squares);
    // Written as !(norm > 0.0) so that NaN is refused along with zero.
    if (!(norm > 0.0) || !std::isfinite(norm)) return std::nullopt;
    return Quaternion(static_cast<float>(v[0] / norm), static_cast<float>(v[1] / norm),
                      static_cast<float>(v[2] / norm), static_cast<float>(v[3] / norm));
}

// Takes "#RRGGBB" or "#RRGGBBAA" in either case. "#FF8000" gives 255/255 = 1, 128/255 = about
// 0.502 and 0, with alpha left at 1.
std::optional<Color> hexColor(std::string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    float channels[4] = {0, 0, 0, 1};
    // Seven characters make three rounds, nine make four, the last one overwriting the default
    // alpha.
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        int value = 0;
        for (char c : text.substr(1 + i * 2, 2)) {
            int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
            if (digit < 0) return std::nullopt;
            value = value * 16 + digit;
        }
        channels[i] = static_cast<float>(value) / 255.0f;
    }
    return Color(channels[0], channels[1], channels[2], channels[3]);
}

}  // namespace arbook::engine::scene_file
