#pragma once
// The library handles behind a Font, for the text module's own sources only:
// FreeType and HarfBuzz headers stay out of everything else.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include "platform/text/font_set.hpp"

namespace arbook::engine {

struct Font::Handles {
    FT_Face face = nullptr;
    hb_font_t* shaper = nullptr;
    // The pixel size the face was last set to, so rasterising a run of
    // glyphs of one size sets it once.
    int pixelSize = 0;

    ~Handles() {
        if (shaper) hb_font_destroy(shaper);
        if (face) FT_Done_Face(face);
    }
};

}  // namespace arbook::engine
