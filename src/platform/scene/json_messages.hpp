#pragma once
// The wording content loaders share for problems in JSON files: how a value
// is described, where a parse error sits, and the parser's own reason.
// Included only by loaders' .cpp files (it brings the JSON library with it).
#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace arbook::engine::json_messages {

inline std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// "null", "bool true", "string \"x\"", "array of 3", "object", "number 2.5".
inline std::string describe(const nlohmann::json& value) {
    using Type = nlohmann::json::value_t;
    switch (value.type()) {
        case Type::null: return "null";
        case Type::boolean: return "bool " + value.dump();
        case Type::string: return "string " + value.dump();
        case Type::array: return "array of " + std::to_string(value.size());
        case Type::object: return "object";
        default: return "number " + value.dump();
    }
}

// "line L, column C" of the last byte the parser read.
inline std::string position(std::string_view text, std::size_t bytesRead) {
    const std::size_t at = text.empty() ? 0 : std::min(std::max<std::size_t>(bytesRead, 1), text.size()) - 1;
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < at; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return "line " + std::to_string(line) + ", column " + std::to_string(at - lineStart + 1);
}

// The same, with the byte as well: "line L, column C (byte B)".
inline std::string positionWithByte(std::string_view text, std::size_t bytesRead) {
    const std::size_t byte = text.empty() ? 1 : std::min(std::max<std::size_t>(bytesRead, 1), text.size());
    return position(text, bytesRead) + " (byte " + std::to_string(byte) + ")";
}

// The parser's words without its own prefix and position.
inline std::string parseReason(std::string_view what) {
    if (auto column = what.find("column "); column != std::string_view::npos)
        if (auto colon = what.find(": ", column); colon != std::string_view::npos)
            return std::string(what.substr(colon + 2));
    if (auto bracket = what.find("] "); bracket != std::string_view::npos) return std::string(what.substr(bracket + 2));
    return std::string(what);
}

}  // namespace arbook::engine::json_messages
