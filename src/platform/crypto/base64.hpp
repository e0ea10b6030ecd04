#pragma once
// Standard base64 (RFC 4648 alphabet, '=' padding).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace arbook::engine {

std::string base64Encode(std::span<const std::uint8_t> bytes);

// Strict: padding is required, whitespace and other characters are refused,
// and so are unused bits left non-zero, so each byte string has exactly one
// accepted text.
std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text);

}  // namespace arbook::engine
