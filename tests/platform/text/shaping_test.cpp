// Arabic joins and ligates, mixed lines come out in reading order, and every
// run matches what HarfBuzz's own hb-shape makes of it with the same font.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "platform/text/font_set.hpp"
#include "platform/text/text_fixture.hpp"
#include "platform/text/utf8.hpp"

namespace arbook {
namespace {

using engine::TextDirection;

struct ShapingCase {
    const char* text;
    TextDirection direction;
    // The line's glyphs left to right, as hb-shape names them.
    std::vector<std::string> glyphs;
};

// Noto Sans Arabic names its glyphs by the presentation form they draw:
// FExx initial (FEB3 seen, FEDB kaf), medial (FE98 teh), final (FE90 beh);
// 06xx is the isolated letter.
const ShapingCase kCases[] = {
    // Kaf, teh, beh: initial, medial, final, not the isolated 0643 062A 0628.
    {"كتب", TextDirection::Auto, {"uniFE90", "uniFE98", "uniFEDB"}},
    // Lam-alef is one glyph, alone and inside a word (its final form FEFC).
    {"لا", TextDirection::Auto, {"uniFEFB"}},
    {"سلام", TextDirection::Auto, {"uni0645", "uniFEFC", "uniFEB3"}},
    // A number and an English word in an Arabic line read right to left by
    // word, left to right inside each: "Lesson 3" at the left.
    {"الدرس 3 Lesson",
     TextDirection::Auto,
     {"L", "e", "s", "s", "o", "n", "space", "three", "space", "uni0633", "uni0631", "uniFEAA", "uniFEDF",
      "uni0627"}},
    // Forced right to left, an English line with an Arabic word puts that
    // word first, at the right, and "Lesson 3" after it, at the left.
    {"Lesson 3 الدرس",
     TextDirection::RightToLeft,
     {"uni0633", "uni0631", "uniFEAA", "uniFEDF", "uni0627", "space", "L", "e", "s", "s", "o", "n", "space",
      "three"}},
    // A number after Arabic letters belongs to them even in a left-to-right line.
    {"الدرس 3",
     TextDirection::LeftToRight,
     {"three", "space", "uni0633", "uni0631", "uniFEAA", "uniFEDF", "uni0627"}},
    {"الدرس 12",
     TextDirection::Auto,
     {"one", "two", "space", "uni0633", "uni0631", "uniFEAA", "uniFEDF", "uni0627"}},
    // Brackets mirror in a right-to-left line.
    {"(كتب)", TextDirection::Auto, {"parenleft", "uniFE90", "uniFE98", "uniFEDB", "parenright"}},
    {"Leçon 3", TextDirection::Auto, {"L", "e", "ccedilla", "o", "n", "space", "three"}},
    {"Une leçon: القلب",
     TextDirection::Auto,
     {"U", "n", "e", "space", "l", "e", "ccedilla", "o", "n", "colon", "space", "uniFE90", "uniFEE0",
      "uniFED8", "uniFEDF", "uni0627"}},
};

engine::TextLayout layOutOneLine(const engine::ShapedText& shaped) {
    engine::TextLayoutStyle style;
    style.wrap = false;
    style.alignByDirection = false;
    return engine::layoutText(shaped, style, {10000, 1000});
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& name : names) out += name + " ";
    return out;
}

TEST(ShapingTest, GlyphsComeInTheirJoinedFormsAndInReadingOrder) {
    for (const auto& c : kCases) {
        const auto layout = layOutOneLine(testing::shape(c.text, c.direction));
        ASSERT_EQ(layout.lines.size(), 1u) << c.text;
        EXPECT_EQ(joined(testing::glyphNames(layout, 0)), joined(c.glyphs)) << c.text;
    }
}

TEST(ShapingTest, MarksSitOnTheirLetters) {
    // Beh with fatha above and kasra below.
    for (const char* text : {"بَ", "بِ", "كَتَبَ"}) {
        const auto shaped = testing::shape(text);
        const auto layout = layOutOneLine(shaped);
        const auto names = testing::glyphNames(layout, 0);
        for (std::size_t i = 0; i < layout.glyphs.size(); ++i) {
            if (names[i] != "uni064E" && names[i] != "uni0650") continue;
            // The mark's letter is the glyph of its cluster; the mark lies within
            // that letter's advance, not after it.
            const auto& mark = layout.glyphs[i];
            bool onLetter = false;
            for (const auto& run : shaped.paragraphs[0].runs) {
                float pen = 0.0f;
                for (const auto& g : run.glyphs) {
                    if (g.cluster == mark.cluster && g.advance > 0.0f) {
                        const float left = pen * layout.size, right = (pen + g.advance) * layout.size;
                        onLetter = mark.x >= left - 0.5f && mark.x <= right + 0.5f;
                    }
                    pen += g.advance;
                }
            }
            EXPECT_TRUE(onLetter) << text << " mark " << i << " at " << mark.x;
        }
    }
}

// hb-shape's text output: name=cluster@x,y+advance, joined by '|'.
std::string hbShape(const engine::Font& font, const std::string& before, const std::string& run,
                    const std::string& after, bool rightToLeft, bool arabic) {
    auto quote = [](const std::string& s) {
        std::string out = "'";
        for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return out + "'";
    };
    const std::string command =
        "hb-shape --no-clusters --direction=" + std::string(rightToLeft ? "rtl" : "ltr") +
        " --script=" + (arabic ? "arab" : "latn") + " --language=" + (arabic ? "ar" : "en") +
        " --text-before=" + quote(before) + " --text-after=" + quote(after) + " " + quote(font.path()) + " " +
        quote(run) + " 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

TEST(ShapingTest, EveryRunMatchesHbShapeWithTheSameFont) {
    if (std::system("hb-shape --version >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "hb-shape (Debian libharfbuzz-bin) is not installed";
    }
    for (const auto& c : kCases) {
        const auto shaped = testing::shape(c.text, c.direction);
        for (const auto& paragraph : shaped.paragraphs) {
            const std::u32string_view all(shaped.codePoints);
            for (const auto& run : paragraph.runs) {
                const auto& font = testing::testFonts().font(run.font);
                std::ostringstream ours;
                ours << "[";
                for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
                    const auto& g = run.glyphs[i];
                    const int upem = font.unitsPerEm();
                    ours << (i ? "|" : "") << font.glyphName(g.glyph);
                    const long dx = std::lround(g.xOffset * upem), dy = std::lround(g.yOffset * upem);
                    if (dx || dy) ours << "@" << dx << "," << dy;
                    ours << "+" << std::lround(g.advance * upem);
                }
                ours << "]";
                const bool arabic = font.family().find("Arabic") != std::string::npos;
                const std::string expected = hbShape(
                    font, engine::encodeUtf8(all.substr(paragraph.start, run.start - paragraph.start)),
                    engine::encodeUtf8(all.substr(run.start, run.end - run.start)),
                    engine::encodeUtf8(all.substr(run.end, paragraph.end - run.end)), run.level % 2 == 1,
                    arabic);
                EXPECT_EQ(ours.str(), expected) << c.text << " run " << run.start << ".." << run.end;
            }
        }
    }
}

}  // namespace
}  // namespace arbook
