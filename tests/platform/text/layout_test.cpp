// Lines break at spaces and never inside a joined Arabic word, sit where the
// anchor says (mirrored for right-to-left paragraphs), and best fit picks the
// largest size that fits.
#include <gtest/gtest.h>

#include "platform/text/text_fixture.hpp"

namespace arbook {
namespace {

using engine::TextAnchor;
using engine::TextLayoutStyle;

constexpr float kSize = 20.0f;

// The width of a string on one line at kSize.
float measure(const std::string& text) {
    TextLayoutStyle style;
    style.size = kSize;
    style.wrap = false;
    return engine::layoutText(testing::shape(text), style, {100000, 1000}).lines.at(0).width;
}

TEST(TextLayoutTest, WrapsAtSpacesAndKeepsJoinedWordsWhole) {
    const struct {
        const char* text;
        // The box is as wide as this string plus half a pixel.
        const char* widthOf;
        std::vector<std::string> lines;
        bool fits;
    } cases[] = {
        {"one two three four", "one two three", {"one two three", "four"}, true},
        // Latin words wider than the line break between letters.
        {"one two three four", "one", {"one", "two", "thr", "ee", "fou", "r"}, true},
        {"الماء يغلي عند مئة درجة", "الماء يغلي عند", {"الماء يغلي عند", "مئة درجة"}, true},
        // One word a line; "درجة" is wider than "الماء" and overflows.
        {"الماء يغلي عند مئة درجة", "الماء", {"الماء", "يغلي", "عند", "مئة", "درجة"}, false},
        // An Arabic word wider than the line overflows it whole.
        {"الكهرباء تضيء", "ال", {"الكهرباء", "تضيء"}, false},
        // A Latin word that wide breaks between letters.
        {"electricity", "electr", {"electr", "icity"}, true},
        {"Heart\nالقلب", "Heart القلب", {"Heart", "القلب"}, true},
        {"Lesson 3 الدرس الثالث", "Lesson 3 الدرس", {"Lesson 3 الدرس", "الثالث"}, true},
        {"  indented", "  indented", {"  indented"}, true},
        {"", "x", {""}, true},
    };
    for (const auto& c : cases) {
        const auto shaped = testing::shape(c.text);
        TextLayoutStyle style;
        style.size = kSize;
        const auto layout = engine::layoutText(shaped, style, {measure(c.widthOf) + 0.5f, 1000});
        EXPECT_EQ(testing::lineTexts(shaped, layout), c.lines) << c.text << " in " << c.widthOf;
        EXPECT_EQ(layout.fits, c.fits) << c.text << " in " << c.widthOf;
    }
}

TEST(TextLayoutTest, AnchorsPlaceLinesAndMirrorForRightToLeft) {
    const float boxWidth = 400.0f, boxHeight = 200.0f;
    const struct {
        const char* text;
        TextAnchor anchor;
        bool byDirection;
        float fraction;  // of the free width left of the line
    } cases[] = {
        {"Hello", TextAnchor::UpperLeft, true, 0.0f},
        {"Hello", TextAnchor::MiddleCenter, true, 0.5f},
        {"Hello", TextAnchor::LowerRight, true, 1.0f},
        {"مرحبا", TextAnchor::UpperLeft, true, 1.0f},
        {"مرحبا", TextAnchor::UpperCenter, true, 0.5f},
        {"مرحبا", TextAnchor::UpperRight, true, 0.0f},
        {"مرحبا", TextAnchor::UpperLeft, false, 0.0f},
        {"مرحبا", TextAnchor::LowerRight, false, 1.0f},
        // The paragraph's first strong letter decides, not the majority.
        {"القلب heart and lungs", TextAnchor::MiddleLeft, true, 1.0f},
        {"3 heart القلب", TextAnchor::MiddleLeft, true, 0.0f},
    };
    for (const auto& c : cases) {
        const auto shaped = testing::shape(c.text);
        TextLayoutStyle style;
        style.size = kSize;
        style.anchor = c.anchor;
        style.alignByDirection = c.byDirection;
        const auto layout = engine::layoutText(shaped, style, {boxWidth, boxHeight});
        ASSERT_EQ(layout.lines.size(), 1u) << c.text;
        const auto& line = layout.lines[0];
        EXPECT_NEAR(line.x, (boxWidth - line.width) * c.fraction, 0.01f) << c.text;
        // Glyphs start at the line's left edge.
        EXPECT_NEAR(layout.glyphs[line.firstGlyph].x, line.x, 2.0f) << c.text;
        const float ascent = shaped.ascender * kSize, descent = shaped.descender * kSize;
        const float vertical = engine::verticalFractionFromTop(c.anchor);
        EXPECT_NEAR(line.baseline, (boxHeight - ascent - descent) * vertical + ascent, 0.51f) << c.text;
    }
}

TEST(TextLayoutTest, LinesStackByLineHeightTimesSpacing) {
    const auto shaped = testing::shape("a\nb\nc");
    for (float spacing : {1.0f, 1.5f, 0.8f}) {
        TextLayoutStyle style;
        style.size = kSize;
        style.lineSpacing = spacing;
        const auto layout = engine::layoutText(shaped, style, {400, 400});
        ASSERT_EQ(layout.lines.size(), 3u);
        const float step = shaped.lineHeight * kSize * spacing;
        EXPECT_NEAR(layout.lines[2].baseline - layout.lines[0].baseline, 2 * step, 1.01f) << spacing;
    }
}

TEST(TextLayoutTest, BestFitTakesTheLargestSizeThatFits) {
    const auto shaped = testing::shape("الماء يغلي عند مئة درجة");
    TextLayoutStyle style;
    style.bestFit = true;
    style.minSize = 8;
    style.maxSize = 60;
    const struct {
        float width, height;
        float size;  // expected; 0 for "between min and max, fitting"
    } cases[] = {{2000, 400, 60}, {300, 60, 0}, {120, 200, 0}, {5, 5, 8}};
    for (const auto& c : cases) {
        const auto layout = engine::layoutText(shaped, style, {c.width, c.height});
        if (c.size > 0) {
            EXPECT_EQ(layout.size, c.size) << c.width << "x" << c.height;
            continue;
        }
        EXPECT_TRUE(layout.fits) << c.width << "x" << c.height;
        EXPECT_GT(layout.size, style.minSize);
        EXPECT_LT(layout.size, style.maxSize);
        TextLayoutStyle bigger = style;
        bigger.bestFit = false;
        bigger.size = layout.size + 1;
        EXPECT_FALSE(engine::layoutText(shaped, bigger, {c.width, c.height}).fits)
            << c.width << "x" << c.height;
    }
}

}  // namespace
}  // namespace arbook
