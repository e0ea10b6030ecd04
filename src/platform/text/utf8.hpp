#pragma once
// UTF-8 to code points. Text comes from content files and scripts, so a
// broken byte sequence must not stop the rest of the string from drawing:
// each maximal invalid subpart becomes one U+FFFD, as Unicode recommends.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace arbook::engine {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

struct DecodedText {
    std::u32string codePoints;
    std::size_t invalidSequences = 0;
    // The byte offset of the first invalid sequence, when there is one.
    std::size_t firstInvalidByte = 0;
};

DecodedText decodeUtf8(std::string_view bytes);
std::string encodeUtf8(std::u32string_view codePoints);

}  // namespace arbook::engine
