#pragma once
// Shaping and laying out strings with the default fonts, and reading the
// result back as glyph names, the way hb-shape prints them.
#include <string>
#include <vector>

#include "platform/text/font_set.hpp"
#include "platform/text/shaped_text.hpp"
#include "platform/text/text_layout.hpp"

namespace arbook::testing {

inline engine::FontSet& testFonts() {
    static engine::FontSet fonts;
    return fonts;
}

inline engine::ShapedText shape(const std::string& text,
                                engine::TextDirection direction = engine::TextDirection::Auto) {
    auto& fonts = testFonts();
    return engine::shapeText(text, fonts, fonts.chain("", engine::FontStyle::Normal), direction);
}

// One line's glyphs, left to right, as "name" (the font's glyph names).
inline std::vector<std::string> glyphNames(const engine::TextLayout& layout, std::size_t line) {
    std::vector<std::string> names;
    const auto& l = layout.lines.at(line);
    for (std::size_t i = l.firstGlyph; i < l.firstGlyph + l.glyphCount; ++i) {
        const auto& g = layout.glyphs[i];
        names.push_back(testFonts().font(g.font).glyphName(g.glyph));
    }
    return names;
}

// The code points of each line, logical order, as UTF-8.
std::vector<std::string> lineTexts(const engine::ShapedText& shaped, const engine::TextLayout& layout);

}  // namespace arbook::testing
