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

std::string normalized(std::string_view path) {
    return std::filesystem::path(path).lexically_normal().generic_string();
}

bool isModelFile(std::string_view path) {
    const auto extension = std::filesystem::path(path).extension();
    return extension == ".glb" || extension == ".gltf";
}

// Quotes a string from the file for a message, cut short and with control
// characters hidden, whatever the file holds.
std::string inQuotes(std::string_view text) {
    constexpr std::size_t longest = 60;
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < longest; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        out += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
    }
    if (text.size() > longest) out += "...";
    return out + "\"";
}

std::string numberText(const Json& j) {
    if (j.is_number_unsigned()) return std::to_string(j.get<std::uint64_t>());
    if (j.is_number_integer()) return std::to_string(j.get<std::int64_t>());
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.9g", j.get<double>());
    return buffer;
}

// What a value in the file is, for "expected ..., found ..." messages.
std::string describe(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return j.get<bool>() ? "bool true" : "bool false";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "number " + numberText(j);
        case Json::value_t::string:
            return "string " + inQuotes(j.get_ref<const std::string&>());
        case Json::value_t::array:
            return "array of " + std::to_string(j.size());
        case Json::value_t::object:
            return "object";
        default:
            return "binary data";
    }
}

namespace {

// Edits between two names, case aside; two neighbours swapped ("nmae") count
// as one edit, as they are one slip of the fingers.
std::size_t editDistance(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    const std::size_t width = b.size() + 1;
    std::vector<std::size_t> before(width), previous(width), row(width);
    for (std::size_t j = 0; j < width; ++j) previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        for (std::size_t j = 1; j < width; ++j) {
            const bool same = lower(a[i - 1]) == lower(b[j - 1]);
            row[j] = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
            if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1]))
                row[j] = std::min(row[j], before[j - 2] + 1);
        }
        std::swap(before, previous);
        std::swap(previous, row);
    }
    return previous[b.size()];
}

}  // namespace

// " (did you mean speed?)" when some names are close to the wrong one.
std::string suggestion(std::string_view wrong, const std::vector<std::string>& names) {
    if (wrong.empty() || wrong.size() > 64) return {};
    const std::size_t allowed = std::max<std::size_t>(1, wrong.size() / 3);
    std::vector<std::pair<std::size_t, const std::string*>> close;
    for (const std::string& name : names) {
        std::size_t d = editDistance(wrong, name);
        if (d <= allowed && name != wrong) close.emplace_back(d, &name);
    }
    if (close.empty()) return {};
    std::stable_sort(close.begin(), close.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    close.erase(std::unique(close.begin(), close.end(),
                            [](const auto& a, const auto& b) { return *a.second == *b.second; }),
                close.end());
    if (close.size() > 3) close.resize(3);
    std::string out = " (did you mean ";
    for (std::size_t i = 0; i < close.size(); ++i) {
        if (i > 0) out += i + 1 == close.size() ? " or " : ", ";
        out += *close[i].second;
    }
    return out + "?)";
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
    if (!root) return names;
    for (const TypeInfo* t : TypeRegistry::instance().all())
        if (t->isA(root)) names.push_back(t->simpleName());
    return names;
}

std::size_t sharedSimpleNames(std::string_view name) {
    std::size_t count = 0;
    for (const TypeInfo* t : TypeRegistry::instance().all())
        if (t->simpleName() == name) ++count;
    return count;
}

bool toFloat(double d, float& out) {
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return false;
    out = static_cast<float>(d);
    return true;
}

std::optional<std::string> objectNameProblem(std::string_view name) {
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
    if (!(norm > 0.0) || !std::isfinite(norm)) return std::nullopt;
    return Quaternion(static_cast<float>(v[0] / norm), static_cast<float>(v[1] / norm),
                      static_cast<float>(v[2] / norm), static_cast<float>(v[3] / norm));
}

std::optional<Color> hexColor(std::string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    float channels[4] = {0, 0, 0, 1};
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
