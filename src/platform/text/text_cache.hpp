#pragma once
// What a renderer needs to draw UI texts: for each Text, glyph quads in its
// rectangle and the atlas they sample. A text is shaped again only when its
// revision moves (string, size, font, direction, ...), and laid out again
// only then or when its rectangle's size or its pixel scale changes; moving
// it costs nothing. What is shaped is the text in the world's language
// (localization.hpp); a language change reshapes only the texts it changes. Problems with a text (broken
// UTF-8, a missing font, a string too long, a size that cannot draw) are written once, when the text is laid
// out, naming its object; what can be drawn still is.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/math/rect.hpp"
#include "platform/text/glyph_atlas.hpp"
#include "platform/text/text_layout.hpp"

namespace arbook::engine {

class Text;

// A glyph's rectangle in the text's box (pixels from its top left, y down)
// and its place in the atlas (texels, from the atlas's top left).
struct TextQuad {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
};

struct TextDrawing {
    TextLayout layout;
    std::vector<TextQuad> quads;
    // The box's top left corner on screen (y up), as of the last call.
    float left = 0.0f;
    float top = 0.0f;
};

// Quads for a layout, cut to the box when clip is on.
std::vector<TextQuad> buildQuads(const TextLayout& layout, GlyphAtlas& atlas, bool clip, Vector2 box);

class TextCache {
public:
    TextCache();
    explicit TextCache(FontSet& fonts);
    ~TextCache();

    const TextDrawing& drawing(const Text& text);
    GlyphAtlas& atlas() { return atlas_; }
    FontSet& fonts() { return fonts_; }
    // Layouts made so far, reshaping ones included.
    std::uint64_t layoutCount() const { return layouts_; }
    // Forgets the texts not asked for since the last call.
    void dropUnused();

private:
    struct Entry;
    FontSet& fonts_;
    GlyphAtlas atlas_;
    std::unordered_map<int, std::unique_ptr<Entry>> entries_;
    std::uint64_t layouts_ = 0;
};

}  // namespace arbook::engine
