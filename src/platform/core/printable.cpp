/*
 * Turns arbitrary bytes into one line of displayable text. The loop in printable decodes one UTF-8
 * sequence at a time and either copies it, replaces it with an escape, or writes a single
 * undecodable byte as hex. Each of these steps counts as one shown code point towards the limit.
 */
#include "platform/core/printable.hpp"

#include <cstdint>
#include <cstdio>
#include <limits>

namespace arbook::engine {

namespace {

// The code point of a well-formed UTF-8 sequence at `text[at]` and its length;
// length 0 for a byte that does not start one.
struct Decoded {
    char32_t codePoint = 0;
    std::size_t length = 0;
};

// Accumulates six bits per continuation byte: E2 80 AE starts as 2, becomes 0x80, then 0x202E.
// `least` is the smallest value that needs the given length, so the overlong C0 AF, which yields
// 0x2F, is refused.
Decoded decode(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t value = 0, least = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, least = 0x10000;
    } else {
        return {};
    }
    if (at + length > text.size()) return {};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return {};
        value = (value << 6) | (byte(i) & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {};
    return {value, length};
}

// Backslash is not in this set, so escapes already written pass through again as ordinary
// characters.
bool needsEscape(char32_t c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

void appendEscape(std::string& out, char32_t c) {
    char buffer[16];
    switch (c) {
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            break;
    }
    // Four digits are enough here, because the highest code point needsEscape accepts is 0x2069.
    if (c < 0x80)
        std::snprintf(buffer, sizeof buffer, "\\x%02x", static_cast<unsigned>(c));
    else
        std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
    out += buffer;
}

}  // namespace

std::string printable(std::string_view text, std::size_t maxCodePoints) {
    std::string out;
    out.reserve(text.size());
    std::size_t shown = 0;
    for (std::size_t i = 0; i < text.size();) {
        // Tested before the next code point is taken, so with a limit of 3 "abc" stays whole and
        // "abcd" becomes "abc...".
        if (shown == maxCodePoints) {
            out += "...";
            break;
        }
        ++shown;
        const Decoded d = decode(text, i);
        if (d.length == 0) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02x",
                          static_cast<unsigned>(static_cast<unsigned char>(text[i])));
            out += buffer;
            // Only one byte is skipped, so a cut-off sequence E2 80 followed by "a" comes out as
            // "\xe2\x80a" and the "a" survives.
            ++i;
            continue;
        }
        if (needsEscape(d.codePoint))
            appendEscape(out, d.codePoint);
        else
            out.append(text.substr(i, d.length));
        i += d.length;
    }
    return out;
}

std::string printableLine(std::string_view text) {
    return printable(text, std::numeric_limits<std::size_t>::max());
}

}  // namespace arbook::engine
