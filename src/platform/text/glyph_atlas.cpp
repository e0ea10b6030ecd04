/*
 * Rasterises glyphs on demand and packs their coverage into one bitmap that grows downwards. A
 * lookup returns the stored entry or renders the glyph through the font's FreeType face, asks the
 * shelf packer for a place and copies the rows in.
 */
#include "platform/text/glyph_atlas.hpp"

#include <algorithm>
#include <cstring>

#include "platform/core/log.hpp"
#include "platform/text/font_handles.hpp"

namespace arbook::engine {

namespace {
// Blank texels around each glyph, so filtering never picks up a neighbour.
constexpr int kPadding = 1;
// Past this a size is no text any more, and its bitmaps would crowd the atlas out.
constexpr int kLargestPixelSize = 256;
}  // namespace

GlyphAtlas::GlyphAtlas(FontSet& fonts, int width, int maxHeight)
    : fonts_(fonts), width_(width), height_(std::min(width, maxHeight)), maxHeight_(maxHeight) {
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
}

// Fills the current shelf from left to right and opens a new one below when the width runs out. On
// failure x and y are left untouched.
bool GlyphAtlas::place(int w, int h, int& x, int& y) {
    if (w + 2 * kPadding > width_) return false;
    if (shelfX_ + w + 2 * kPadding > width_) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    const int needed = shelfY_ + h + 2 * kPadding;
    if (needed > height_) {
        int grown = height_;
        while (grown < needed) grown *= 2;
        // Height only doubles: from 512 with a limit of 4096, a need of 1100 rows gives 2048,
        // while 4097 would take 8192 and fails.
        if (grown > maxHeight_) return false;
        // The width is fixed, so resizing appends blank rows and earlier texels keep their
        // offsets.
        pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(grown), 0);
        height_ = grown;
    }
    x = shelfX_ + kPadding;
    y = shelfY_ + kPadding;
    shelfX_ += w + 2 * kPadding;
    shelfHeight_ = std::max(shelfHeight_, h + 2 * kPadding);
    return true;
}

const AtlasGlyph& GlyphAtlas::glyph(int font, std::uint32_t glyph, int pixelSize) {
    // Clamping comes before the key, so sizes 256 and 300 share one entry.
    pixelSize = std::clamp(pixelSize, 1, kLargestPixelSize);
    const Key key{font, glyph, pixelSize};
    if (auto found = glyphs_.find(key); found != glyphs_.end()) return found->second;
    AtlasGlyph placed;
    Font::Handles& handles = fonts_.font(font).handles();
    // The face is shared by all sizes of a font and holds one current size, so it must be set
    // before loading.
    if (handles.pixelSize != pixelSize) {
        FT_Set_Pixel_Sizes(handles.face, 0, static_cast<FT_UInt>(pixelSize));
        handles.pixelSize = pixelSize;
    }
    // Light hinting only snaps heights, so shaped advances still match.
    if (FT_Load_Glyph(handles.face, glyph, FT_LOAD_TARGET_LIGHT) == 0 &&
        FT_Render_Glyph(handles.face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_GlyphSlot slot = handles.face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        const int w = static_cast<int>(bitmap.width);
        const int h = static_cast<int>(bitmap.rows);
        placed.left = slot->bitmap_left;
        placed.top = slot->bitmap_top;
        if (w > 0 && h > 0) {
            if (place(w, h, placed.x, placed.y)) {
                placed.width = w;
                placed.height = h;
                for (int row = 0; row < h; ++row) {
                    // Rows in FreeType's bitmap are pitch bytes apart, which can differ from the
                    // width, so they are copied one by one.
                    const std::uint8_t* source =
                        bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
                    std::memcpy(
                        &pixels_[static_cast<std::size_t>(placed.y + row) * static_cast<std::size_t>(width_) +
                                 static_cast<std::size_t>(placed.x)],
                        source, static_cast<std::size_t>(w));
                }
                ++version_;
            } else if (!fullReported_) {
                fullReported_ = true;
                Log::warning("the glyph atlas is full (" + std::to_string(width_) + "x" +
                             std::to_string(height_) + "); glyphs past it are not drawn");
            }
        }
    }
    // Failed and blank glyphs are stored too, with zero width and height, so they are not tried
    // again. The reference survives later insertions.
    return glyphs_.emplace(key, placed).first->second;
}

}  // namespace arbook::engine
