#pragma once
// Glyph coverage rasterised by FreeType at the pixel sizes texts use, packed
// into one single-channel texture on the CPU. The renderer uploads it when
// its version has moved. Glyphs keep their texel place for the atlas's life:
// growing adds rows below, so quads made earlier stay right.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace arbook::engine {

class FontSet;

struct AtlasGlyph {
    // The bitmap's place in the atlas, in texels; empty for a blank glyph.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // From the pen position on the baseline to the bitmap's left and top
    // edges (y up).
    int left = 0;
    int top = 0;
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(FontSet& fonts, int width = 512, int maxHeight = 4096);

    // The glyph at a pixel size, rasterised on first use. A glyph that no
    // longer fits the full atlas comes back empty (with one warning).
    const AtlasGlyph& glyph(int font, std::uint32_t glyph, int pixelSize);

    int width() const { return width_; }
    int height() const { return height_; }
    // Row by row from the top, one coverage byte per texel.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Moves whenever pixels change.
    std::uint64_t version() const { return version_; }
    std::size_t glyphCount() const { return glyphs_.size(); }
    std::size_t memoryBytes() const { return pixels_.size(); }

private:
    struct Key {
        int font;
        std::uint32_t glyph;
        int size;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const {
            return (static_cast<std::size_t>(key.glyph) * 1000003u) ^
                   (static_cast<std::size_t>(key.font) << 20) ^ static_cast<std::size_t>(key.size);
        }
    };
    bool place(int w, int h, int& x, int& y);

    FontSet& fonts_;
    int width_;
    int height_;
    int maxHeight_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 1;
    std::unordered_map<Key, AtlasGlyph, KeyHash> glyphs_;
    // Shelf packing: rows of the height of their tallest glyph.
    int shelfX_ = 0;
    int shelfY_ = 0;
    int shelfHeight_ = 0;
    bool fullReported_ = false;
};

}  // namespace arbook::engine
