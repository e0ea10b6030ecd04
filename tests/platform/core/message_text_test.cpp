// How content text is quoted in messages, and which names a slip may have meant.
#include "platform/core/message_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace arbook::engine {
namespace {

TEST(MessageTextTest, QuotedTextIsCutAndMasked) {
    const std::string sixty(60, 'a');
    // Arabic letters are two bytes each: 29 of them and one more byte of 'x'
    // put the 61st byte in the middle of a letter.
    std::string arabic = "x";
    for (int i = 0; i < 31; ++i) arabic += "\xd8\xa7";
    struct Case {
        std::string text;
        std::string quoted;
    };
    const Case cases[] = {
        {"", "\"\""},
        {"speed", "\"speed\""},
        {"two words", "\"two words\""},
        {"line\nbreak\t\x1b[2J\x7f", "\"line?break??[2J?\""},
        {sixty, "\"" + sixty + "\""},
        {sixty + "b", "\"" + sixty + "...\""},
        // The cut backs off to the letter's first byte rather than split it.
        {arabic, "\"x" + arabic.substr(1, 58) + "...\""},
    };
    for (const Case& c : cases) EXPECT_EQ(inQuotes(c.text), c.quoted) << c.text;
}

TEST(MessageTextTest, SuggestsNearMissesOnly) {
    const std::vector<std::string> names = {"speed",   "spread",     "name",
                                            "objects", "loadFrames", "unloadFrames"};
    struct Case {
        const char* wrong;
        const char* suggested;
    };
    const Case cases[] = {
        {"sped", " (did you mean speed?)"},
        {"nmae", " (did you mean name?)"},  // two neighbours swapped are one slip
        {"NAME", " (did you mean name?)"},  // case aside
        {"object", " (did you mean objects?)"},
        {"loadFrame", " (did you mean loadFrames or unloadFrames?)"},  // nearest first
        {"name", ""},                                                  // not wrong at all
        {"fly", ""},
        {"", ""},
        {"completely different", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(suggestion(c.wrong, names), c.suggested) << c.wrong;
}

TEST(MessageTextTest, NamesAtMostThreeAndEachOnce) {
    // Type names can repeat (one simple name in two namespaces).
    EXPECT_EQ(suggestion("tpp", {"tap", "top", "tap"}), " (did you mean tap or top?)");
    EXPECT_EQ(suggestion("tpp", {"tap", "tab", "top", "tip", "tup"}), " (did you mean tap, top or tip?)");
}

}  // namespace
}  // namespace arbook::engine
