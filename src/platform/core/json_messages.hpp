#pragma once
// The wording content loaders share for problems in JSON files: how a value
// is described, where a parse error sits, and the parser's own reason. Text
// from the file is quoted with inQuotes (message_text.hpp).
// Included only by loaders' .cpp files (it brings the JSON library with it).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/core/message_text.hpp"

namespace arbook::engine::json_messages {

// A number as a message shows it and as ids are keyed: whole numbers in full,
// others to nine significant digits.
template <class Json>
std::string numberText(const Json& j) {
    if (j.is_number_unsigned()) return std::to_string(j.template get<std::uint64_t>());
    if (j.is_number_integer()) return std::to_string(j.template get<std::int64_t>());
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.9g", j.template get<double>());
    return buffer;
}

// What a value in a file is, for "expected ..., found ..." messages: "null",
// "bool true", "number 2.5", "string \"x\"" (quoted as inQuotes does),
// "array of 3", "object".
template <class Json>
std::string describe(const Json& j) {
    using Type = typename Json::value_t;
    switch (j.type()) {
        case Type::null:
            return "null";
        case Type::boolean:
            return j.template get<bool>() ? "bool true" : "bool false";
        case Type::number_integer:
        case Type::number_unsigned:
        case Type::number_float:
            return "number " + numberText(j);
        case Type::string:
            return "string " + inQuotes(j.template get_ref<const std::string&>());
        case Type::array:
            return "array of " + std::to_string(j.size());
        case Type::object:
            return "object";
        default:
            return "binary data";
    }
}

// What was found where a number belongs: the number itself ("no accessor
// 40"), anything else described.
template <class Json>
std::string foundNumber(const Json& j) {
    return j.is_number() ? numberText(j) : describe(j);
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

// Where a failure other than a syntax error sits: the parser reports a number
// too large for a double ("number overflow parsing '1e309'") without its
// place, so the number is found in the text. Empty when it cannot be placed.
inline std::string failurePlace(std::string_view text, const nlohmann::json::exception& failure) {
    const std::string_view what = failure.what();
    const auto open = what.find("parsing '");
    const auto close = what.rfind('\'');
    if (failure.id != 406 || open == std::string_view::npos || close <= open + 9) return {};
    const std::string_view number = what.substr(open + 9, close - open - 9);
    auto partOfNumber = [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
    };
    for (std::size_t at = text.find(number); at != std::string_view::npos; at = text.find(number, at + 1)) {
        const std::size_t end = at + number.size();
        if ((at == 0 || !partOfNumber(text[at - 1])) && (end == text.size() || !partOfNumber(text[end])))
            return positionWithByte(text, end);
    }
    return {};
}

// The parser's words without its own prefix and position.
inline std::string parseReason(std::string_view what) {
    if (auto column = what.find("column "); column != std::string_view::npos)
        if (auto colon = what.find(": ", column); colon != std::string_view::npos)
            return std::string(what.substr(colon + 2));
    if (auto bracket = what.find("] "); bracket != std::string_view::npos)
        return std::string(what.substr(bracket + 2));
    return std::string(what);
}

}  // namespace arbook::engine::json_messages
