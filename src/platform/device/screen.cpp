/*
 * Keeps the screen's pixel size in step with its orientation, and pairs the orientations with
 * their text names through ARBOOK_ENUM.
 */
#include "platform/device/screen.hpp"

#include <stdexcept>
#include <string>
#include <utility>

#include "platform/core/reflection.hpp"

namespace arbook::engine {
Screen* Screen::current() { return CurrentScope<Screen>::find(); }

void Screen::setSize(int width, int height) {
    // Checked before either field is written, so a rejected size leaves the old one whole.
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("Screen size " + std::to_string(width) + " x " + std::to_string(height) +
                                    " is not positive.");
    width_ = width;
    height_ = height;
}

void Screen::setOrientation(ScreenOrientation orientation) {
    orientation_ = orientation;
    bool landscape =
        orientation == ScreenOrientation::LandscapeLeft || orientation == ScreenOrientation::LandscapeRight;
    bool portrait =
        orientation == ScreenOrientation::Portrait || orientation == ScreenOrientation::PortraitUpsideDown;
    // LandscapeLeft turns 1080 x 1920 into 1920 x 1080, and LandscapeRight after that swaps
    // nothing. The strict comparisons leave a square screen alone.
    if ((landscape && height_ > width_) || (portrait && width_ > height_)) std::swap(width_, height_);
}

}  // namespace arbook::engine

ARBOOK_ENUM(arbook::engine::ScreenOrientation, "ScreenOrientation",
            {{"Portrait", arbook::engine::ScreenOrientation::Portrait},
             {"PortraitUpsideDown", arbook::engine::ScreenOrientation::PortraitUpsideDown},
             {"LandscapeLeft", arbook::engine::ScreenOrientation::LandscapeLeft},
             {"LandscapeRight", arbook::engine::ScreenOrientation::LandscapeRight},
             {"AutoRotation", arbook::engine::ScreenOrientation::AutoRotation}});
