#pragma once
// Drawing the book's printed pages: a title band, the lesson's text, the
// lesson's figure, and each virtual button's area drawn as a button, at any
// size (the content's pictures, or A4 at 150 dpi for printing). The drawing
// depends only on the description and the size, so the same page comes out
// the same on every run.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math/rect.hpp"
#include "platform/render/png_image.hpp"

namespace arbook::engine {

struct PageArt {
    std::string name;
    std::string title;
    std::vector<std::string> text;  // paragraphs of the lesson's text, wrapped to the page
    // The figure's kind: heart, lungs, eye, stomach, water, thermometer,
    // cells, volcano, circuit, machine, moon, earth, or anything else for a
    // diagram drawn from the page's name.
    std::string figure;
    std::string footer;  // e.g. the book and the page number
    struct Button {
        std::string name;
        Rect rect;  // fractions of the page, from the top-left, y down
    };
    std::vector<Button> buttons;
};

// The A4 page at 150 dots per inch.
inline constexpr int printWidth = 1240;
inline constexpr int printHeight = 1754;

// RGBA, `width` across and width * sqrt(2) down.
DecodedImage drawPage(const PageArt& art, int width);

}  // namespace arbook::engine
