/*
 * Turns one script line into tokens in a single pass from left to right, and words the messages
 * for lines that cannot be read. checkText and tokenize return a message on failure and nothing on
 * success, so a filled optional is the error. No state is kept between calls. Columns in messages
 * count code points from 1 rather than bytes, which keeps them right after non-ASCII text.
 */
#include "app/session_script_tokens.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace arbook::runner::session_script {
namespace {

// Found text in messages is cut so a garbage line cannot produce a huge message.
constexpr std::size_t maxShownCodePoints = 40;

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Counts the bytes before the offset that start a code point. With a two-byte letter and then an a
// before it, byte offset 3 is column 3, where counting bytes would give 4.
std::size_t columnOf(std::string_view line, std::size_t byteOffset) {
    std::size_t column = 1;
    for (std::size_t i = 0; i < byteOffset && i < line.size(); ++i) {
        if (!isContinuation(static_cast<unsigned char>(line[i]))) ++column;
    }
    return column;
}

// Takes an unsigned byte so that the shift yields an index from 0 to 15 even for bytes of 0x80 and
// above.
std::string hexByte(unsigned char c) {
    constexpr char digits[] = "0123456789ABCDEF";
    return std::string("0x") + digits[c >> 4] + digits[c & 0xF];
}

// Length in bytes of the well-formed UTF-8 sequence at `i`, or 0.
std::size_t utf8Length(std::string_view s, std::size_t i) {
    // Read before any size check, so `i` must lie inside `s`.
    const auto lead = static_cast<unsigned char>(s[i]);
    std::size_t length = 0;
    std::uint32_t cp = 0;
    std::uint32_t least = 0;
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) {
        // `least` is the smallest code point that really needs this many bytes; it exposes
        // overlong forms such as C0 80, which decodes to 0.
        length = 2, cp = lead & 0x1Fu, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0Fu, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07u, least = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is malformed; the check also keeps the loop below
    // inside `s`.
    if (s.size() - i < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if (!isContinuation(c)) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (c & 0x3Fu);
    }
    // Rejects overlong forms, values past the Unicode range and surrogates, which UTF-8 may not
    // encode.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

// Text as shown in messages: quoted, escaped, and cut at a code point boundary.
std::string shownText(std::string_view text) {
    std::string out = "\"";
    std::size_t codePoints = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The count rises on lead bytes alone, so the cut falls before the 41st code point and
        // never inside one; a text of exactly 40 is shown whole.
        if (!isContinuation(static_cast<unsigned char>(c)) && codePoints++ == maxShownCodePoints) {
            out += "...";
            break;
        }
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\t') {
            out += "\\t";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace

std::optional<std::string> checkText(std::string_view line) {
    std::size_t column = 1;
    // `i` moves by a whole sequence while the column moves by one.
    for (std::size_t i = 0; i < line.size(); ++column) {
        const auto c = static_cast<unsigned char>(line[i]);
        // Has to be tested here because utf8Length accepts every byte below 0x80, control
        // characters included.
        if ((c < 0x20 && c != '\t') || c == 0x7F) {
            return "expected printable text, found control character " + hexByte(c) + " in column " +
                   std::to_string(column);
        }
        const std::size_t length = utf8Length(line, i);
        if (length == 0) {
            return "expected UTF-8 text, found byte " + hexByte(c) + " in column " + std::to_string(column);
        }
        i += length;
    }
    return std::nullopt;
}

std::string shown(const Token* token) {
    if (token == nullptr) return "end of line";
    return (token->quoted ? "quoted text " : "") + shownText(token->text);
}

std::optional<std::string> tokenize(std::string_view line, std::vector<Token>& out) {
    // Tokens of an earlier line must not remain. On failure `out` holds the tokens completed
    // before the error.
    out.clear();
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (true) {
        while (i < n && isBlank(line[i])) ++i;
        if (i == n || line[i] == '#') return std::nullopt;
        Token token;
        // One token may mix bare and quoted parts: a"b c"d gives the single text ab cd. A #
        // outside quotes ends it even in mid-word, so a#b gives a.
        while (i < n && !isBlank(line[i]) && line[i] != '#') {
            if (line[i] != '"') {
                token.text += line[i++];
                continue;
            }
            // Set even for "", which is how an empty argument still becomes a token.
            token.quoted = true;
            const std::size_t open = i++;
            bool closed = false;
            while (i < n) {
                const char c = line[i];
                if (c == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                if (c == '\\') {
                    if (i + 1 == n) break;  // a backslash ending the line leaves the text open
                    const char next = line[i + 1];
                    if (next != '"' && next != '\\') {
                        // Takes the whole code point after the backslash so that the message does
                        // not split it, or one byte when the sequence is malformed.
                        const std::size_t length = std::max<std::size_t>(1, utf8Length(line, i + 1));
                        return "expected \\\" or \\\\ in quoted text, found \\" +
                               std::string(line.substr(i + 1, length)) + " in column " +
                               std::to_string(columnOf(line, i));
                    }
                    token.text += next;
                    i += 2;
                    continue;
                }
                token.text += c;
                ++i;
            }
            // Reached both when the line runs out and when it ends in a backslash; the column is
            // that of the opening quote.
            if (!closed) {
                return "expected a closing \" for the text opened in column " +
                       std::to_string(columnOf(line, open)) + ", found end of line";
            }
        }
        out.push_back(std::move(token));
    }
}

}  // namespace arbook::runner::session_script
