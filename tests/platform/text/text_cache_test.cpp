// UI texts through the cache: laid out once until something that matters
// changes, clipped or overflowing as asked, and bad input reported once with
// the rest still drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/core/log.hpp"
#include "platform/render/png_image.hpp"
#include "platform/text/text_cache.hpp"
#include "platform/text/text_fixture.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_fixture.hpp"

namespace arbook {
namespace {

using engine::Text;
using engine::TextCache;

// gtest builds a new fixture for each test, so the cache starts with no drawings of an earlier
// test, while the fonts from testFonts() are one static set shared by the whole run.
class TextCacheTest : public ::testing::Test {
protected:
    // The name is more than a label: the bad-input test expects to find it in the warning about
    // this text.
    Text& text(const std::string& name, const std::string& words, engine::Vector2 size = {300, 100}) {
        auto& object = ui.element(name, canvas, {200, 200}, size, false);
        auto& t = object.addComponent<Text>();
        t.setText(words);
        t.setFontSize(24);
        return t;
    }

    // Draws a drawing's quads black on white, for a person to look at when
    // ARBOOK_TEXT_LOOK names a folder.
    void look(const std::string& file, const std::vector<const Text*>& texts) {
        // Without the variable getenv gives null and nothing is drawn or written, so ordinary runs
        // leave no pictures behind.
        const char* folder = std::getenv("ARBOOK_TEXT_LOOK");
        if (!folder) return;
        engine::DecodedImage image{400, 400, std::vector<std::uint8_t>(400 * 400 * 4, 255)};
        const auto& atlas = cache.atlas();
        for (const Text* t : texts) {
            const auto& d = cache.drawing(*t);
            for (const auto& q : d.quads) {
                for (int y = static_cast<int>(q.y0); y < static_cast<int>(q.y1); ++y) {
                    for (int x = static_cast<int>(q.x0); x < static_cast<int>(q.x1); ++x) {
                        // Quads count from the drawing's top-left corner with y going down, while
                        // top is measured up from the bottom of a 400-pixel screen. With top at
                        // 250, quad row 0 lands on image row 150.
                        const int sx = static_cast<int>(d.left) + x, sy = 400 - static_cast<int>(d.top) + y;
                        // Overflowing text may reach past the picture, and an unchecked index
                        // would write outside the pixel buffer.
                        if (sx < 0 || sy < 0 || sx >= 400 || sy >= 400) continue;
                        // One atlas pixel goes to one picture pixel, with no scaling: x and u
                        // advance together from the quad's left edge.
                        const int u = static_cast<int>(q.u0) + (x - static_cast<int>(q.x0));
                        const int v = static_cast<int>(q.v0) + (y - static_cast<int>(q.y0));
                        const auto coverage = atlas.pixels()[static_cast<std::size_t>(v * atlas.width() + u)];
                        for (int ch = 0; ch < 3; ++ch) {
                            auto& p = image.rgba[static_cast<std::size_t>((sy * 400 + sx) * 4 + ch)];
                            // Coverage takes away from what is already there, so overlapping
                            // glyphs only get darker: coverage 128 turns 255 into 127, and a
                            // second such layer turns that into 63. Alpha stays at 255.
                            p = static_cast<std::uint8_t>(p * (255 - coverage) / 255);
                        }
                    }
                }
            }
        }
        std::vector<std::uint8_t> png;
        std::string error;
        engine::encodePng(image, png, error);
        std::ofstream(std::string(folder) + "/" + file, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }

    testing::UiFixture ui;
    // Taken from ui, so it must stay declared after it: members are built in the order they are
    // declared.
    engine::GameObject& canvas = ui.canvas();
    TextCache cache{testing::testFonts()};
};

TEST_F(TextCacheTest, LaysOutAgainOnlyWhenStringSizeOrRectangleChange) {
    Text& t = text("Label", "The heart pumps blood");
    auto& rect = *t.rectTransform();
    // The steps run in order on one text and their changes add up, so each expectation is relative
    // to the state the step before it left.
    const struct {
        const char* change;
        std::function<void()> apply;
        bool relayout;
    } steps[] = {
        {"first draw", [] {}, true},
        {"nothing", [] {}, false},
        {"colour",
         [&] {
             t.setColor({1, 0, 0, 0.5f});
         },
         false},
        {"position",
         [&] {
             testing::UiFixture::placeCentre(rect, {250, 120});
         },
         false},
        {"same string", [&] { t.setText("The heart pumps blood"); }, false},
        {"string", [&] { t.setText("القلب يضخ الدم"); }, true},
        {"size", [&] { t.setFontSize(30); }, true},
        {"rectangle",
         [&] {
             rect.setSizeDelta({200, 100});
         },
         true},
        {"alignment", [&] { t.setAlignment(engine::TextAnchor::MiddleCenter); }, true},
    };
    for (const auto& step : steps) {
        step.apply();
        // Read after the change is applied, so the difference counts only the layouts that
        // drawing() itself makes.
        const auto before = cache.layoutCount();
        const auto& drawing = cache.drawing(t);
        EXPECT_EQ(cache.layoutCount() - before, step.relayout ? 1u : 0u) << step.change;
        EXPECT_FALSE(drawing.quads.empty()) << step.change;
        // The position step makes no new layout, yet its drawing must report the new left edge: a
        // reused layout still has to follow its rectangle.
        EXPECT_EQ(drawing.left, rect.screenRect().x) << step.change;
    }
}

// The box is too small for either string at size 24, so the same words must cross its edges with
// Overflow and stay within them with Clip.
TEST_F(TextCacheTest, ClipKeepsGlyphsInsideTheRectangleAndOverflowDoesNot) {
    const engine::Vector2 box{120, 40};
    for (const char* words : {"one two three four five six", "واحد اثنان ثلاثة أربعة خمسة"}) {
        Text& t = text("Box", words, box);
        for (auto overflow : {engine::TextOverflow::Clip, engine::TextOverflow::Overflow}) {
            t.setOverflow(overflow);
            const auto& quads = cache.drawing(t).quads;
            bool outside = false;
            for (const auto& q : quads) {
                outside = outside || q.x0 < 0 || q.y0 < 0 || q.x1 > box.x || q.y1 > box.y;
                // Cutting a quad also moves its atlas coordinates; these two checks catch a cut
                // that goes past the opposite side and turns the quad inside out.
                EXPECT_LE(q.u0, q.u1);
                EXPECT_LE(q.v0, q.v1);
            }
            // Checked both ways: if the overflowing text did not leave the box, the clipped case
            // would prove nothing.
            EXPECT_EQ(outside, overflow == engine::TextOverflow::Overflow) << words;
            EXPECT_FALSE(quads.empty()) << words;
        }
        look(std::string("clip_") + (words[0] == 'o' ? "latin" : "arabic") + ".png", {&t});
        t.gameObject().setActive(false);
    }
}

TEST_F(TextCacheTest, BadInputGivesOneMessageAndTheRestIsDrawn) {
    engine::LogCapture log;
    Text& good = text("Good", "Still drawn");
    // In BrokenUtf8 bytes 0 and 1 are "ab", so the first bad one is byte 2. The two bad sequences
    // are FF, which UTF-8 never uses, and C3, which needs a continuation byte but is followed by
    // "(". In Huge, 1 << 20 gives the 1048576 of the message.
    const struct {
        const char* name;
        std::function<void(Text&)> make;
        const char* message;  // empty: none
        bool drawn;
    } cases[] = {
        {"BrokenUtf8", [](Text& t) { t.setText("ab\xFF\xC3(cd"); },
         "invalid UTF-8 at byte 2 (2 bad sequences", true},
        {"MissingFont", [](Text& t) { t.setFont("No Such Family"); },
         "font \"No Such Family\" is not on this machine", true},
        {"Huge", [](Text& t) { t.setText(std::string(1 << 20, 'a')); },
         "text of 1048576 characters is too long", true},
        {"ZeroSize", [](Text& t) { t.setFontSize(0); }, "font size 0 cannot be drawn", false},
        {"NegativeSize", [](Text& t) { t.setFontSize(-5); }, "font size -5 cannot be drawn", false},
        {"NoRoom",
         [](Text& t) {
             t.rectTransform()->setSizeDelta({0, 0});
         },
         "", true},
        {"NoRoomClipped",
         [](Text& t) {
             t.rectTransform()->setSizeDelta({-10, 0});
             // The same lack of room gives opposite results: the case above leaves the overflow
             // mode alone and is still drawn, while clipping to an empty rectangle leaves no
             // quads, and neither is worth a warning.
             t.setOverflow(engine::TextOverflow::Clip);
         },
         "", false},
    };
    for (const auto& c : cases) {
        // Drops the warnings of the case before, so the count below belongs to this text alone.
        log.clear();
        Text& t = text(c.name, "Heart القلب");
        c.make(t);
        // Three draws of unchanged bad input must leave a single warning, and the good text is
        // drawn each time to show that it is not affected.
        for (int frame = 0; frame < 3; ++frame) {
            EXPECT_EQ(cache.drawing(t).quads.empty(), !c.drawn) << c.name;
            EXPECT_FALSE(cache.drawing(good).quads.empty()) << c.name;
        }
        const auto warnings = log.texts();
        if (*c.message) {
            // ASSERT ends the test here, so warnings[0] is not read from an empty list.
            ASSERT_EQ(warnings.size(), 1u) << c.name;
            EXPECT_NE(warnings[0].find(c.message), std::string::npos) << warnings[0];
            EXPECT_NE(warnings[0].find(c.name), std::string::npos) << warnings[0];
        } else {
            EXPECT_TRUE(warnings.empty()) << c.name << ": " << (warnings.empty() ? "" : warnings[0]);
        }
    }
}

TEST_F(TextCacheTest, CharactersOfEveryScriptFindAFont) {
    // Greek and Cyrillic come from Noto Sans, Arabic from Noto Sans Arabic,
    // and no glyph is the missing-glyph box.
    Text& t = text("Mixed", "Ωμέγα Привет Heart قلب 123", {400, 100});
    const auto& layout = cache.drawing(t).layout;
    // Glyph 0 is the font's missing-glyph box; the cluster in the message tells which part of the
    // string found no font.
    for (const auto& g : layout.glyphs) EXPECT_NE(g.glyph, 0u) << g.cluster;
    look("mixed.png", {&t});
}

}  // namespace
}  // namespace arbook
