/*
 * Converts between UTF-8 bytes and code points. The decoder takes the expected length from the
 * lead byte, checks the second byte against a range that depends on the lead, and checks later
 * bytes only for the continuation pattern. A failed sequence adds one replacement character and
 * decoding goes on. The encoder picks one to four bytes from the size of each value.
 */
#include "platform/text/utf8.hpp"

namespace arbook::engine {

namespace {

// The length of the sequence led by `lead`, or 0 for a byte that cannot lead.
int sequenceLength(unsigned char lead) {
    // Continuation bytes, C0 and C1 (which could only lead overlong forms) and F5 upwards (past
    // U+10FFFF) all fall through to 0.
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The allowed range of the second byte, which rules out overlong forms,
// surrogates and values past U+10FFFF.
bool secondByteValid(unsigned char lead, unsigned char second) {
    // After E0 or F0 the raised minimum excludes overlong forms; after ED the lowered maximum
    // excludes surrogates, and after F4 values past U+10FFFF.
    switch (lead) {
        case 0xE0:
            return second >= 0xA0 && second <= 0xBF;
        case 0xED:
            return second >= 0x80 && second <= 0x9F;
        case 0xF0:
            return second >= 0x90 && second <= 0xBF;
        case 0xF4:
            return second >= 0x80 && second <= 0x8F;
        default:
            return second >= 0x80 && second <= 0xBF;
    }
}

}  // namespace

DecodedText decodeUtf8(std::string_view bytes) {
    DecodedText out;
    // Enough for any input, since each code point written consumes at least one byte.
    out.codePoints.reserve(bytes.size());
    std::size_t i = 0;
    auto invalid = [&](std::size_t at) {
        if (out.invalidSequences++ == 0) out.firstInvalidByte = at;
        out.codePoints.push_back(kReplacementCharacter);
    };
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const int length = sequenceLength(lead);
        if (length == 1) {
            out.codePoints.push_back(lead);
            ++i;
            continue;
        }
        if (length == 0) {
            invalid(i);
            ++i;
            continue;
        }
        // Keeps the lead's payload bits: masks 1F, 0F and 07 for lengths 2, 3 and 4. E2 82 AC goes
        // 2, 82, 20AC.
        char32_t value = lead & (0xFF >> (length + 1));
        std::size_t j = 1;
        for (; j < static_cast<std::size_t>(length); ++j) {
            if (i + j >= bytes.size()) break;
            const auto next = static_cast<unsigned char>(bytes[i + j]);
            const bool ok = j == 1 ? secondByteValid(lead, next) : (next & 0xC0) == 0x80;
            if (!ok) break;
            value = (value << 6) | (next & 0x3F);
        }
        if (j == static_cast<std::size_t>(length)) {
            out.codePoints.push_back(value);
        } else {
            invalid(i);
        }
        // The byte that failed is not counted in j, so it is decoded afresh: E2 82 41 gives U+FFFD
        // and then A.
        i += j;
    }
    return out;
}

// Expects values no larger than U+10FFFF, the most the four-byte form is meant to carry.
std::string encodeUtf8(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t c : codePoints) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

}  // namespace arbook::engine
