// Reading the small line formats: numbered lines, trimmed content lines,
// whole-text numbers and "key = value".
#include "platform/core/text_lines.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace arbook::engine::text_lines {
namespace {

// Owns a copy of the line's text, so whole lists of lines can be compared by value.
struct Read {
    int number;
    std::string text;
    bool ended;
    bool operator==(const Read&) const = default;
};

// Drains the reader until next() returns false, so a test sees the complete sequence including
// where it stops.
std::vector<Read> allLines(std::string_view text) {
    std::vector<Read> out;
    Lines lines(text);
    for (Line line; lines.next(line);) out.push_back({line.number, std::string(line.text), line.ended});
    return out;
}

// A newline ends a line but does not open another one: "a\nb\n" is two lines, and empty text is
// none. Only a last line without its newline, such as the "b" of the third case, reports ended as
// false.
TEST(TextLinesTest, LinesAreNumberedAndKnowWhetherTheyEnded) {
    EXPECT_EQ(allLines(""), std::vector<Read>{});
    EXPECT_EQ(allLines("\n"), (std::vector<Read>{{1, "", true}}));
    EXPECT_EQ(allLines("a\nb\n"), (std::vector<Read>{{1, "a", true}, {2, "b", true}}));
    EXPECT_EQ(allLines("a\n\nb"), (std::vector<Read>{{1, "a", true}, {2, "", true}, {3, "b", false}}));
    // Lines keep their carriage returns; content lines trim them.
    EXPECT_EQ(allLines("a\r\n"), (std::vector<Read>{{1, "a\r", true}}));
}

TEST(TextLinesTest, ContentLinesSkipBlanksAndCommentsButKeepTheirNumbers) {
    ContentLines lines("# a cube\r\n\n   \t\n  width = 4 \r\n#\nheight=2");
    Line line;
    ASSERT_TRUE(lines.next(line));
    EXPECT_EQ(line.number, 4);
    EXPECT_EQ(line.text, "width = 4");
    EXPECT_EQ(at(line), "line 4: ");
    ASSERT_TRUE(lines.next(line));
    EXPECT_EQ(line.number, 6);
    EXPECT_EQ(line.text, "height=2");
    EXPECT_FALSE(lines.next(line));
}

TEST(TextLinesTest, NumbersMustBeTheWholeText) {
    EXPECT_EQ(number<int>("42"), 42);
    EXPECT_EQ(number<int>("-7"), -7);
    // Spaces, a plus sign and leftover characters after the digits are all refused, and
    // 99999999999 does not fit a 32-bit int.
    for (const char* bad : {"", " 1", "1 ", "+1", "1.5", "0x10", "1e3", "99999999999", "seven"})
        EXPECT_FALSE(number<int>(bad)) << bad;
    EXPECT_EQ(number<double>("1e3"), 1000.0);
    EXPECT_EQ(number<float>("0.75"), 0.75f);
    EXPECT_FALSE(number<double>("1e999")) << "out of range";
    // What to_chars writes for infinities reads back; only finiteNumber refuses it.
    EXPECT_EQ(number<float>("inf"), std::numeric_limits<float>::infinity());
    // NaN compares unequal even to itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(*number<double>("nan")));
    for (const char* notFinite : {"inf", "-inf", "nan"})
        EXPECT_FALSE(finiteNumber<double>(notFinite)) << notFinite;
    EXPECT_EQ(finiteNumber<int>("3"), 3);
}

// The plus goes only when something other than another sign follows it, so "+-2" and a lone "+"
// come back unchanged.
TEST(TextLinesTest, OneLeadingPlusIsDropped) {
    EXPECT_EQ(withoutPlus("+2"), "2");
    EXPECT_EQ(withoutPlus("+-2"), "+-2");
    EXPECT_EQ(withoutPlus("++2"), "++2");
    EXPECT_EQ(withoutPlus("+"), "+");
    EXPECT_EQ(withoutPlus("-2"), "-2");
}

TEST(TextLinesTest, AssignmentsSplitAtTheFirstEquals) {
    const auto a = assignment(" frameRate =  30 ");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->key, "frameRate");
    EXPECT_EQ(a->value, "30");
    const auto b = assignment("label = a = b");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->key, "label");
    EXPECT_EQ(b->value, "a = b");
    const auto c = assignment("= 5");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->key, "");
    // Without an equals sign there is no result at all, whereas "= 5" above gives one with an
    // empty key.
    EXPECT_FALSE(assignment("width 5"));
    EXPECT_EQ(words(" a \tb  c\r"), (std::vector<std::string_view>{"a", "b", "c"}));
}

}  // namespace
}  // namespace arbook::engine::text_lines
