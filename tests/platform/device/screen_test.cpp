/*
 * Checks the simulated screen: its starting shape, how orientation and size act on each other, and
 * the scope that makes it current. Setting an orientation swaps width and height when the shape
 * has to change, while setting a size leaves the orientation as it was.
 */
#include "platform/device/screen.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace arbook::engine {
namespace {

TEST(Screen, StartsAsAPortraitPhone) {
    Screen screen;
    EXPECT_EQ(screen.width(), 1080);
    EXPECT_EQ(screen.height(), 1920);
    EXPECT_GT(screen.dpi(), 0.0f);
    EXPECT_EQ(screen.orientation(), ScreenOrientation::Portrait);
    EXPECT_TRUE(screen.autorotateToPortrait());
    EXPECT_TRUE(screen.autorotateToLandscapeRight());
}

TEST(Screen, OrientationKeepsTheShapeInStep) {
    struct Step {
        ScreenOrientation orientation;
        int width, height;
    };
    const Step steps[] = {
        {ScreenOrientation::LandscapeLeft, 1920, 1080},  {ScreenOrientation::LandscapeRight, 1920, 1080},
        {ScreenOrientation::AutoRotation, 1920, 1080},   {ScreenOrientation::PortraitUpsideDown, 1080, 1920},
        {ScreenOrientation::Portrait, 1080, 1920},       {ScreenOrientation::AutoRotation, 1080, 1920},
        {ScreenOrientation::LandscapeRight, 1920, 1080}, {ScreenOrientation::Portrait, 1080, 1920},
    };
    // One screen goes through all the steps, so AutoRotation is met in both shapes: it keeps
    // 1920x1080 after LandscapeRight and 1080x1920 after Portrait.
    Screen screen;
    for (const auto& step : steps) {
        screen.setOrientation(step.orientation);
        EXPECT_EQ(screen.orientation(), step.orientation);
        EXPECT_EQ(screen.width(), step.width);
        EXPECT_EQ(screen.height(), step.height);
    }
}

TEST(Screen, SizeMustBePositive) {
    Screen screen;
    screen.setSize(800, 600);
    EXPECT_EQ(screen.width(), 800);
    EXPECT_EQ(screen.height(), 600);
    // 800x600 is wider than it is high, yet the orientation stays what it was.
    EXPECT_EQ(screen.orientation(), ScreenOrientation::Portrait);
    EXPECT_THROW(screen.setSize(0, 600), std::invalid_argument);
    EXPECT_THROW(screen.setSize(800, -1), std::invalid_argument);
    // Had the refused setSize(0, 600) stored its width before throwing, this would read 0.
    EXPECT_EQ(screen.width(), 800);
}

TEST(Screen, ScopeMakesItCurrent) {
    Screen screen;
    {
        ScreenScope scope(screen);
        EXPECT_EQ(Screen::current(), &screen);
    }
    EXPECT_EQ(Screen::current(), nullptr);
}

}  // namespace
}  // namespace arbook::engine
