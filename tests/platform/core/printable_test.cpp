// What a person sees of names, paths and values from content: one line with
// its controls as escapes, cut when long, and log lines made the same way.
#include "platform/core/printable.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/core/call_boundary.hpp"
#include "platform/core/log.hpp"

namespace arbook::engine {
namespace {

TEST(PrintableTest, ControlsBidiAndBrokenBytesBecomeEscapes) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"Lungs", "Lungs"},
        {"images/page 1.png", "images/page 1.png"},
        {"\xd8\xa7\xd9\x84\xd8\xb1\xd8\xa6\xd8\xa9",
         "\xd8\xa7\xd9\x84\xd8\xb1\xd8\xa6\xd8\xa9"},  // Arabic stays
        {"a\nsummary: 99 passed", "a\\nsummary: 99 passed"},
        {"x\r\ty", "x\\r\\ty"},
        {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"del\x7f", "del\\x7f"},
        {"c1\xc2\x85", "c1\\u0085"},
        {"gnp.\xe2\x80\xae"
         "exe",
         "gnp.\\u202eexe"},
        {"\xe2\x81\xa6iso\xe2\x81\xa9 \xe2\x80\x8f", "\\u2066iso\\u2069 \\u200f"},
        {"line\xe2\x80\xa8sep", "line\\u2028sep"},
        {"bad\xff\xc3", "bad\\xff\\xc3"},
        {"\xc0\xaf overlong", "\\xc0\\xaf overlong"},
        {"\xed\xa0\x80 surrogate", "\\xed\\xa0\\x80 surrogate"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printable(c.text), c.shown) << c.shown;
        EXPECT_EQ(printable(printable(c.text)), c.shown) << "twice changes nothing: " << c.shown;
    }
}

TEST(PrintableTest, LongTextIsCutByCodePoints) {
    EXPECT_EQ(printable(std::string(500, 'a'), 10), "aaaaaaaaaa...");
    EXPECT_EQ(printable(std::string(200, 'a')), std::string(200, 'a'));
    EXPECT_EQ(printable(std::string(201, 'a')), std::string(200, 'a') + "...");
    EXPECT_EQ(printable("\xd8\xa7\xd8\xa7\xd8\xa7", 2), "\xd8\xa7\xd8\xa7...");
    EXPECT_EQ(printableLine(std::string(5000, 'b')).size(), 5000u);
}

// A forged line inside an object's name cannot add a line to the log, nor
// reach the terminal as a control code.
TEST(PrintableTest, LogLinesAndCallFailuresStayOneLine) {
    LogCapture log;
    Log::info("shown\nsummary: 3 frames\n  expectations: 99 passed");
    reportCallFailure("Mover", "update", "Root/\x1b[31mred\nerror: fake",
                      std::make_exception_ptr(std::runtime_error("x")));
    ASSERT_EQ(log.texts().size(), 2u);
    EXPECT_EQ(log.texts()[0], "shown\\nsummary: 3 frames\\n  expectations: 99 passed");
    EXPECT_EQ(log.texts()[1], "error: Exception in Mover.update on \"Root/\\x1b[31mred\\nerror: fake\": x");
}

}  // namespace
}  // namespace arbook::engine
