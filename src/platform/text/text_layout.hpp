#pragma once
// Shaped text placed in a box: lines broken at spaces (never inside a word
// that joins, which overflows its line instead; a Latin word wider than the
// line breaks between letters), each line in visual order (the bidi
// algorithm's reordering of its runs), aligned by the anchor, the lines
// stacked by the font's line height times the spacing.
//
// Left and right anchors name the paragraph's start and end when
// alignByDirection is on, so a right-to-left paragraph anchored "left" sits at
// the right, as Arabic readers expect of a text that begins a line; centred
// texts and the vertical placement do not mirror. With it off, left is left.
//
// Box coordinates are pixels from the box's top left, y down; a glyph's
// position is its origin on the baseline.
#include <cstdint>
#include <vector>

#include "platform/core/math/vector2.hpp"
#include "platform/text/fwd.hpp"
#include "platform/ui/text_anchor.hpp"

namespace arbook::engine {

struct TextLayoutStyle {
    float size = 14.0f;  // pixels per em
    float lineSpacing = 1.0f;
    TextAnchor anchor = TextAnchor::UpperLeft;
    bool alignByDirection = true;
    bool wrap = true;
    // The largest whole size from maxSize down to minSize at which the text
    // fits the box; minSize when none does.
    bool bestFit = false;
    float minSize = 10.0f;
    float maxSize = 40.0f;
};

struct PlacedGlyph {
    int font = 0;
    std::uint32_t glyph = 0;
    std::uint32_t cluster = 0;
    float x = 0.0f;
    float y = 0.0f;
};

struct LaidOutLine {
    std::size_t start = 0;  // code points, logical, trailing spaces left out
    std::size_t end = 0;
    bool rightToLeft = false;
    float x = 0.0f;  // the line's left edge
    float baseline = 0.0f;
    float width = 0.0f;
    std::size_t firstGlyph = 0;
    std::size_t glyphCount = 0;
};

struct TextLayout {
    float size = 0.0f;  // the size used (best fit picks it)
    std::vector<LaidOutLine> lines;
    std::vector<PlacedGlyph> glyphs;  // line by line, each line left to right
    // The lines' extent; fits is whether it lies within the box.
    float width = 0.0f;
    float height = 0.0f;
    bool fits = true;
};

TextLayout layoutText(const ShapedText& text, const TextLayoutStyle& style, Vector2 box);

}  // namespace arbook::engine
