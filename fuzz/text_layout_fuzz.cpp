// Feeds arbitrary bytes as a text to shaping and layout: the first bytes pick
// the direction, size, box and options, the rest is the string (any bytes,
// broken UTF-8 included). Besides not crashing, every line must cover a
// range of the text and every glyph must belong to its line; the same bytes
// read as a string table must parse or give a reason.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/text/font_set.hpp"
#include "platform/text/shaped_text.hpp"
#include "platform/text/string_table.hpp"
#include "platform/text/text_layout.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace arbook::engine;
    if (size < 4) return 0;
    static FontSet fonts;
    const std::vector<int>& chain = fonts.chain("", data[0] & 1 ? FontStyle::Bold : FontStyle::Normal);
    if (chain.empty()) return 0;
    const auto direction = static_cast<TextDirection>(data[0] % 3);
    TextLayoutStyle style;
    style.size = static_cast<float>(data[1] % 64) + 1.0f;
    style.wrap = (data[0] & 2) != 0;
    style.bestFit = (data[0] & 4) != 0;
    style.anchor = static_cast<TextAnchor>(data[2] % 9);
    style.alignByDirection = (data[0] & 8) != 0;
    const Vector2 box{static_cast<float>(data[3]) * 2.0f, static_cast<float>(data[2]) * 2.0f};
    const std::string_view text(reinterpret_cast<const char*>(data + 4), size - 4);

    const ShapedText shaped = shapeText(text, fonts, chain, direction);
    const TextLayout layout = layoutText(shaped, style, box);
    for (const LaidOutLine& line : layout.lines) {
        if (line.start > line.end || line.end > shaped.codePoints.size()) __builtin_trap();
        if (line.firstGlyph + line.glyphCount > layout.glyphs.size()) __builtin_trap();
        for (std::size_t i = line.firstGlyph; i < line.firstGlyph + line.glyphCount; ++i) {
            const PlacedGlyph& glyph = layout.glyphs[i];
            if (glyph.cluster < line.start || glyph.cluster >= line.end) __builtin_trap();
            if (glyph.font < 0 || glyph.font >= fonts.fontCount()) __builtin_trap();
        }
    }

    StringTable table;
    std::string error;
    if (!table.parse(text, error) && error.empty()) __builtin_trap();
    return 0;
}
