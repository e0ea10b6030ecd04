#pragma once
// A string turned into glyphs, once, independent of size and box: paragraphs
// at line breaks, each with its direction and embedding levels (FriBiDi),
// runs of one level, script and font, each shaped by HarfBuzz in logical
// order with the paragraph around it as context, so letters at a run's edge
// still take their joined forms. Advances are in em, so laying the same text
// out at another size (best fit) needs no new shaping.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/fwd.hpp"
#include "platform/ui/text_options.hpp"

namespace arbook::engine {

struct ShapedGlyph {
    int font = 0;
    std::uint32_t glyph = 0;
    // The index of the first code point of the glyph's cluster, in the text.
    std::uint32_t cluster = 0;
    float advance = 0.0f;  // em
    float xOffset = 0.0f;  // em, right
    float yOffset = 0.0f;  // em, up
};

struct ShapedRun {
    std::size_t start = 0;  // code points, logical
    std::size_t end = 0;
    int level = 0;  // bidi embedding level; odd runs read right to left
    int font = 0;
    std::vector<ShapedGlyph> glyphs;  // in visual order, left to right
};

struct ShapedParagraph {
    std::size_t start = 0;
    std::size_t end = 0;  // the line break after it is not included
    bool rightToLeft = false;
    std::vector<ShapedRun> runs;  // in logical order
};

struct ShapedText {
    std::u32string codePoints;
    std::vector<ShapedParagraph> paragraphs;
    // Each code point's share of the advance, in em: a cluster's whole
    // advance sits on its first code point.
    std::vector<float> advance;
    // Per code point: inside a word that joins (Arabic), where a line must
    // not break.
    std::vector<bool> joining;
    // Line metrics over the fonts the text uses, in em.
    float ascender = 0.0f;
    float descender = 0.0f;
    float lineHeight = 0.0f;
    // What was wrong with the input, as sentences; the text is shaped anyway.
    std::vector<std::string> problems;
};

// Longer texts are cut to this many code points (no screen shows more).
inline constexpr std::size_t kMaxTextCodePoints = 16384;

ShapedText shapeText(std::string_view utf8, FontSet& fonts, const std::vector<int>& chain,
                     TextDirection direction = TextDirection::Auto);

}  // namespace arbook::engine
