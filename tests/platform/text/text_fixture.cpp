/*
 * Cuts each line's range of code points, end excluded, out of the shaped text and encodes it as
 * UTF-8, in logical order.
 */
#include "platform/text/text_fixture.hpp"

#include "platform/text/utf8.hpp"

namespace arbook::testing {

std::vector<std::string> lineTexts(const engine::ShapedText& shaped, const engine::TextLayout& layout) {
    std::vector<std::string> lines;
    for (const auto& line : layout.lines) {
        lines.push_back(engine::encodeUtf8(
            std::u32string_view(shaped.codePoints).substr(line.start, line.end - line.start)));
    }
    return lines;
}

}  // namespace arbook::testing
