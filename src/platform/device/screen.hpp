#pragma once
// The display the app draws to, in pixels. The world owns one instance and
// makes it current with a ScreenScope; behaviours reach it through
// Screen::current().
//
// Orientation keeps the screen's shape in step: choosing a landscape
// orientation while the screen is taller than wide swaps width and height, and
// choosing a portrait one while it is wider than tall swaps them back.
// AutoRotation keeps the current shape; which way the device is actually held
// comes from the input state's deviceOrientation.
#include "platform/core/current.hpp"

namespace arbook::engine {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

class Screen {
public:
    Screen() = default;
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // The instance made current by the innermost live ScreenScope, or null.
    static Screen* current();

    int width() const { return width_; }
    int height() const { return height_; }
    // Throws std::invalid_argument unless both are positive. Leaves the
    // orientation as it is.
    void setSize(int width, int height);

    // Pixels per inch; a 5.5-inch 1080 x 1920 phone unless told otherwise.
    float dpi() const { return dpi_; }
    void setDpi(float dpi) { dpi_ = dpi; }

    ScreenOrientation orientation() const { return orientation_; }
    void setOrientation(ScreenOrientation orientation);

    // Which orientations AutoRotation may turn to; all allowed by default.
    bool autorotateToPortrait() const { return autorotateToPortrait_; }
    bool autorotateToPortraitUpsideDown() const { return autorotateToPortraitUpsideDown_; }
    bool autorotateToLandscapeLeft() const { return autorotateToLandscapeLeft_; }
    bool autorotateToLandscapeRight() const { return autorotateToLandscapeRight_; }
    void setAutorotateToPortrait(bool allowed) { autorotateToPortrait_ = allowed; }
    void setAutorotateToPortraitUpsideDown(bool allowed) { autorotateToPortraitUpsideDown_ = allowed; }
    void setAutorotateToLandscapeLeft(bool allowed) { autorotateToLandscapeLeft_ = allowed; }
    void setAutorotateToLandscapeRight(bool allowed) { autorotateToLandscapeRight_ = allowed; }

private:
    int width_ = 1080;
    int height_ = 1920;
    float dpi_ = 401.0f;
    ScreenOrientation orientation_ = ScreenOrientation::Portrait;
    bool autorotateToPortrait_ = true;
    bool autorotateToPortraitUpsideDown_ = true;
    bool autorotateToLandscapeLeft_ = true;
    bool autorotateToLandscapeRight_ = true;
};

// Makes a Screen current for its lifetime and restores the previous one.
using ScreenScope = CurrentScope<Screen>;

}  // namespace arbook::engine
