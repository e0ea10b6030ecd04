// UI texts drawn by the GL renderer offscreen (Mesa's llvmpipe), against
// pictures a person has looked at: a heading in each language, a right-
// aligned Arabic paragraph, a mixed line, a faded coloured label
// (golden_image.hpp compares them; ARBOOK_UPDATE_GOLDEN=1 writes them again).
#include <gtest/gtest.h>

#include <functional>

#include "platform/gl/golden_image.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_fixture.hpp"

namespace arbook {
namespace {

using engine::DecodedImage;
using engine::TextAnchor;

// The columns that hold ink (any channel above 64): first and last, or -1.
std::pair<int, int> inkColumns(const DecodedImage& image) {
    int first = -1, last = -1;
    for (int x = 0; x < image.width; ++x) {
        for (int y = 0; y < image.height; ++y) {
            const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                                    static_cast<std::size_t>(x)) *
                                   4;
            if (image.rgba[at] > 64 || image.rgba[at + 1] > 64 || image.rgba[at + 2] > 64) {
                if (first < 0) first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

struct GoldenCase {
    const char* name;
    const char* text;
    int size;
    engine::FontStyle style;
    TextAnchor anchor;
    engine::Color color;
    float groupAlpha;
    // Ink must lie within these columns and reach the last (the box's right
    // edge, for right-to-left texts anchored at their start); -1: anywhere.
    int inkFrom, inkTo;
};

const GoldenCase kCases[] = {
    {"heading_ar",
     "القلب يضخّ الدم",
     44,
     engine::FontStyle::Bold,
     TextAnchor::MiddleCenter,
     {1, 1, 1, 1},
     1,
     -1,
     -1},
    {"heading_en",
     "The heart pumps blood",
     44,
     engine::FontStyle::Bold,
     TextAnchor::MiddleCenter,
     {1, 1, 1, 1},
     1,
     -1,
     -1},
    {"heading_fr",
     "Le cœur pompe le sang",
     44,
     engine::FontStyle::Bold,
     TextAnchor::MiddleCenter,
     {1, 1, 1, 1},
     1,
     -1,
     -1},
    // Anchored at the start: an Arabic paragraph sits at the right.
    {"paragraph_ar",
     "يضخّ القلب الدم إلى جميع أنحاء الجسم عبر الشرايين، ثم يعود الدم إليه عبر الأوردة. ينبض القلب نحو سبعين "
     "مرة "
     "في الدقيقة.",
     24,
     engine::FontStyle::Normal,
     TextAnchor::UpperLeft,
     {1, 1, 1, 1},
     1,
     20,
     460},
    {"mixed_line",
     "الدرس 3 Lesson: القلب",
     32,
     engine::FontStyle::Normal,
     TextAnchor::MiddleLeft,
     {1, 1, 1, 1},
     1,
     20,
     460},
    {"faded_label",
     "Le cristallin de l'œil",
     32,
     engine::FontStyle::Normal,
     TextAnchor::MiddleCenter,
     {1, 0.8f, 0.2f, 1},
     0.5f,
     -1,
     -1},
};

TEST(TextGoldenTest, TextsDrawAsTheGoldenPictures) {
    std::string why;
    engine::GlRenderer* gl = engine::testing::sharedOffscreenRenderer(why);
    if (!gl) GTEST_SKIP() << "no offscreen GL ES 3.0 on this machine: " << why;
    for (const auto& c : kCases) {
        testing::UiFixture ui;
        ui.screen.setSize(480, 200);
        auto& canvas = ui.canvas();
        canvas.addComponent<engine::CanvasGroup>().setAlpha(c.groupAlpha);
        auto& text = ui.element("Text", canvas, {240, 100}, {440, 170}, false).addComponent<engine::Text>();
        text.setText(c.text);
        text.setFontSize(c.size);
        text.setFontStyle(c.style);
        text.setAlignment(c.anchor);
        text.setColor(c.color);
        ui.frame();
        gl->renderFrame(ui.world);
        const auto image = gl->capture();
        ASSERT_TRUE(image) << c.name;

        const auto [first, last] = inkColumns(*image);
        ASSERT_GE(first, 0) << c.name << ": nothing drawn";
        if (c.inkFrom >= 0) {
            EXPECT_GE(first, c.inkFrom) << c.name;
            EXPECT_LE(last, c.inkTo) << c.name;
            EXPECT_GE(last, c.inkTo - 6) << c.name << ": not against the right edge";
        }

        EXPECT_EQ(engine::testing::compareWithGolden(*image, std::string("text/") + c.name), "") << c.name;
    }
}

// A canvas drawn unchanged for a few frames keeps its quads; a change then
// must show exactly as the same canvas built changed draws.
struct LateChange {
    const char* name;
    std::function<void(engine::Text&, engine::Image&)> change;
};

const LateChange kLateChanges[] = {
    {"text string", [](engine::Text& text, engine::Image&) { text.setText("The heart pumps blood"); }},
    {"text colour",
     [](engine::Text& text, engine::Image&) {
         text.setColor({0.3f, 1, 0.3f, 1});
     }},
    {"fill amount", [](engine::Text&, engine::Image& bar) { bar.setFillAmount(0.9f); }},
};

TEST(TextGoldenTest, AChangeAfterUnchangedFramesIsDrawn) {
    std::string why;
    engine::GlRenderer* gl = engine::testing::sharedOffscreenRenderer(why);
    if (!gl) GTEST_SKIP() << "no offscreen GL ES 3.0 on this machine: " << why;
    auto draw = [gl](const LateChange* change, int unchangedFrames) {
        testing::UiFixture ui;
        ui.screen.setSize(320, 120);
        auto& canvas = ui.canvas();
        auto& text = ui.element("Label", canvas, {160, 80}, {300, 40}, false).addComponent<engine::Text>();
        text.setText("The heart");
        text.setFontSize(24);
        auto& bar = *ui.element("Bar", canvas, {160, 25}, {300, 20}).getComponent<engine::Image>();
        bar.setColor({1, 0.4f, 0.2f, 1});
        bar.setType(engine::ImageType::Filled);
        bar.setFillAmount(0.2f);
        if (unchangedFrames == 0 && change) change->change(text, bar);
        for (int i = 0; i < unchangedFrames; ++i) {
            ui.frame();
            gl->renderFrame(ui.world);
        }
        if (unchangedFrames > 0 && change) change->change(text, bar);
        ui.frame();
        gl->renderFrame(ui.world);
        return gl->capture();
    };
    const auto unchanged = draw(nullptr, 5);
    ASSERT_TRUE(unchanged);
    for (const LateChange& c : kLateChanges) {
        const auto late = draw(&c, 5);
        const auto built = draw(&c, 0);
        ASSERT_TRUE(late && built) << c.name;
        EXPECT_NE(late->rgba, unchanged->rgba) << c.name << ": the change is not drawn";
        EXPECT_EQ(late->rgba, built->rgba) << c.name;
    }
}

}  // namespace
}  // namespace arbook
