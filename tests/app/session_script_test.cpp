/*
 * Checks the session script parser in both directions, from text to typed commands and back to
 * text through describe(). Tables of cases feed loops that parse each entry as a script of its
 * own, while tests with their own text cover line numbers, the cap on errors and oversized input.
 * These pass a made-up file name, which must come back as the prefix of each message. The fixture
 * at the end writes real files, because loadSessionScript takes a path. Expected messages are
 * mostly compared whole, so rewording one in the parser means changing it here too.
 */
#include "app/session_script.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace arbook::runner {
namespace {

// One script line with the typed action it must parse to. The canonical text may differ from the
// line: "up 1e2 .5" comes back as "up 100 0.5", and the plus sign of "move -5 +7.5" is dropped.
struct ValidCase {
    std::string line;
    Action expected;
    // Defaults are left out: an until without "within" parses to 10 seconds and is described
    // without it, and a touch with one tap is described without "taps".
    std::string canonical;  // what describe() gives back
};

// Plain arrays: g++ 12 takes exponential time on a braced std::vector of variants.
const ValidCase validCases[] = {
    {"dt 0.016", Dt{0.016}, "dt 0.016"},
    {"frames 3", Frames{3}, "frames 3"},
    {"wait 0", Wait{0}, "wait 0"},
    {"until log \"Lesson started\"", UntilLog{"Lesson started", 10}, "until log \"Lesson started\""},
    {"until log ready within 2.5", UntilLog{"ready", 2.5}, "until log \"ready\" within 2.5"},
    {"down 10 20", Pointer{PointerAction::Down, 10, 20}, "down 10 20"},
    {"move -5 +7.5", Pointer{PointerAction::Move, -5, 7.5}, "move -5 7.5"},
    {"up 1e2 .5", Pointer{PointerAction::Up, 100, 0.5}, "up 100 0.5"},
    {"tap 3 4", Pointer{PointerAction::Tap, 3, 4}, "tap 3 4"},
    {"drag 0 0 100 50 0.25", Drag{0, 0, 100, 50, 0.25}, "drag 0 0 100 50 0.25"},
    {"click \"Scene1:Canvas/Main Panel\"", Click{ObjectPath{"Scene1", {"Canvas", "Main Panel"}}},
     "click \"Scene1:Canvas/Main Panel\""},
    {"click Canvas/\"Main Panel\"/Start", Click{ObjectPath{std::nullopt, {"Canvas", "Main Panel", "Start"}}},
     "click \"Canvas/Main Panel/Start\""},
    {"button 1 down", MouseButton{1, true}, "button 1 down"},
    {"axes 0.5 -0.25", Axes{0.5, -0.25}, "axes 0.5 -0.25"},
    {"scroll 0 -1.5", Scroll{0, -1.5}, "scroll 0 -1.5"},
    {"key space up", Key{"space", false}, "key space up"},
    {"press escape", Press{"escape"}, "press escape"},
    {"touch 0 began 10 20", Touch{0, TouchPhase::Began, 10, 20, 1}, "touch 0 began 10 20"},
    {"touch 2 ended 10 20 taps 2", Touch{2, TouchPhase::Ended, 10, 20, 2}, "touch 2 ended 10 20 taps 2"},
    {"accel 0 -1 0", Accel{0, -1, 0}, "accel 0 -1 0"},
    {"orientation landscape-left", Orientation{ScreenOrientation::LandscapeLeft},
     "orientation landscape-left"},
    {"device handheld", Device{DeviceKind::Handheld}, "device handheld"},
    {"screen 1920 1080", Screen{1920, 1080}, "screen 1920 1080"},
    {"pause", Pause{}, "pause"},
    {"resume", Resume{}, "resume"},
    {"quit", Quit{}, "quit"},
    {"location initializing", Location{LocationState::Initializing}, "location initializing"},
    {"location running 52.37 4.89 -2 5 1700000000",
     Location{LocationState::Running, 52.37, 4.89, -2, 5, 1700000000},
     "location running 52.37 4.89 -2 5 1700000000"},
    {"together", Together{}, "together"},
    {"end", End{}, "end"},
    {"load Heart", SceneLoad{"Heart", false}, "load Heart"},
    {"load \"Sky Lab\" additive", SceneLoad{"Sky Lab", true}, "load \"Sky Lab\" additive"},
    {"unload Heart", SceneUnload{"Heart"}, "unload Heart"},
    {"found Page12", Tracker{TrackerEvent::Found, "Page12"}, "found Page12"},
    {"lost Page12", Tracker{TrackerEvent::Lost, "Page12"}, "lost Page12"},
    {"vpress \"Play Button\"", Tracker{TrackerEvent::VirtualPress, "Play Button"}, "vpress \"Play Button\""},
    {"vrelease Play", Tracker{TrackerEvent::VirtualRelease, "Play"}, "vrelease Play"},
    {"expect log \"Score: 3\"", ExpectLog{"Score: 3", false, std::nullopt}, "expect log \"Score: 3\""},
    {"expect log pressed count 2", ExpectLog{"pressed", false, 2}, "expect log \"pressed\" count 2"},
    {"expect nolog error", ExpectLog{"error", true, std::nullopt}, "expect nolog \"error\""},
    {"expect active Canvas/Menu",
     ExpectObject{ObjectPath{std::nullopt, {"Canvas", "Menu"}}, ObjectState::Active},
     "expect active Canvas/Menu"},
    {"expect inactive Lesson:Quiz", ExpectObject{ObjectPath{"Lesson", {"Quiz"}}, ObjectState::Inactive},
     "expect inactive Lesson:Quiz"},
    {"expect missing Popup", ExpectObject{ObjectPath{std::nullopt, {"Popup"}}, ObjectState::Missing},
     "expect missing Popup"},
    {"expect scene Lesson2 loaded", ExpectScene{"Lesson2", SceneState::Loaded},
     "expect scene Lesson2 loaded"},
    {"expect Canvas/Title Text.text == \"Hello world\"",
     ExpectMember{ObjectPath{std::nullopt, {"Canvas", "Title"}},
                  "Text",
                  "text",
                  CompareOp::Equal,
                  "Hello world",
                  true,
                  {}},
     "expect Canvas/Title Text.text == \"Hello world\""},
    {"expect Player Transform.x ~= 1.5",
     ExpectMember{
         ObjectPath{std::nullopt, {"Player"}}, "Transform", "x", CompareOp::Approx, "1.5", false, {}},
     "expect Player Transform.x ~= 1.5"},
    // A quoted keyword is a name, so an object called "log" can still be checked.
    {"expect \"log\" Text.text != \"\"",
     ExpectMember{ObjectPath{std::nullopt, {"log"}}, "Text", "text", CompareOp::NotEqual, "", true, {}},
     "expect \"log\" Text.text != \"\""},
    {"expect Main:Score Counter.value < 10",
     ExpectMember{ObjectPath{"Main", {"Score"}}, "Counter", "value", CompareOp::Less, "10", false, {}},
     "expect Main:Score Counter.value < 10"},
    {"expect Lamp MeshRenderer.sharedMaterial._MainTex.offset ~= \"(0.5, 0)\"",
     ExpectMember{ObjectPath{std::nullopt, {"Lamp"}},
                  "MeshRenderer",
                  "sharedMaterial",
                  CompareOp::Approx,
                  "(0.5, 0)",
                  true,
                  {"_MainTex", "offset"}},
     "expect Lamp MeshRenderer.sharedMaterial._MainTex.offset ~= \"(0.5, 0)\""},
    {"expect setting DONT_PLAY_INTRO == 1",
     ExpectSetting{"DONT_PLAY_INTRO", false, CompareOp::Equal, "1", false},
     "expect setting \"DONT_PLAY_INTRO\" == 1"},
    {"expect nosetting volume", ExpectSetting{"volume", true, CompareOp::Equal, "", false},
     "expect nosetting \"volume\""},
    {"log \"# not a comment\"", Log{"# not a comment"}, "log \"# not a comment\""},
    {"log \"\"", Log{""}, "log \"\""},
};

// Takes each line through parse, describe and parse again. The second parse catches text that
// reads well but means something else: without its quotes, the object "log" in an expect line
// would be taken for the keyword.
TEST(SessionScriptParse, ValidLinesGiveTheirFieldsAndDescribeBack) {
    for (const auto& c : validCases) {
        SCOPED_TRACE(c.line);
        const ParseResult result = parseSessionScript(c.line, "s.session");
        // The streamed part is evaluated only when the assertion fails, so front() is not called
        // for a line that parses.
        ASSERT_TRUE(result.ok()) << result.errors.front();
        // Guards the front() below. A failed ASSERT leaves the whole test, not just this round of
        // the loop, so later cases then go unchecked.
        ASSERT_EQ(result.script.commands.size(), 1u);
        // Refers into result, which has to stay alive until the last comparison of the round.
        const SessionCommand& command = result.script.commands.front();
        EXPECT_EQ(command.line, 1);
        // Compares the typed values, so a wrong field shows even where the described text would
        // look right; the message prints the command as text.
        EXPECT_TRUE(command.action == c.expected) << "parsed as: " << describe(command);
        const std::string text = describe(command);
        EXPECT_EQ(text, c.canonical);

        // Parses the described text, not the original line, so it is describe() that is on trial
        // here.
        const ParseResult again = parseSessionScript(text, "s.session");
        ASSERT_TRUE(again.ok()) << again.errors.front();
        ASSERT_EQ(again.script.commands.size(), 1u);
        // Both scripts have a single line, so the commands agree in line number as well as in
        // action.
        EXPECT_TRUE(again.script.commands.front() == command);
    }
}

struct InvalidCase {
    std::string text;
    // Built as file, line, usually the command word, then what was expected and what was found.
    // The command word is missing where the line fails before a command is known, as with an
    // unclosed quote.
    std::string error;
};

// Columns count from 1: in log "unterminated the quote follows three letters and a space, so it
// opened in column 5, and a bad byte right after it is in column 6. Found text is cut to 40
// characters plus "...", which the last entry shows with a word of 100. Limits are probed from
// just outside, such as 0.00009 against a minimum of 0.0001.
const InvalidCase invalidCases[] = {
    {"echo hi", "s.session:1: expected a command, found \"echo\""},
    {"tapp 1 2", "s.session:1: expected a command, found \"tapp\" (did you mean tap?)"},
    {"orientaton portrait",
     "s.session:1: expected a command, found \"orientaton\" (did you mean orientation?)"},
    {"\"tap\" 1 2", "s.session:1: expected a command, found quoted text \"tap\""},
    {"# header\ntap 10", "s.session:2: tap: expected Y (a number), found end of line"},
    {"dt", "s.session:1: dt: expected SECONDS (a number from 0.0001 to 86400), found end of line"},
    {"dt 0", "s.session:1: dt: expected SECONDS (a number from 0.0001 to 86400), found \"0\""},
    {"dt 1e-300", "s.session:1: dt: expected SECONDS (a number from 0.0001 to 86400), found \"1e-300\""},
    {"dt 0.00009", "s.session:1: dt: expected SECONDS (a number from 0.0001 to 86400), found \"0.00009\""},
    {"wait 90000", "s.session:1: wait: expected SECONDS (a number from 0 to 86400), found \"90000\""},
    {"wait nan", "s.session:1: wait: expected SECONDS (a number from 0 to 86400), found \"nan\""},
    {"move inf 0", "s.session:1: move: expected X (a number), found \"inf\""},
    {"move 1e999 0", "s.session:1: move: expected X (a number), found \"1e999\" (out of range)"},
    {"tap 1.5x 2", "s.session:1: tap: expected X (a number), found \"1.5x\""},
    {"tap 0x10 2", "s.session:1: tap: expected X (a number), found \"0x10\""},
    {"tap 1 2e", "s.session:1: tap: expected Y (a number), found \"2e\""},
    {"tap \"10\" 20", "s.session:1: tap: expected X (a number), found quoted text \"10\""},
    {"frames 2.5", "s.session:1: frames: expected N (a whole number >= 0), found \"2.5\""},
    {"frames 99999999999",
     "s.session:1: frames: expected N (a whole number >= 0), found \"99999999999\" (out of range)"},
    {"button -1 down", "s.session:1: button: expected N (a whole number >= 0), found \"-1\""},
    {"screen 0 10", "s.session:1: screen: expected W (a whole number from 1 to 16384), found \"0\""},
    {"orientation sideways",
     "s.session:1: orientation: expected portrait, portrait-upside-down, landscape-left or landscape-right, "
     "found "
     "\"sideways\""},
    {"key a \"down\"", "s.session:1: key: expected down or up, found quoted text \"down\""},
    {"device phone", "s.session:1: device: expected handheld, desktop, console or unknown, found \"phone\""},
    {"touch 1 begin 0 0",
     "s.session:1: touch: expected began, moved, stationary, ended or cancelled, found \"begin\""},
    {"touch 1 began 0 0 taps 0",
     "s.session:1: touch: expected N after taps (a whole number >= 1), found \"0\""},
    {"touch 1 began 0 0 7", "s.session:1: touch: expected taps or end of line, found \"7\""},
    {"location off 1 2 3 4 5",
     "s.session:1: location: expected end of line (only running takes LAT LON ALT ACCURACY TIMESTAMP), found "
     "\"1\""},
    {"location running 91 0 0 1 0",
     "s.session:1: location: expected LAT (a number from -90 to 90), found \"91\""},
    {"location running 1 2 3", "s.session:1: location: expected ACCURACY (a number >= 0), found end of line"},
    {"log \"unterminated",
     "s.session:1: expected a closing \" for the text opened in column 5, found end of line"},
    {"log \"ends in a backslash\\",
     "s.session:1: expected a closing \" for the text opened in column 5, found end of line"},
    {"log \"bad \\n escape\"", "s.session:1: expected \\\" or \\\\ in quoted text, found \\n in column 10"},
    {"pause now", "s.session:1: pause: expected end of line, found \"now\""},
    {"tap 1 2 3", "s.session:1: tap: expected end of line, found \"3\""},
    {"log one two", "s.session:1: log: expected end of line, found \"two\""},
    {"click Canvas//Button",
     "s.session:1: click: expected PATH (an object path like [SCENE:]ROOT/CHILD), found \"Canvas//Button\" "
     "(empty "
     "object name)"},
    {"click Canvas/",
     "s.session:1: click: expected PATH (an object path like [SCENE:]ROOT/CHILD), found \"Canvas/\" (empty "
     "object "
     "name)"},
    {"click \"\"",
     "s.session:1: click: expected PATH (an object path like [SCENE:]ROOT/CHILD), found quoted text \"\" "
     "(empty path)"},
    {"click :Canvas",
     "s.session:1: click: expected PATH (an object path like [SCENE:]ROOT/CHILD), found \":Canvas\" (empty "
     "scene "
     "name)"},
    {"click A:B:C",
     "s.session:1: click: expected PATH (an object path like [SCENE:]ROOT/CHILD), found \"A:B:C\" (more than "
     "one "
     "':')"},
    {"expect",
     "s.session:1: expect: expected log, nolog, active, inactive, missing, scene, setting, nosetting or an "
     "object path, found "
     "end of line"},
    {"expect active",
     "s.session:1: expect: expected PATH (an object path like [SCENE:]ROOT/CHILD), found end of line"},
    {"expect Canvas/Title Text == 1",
     "s.session:1: expect: expected COMPONENT.MEMBER (like Transform.position), found \"Text\""},
    {"expect Canvas/Title Text.a.b.c == 1",
     "s.session:1: expect: expected COMPONENT.MEMBER (like Transform.position), found \"Text.a.b.c\""},
    {"expect Canvas/Title Text.a. == 1",
     "s.session:1: expect: expected COMPONENT.MEMBER (like Transform.position), found \"Text.a.\""},
    {"expect Canvas/Title Text.text = 1", "s.session:1: expect: expected ==, !=, <, > or ~=, found \"=\""},
    {"expect Canvas/Title Text.text ==", "s.session:1: expect: expected VALUE, found end of line"},
    {"expect log \"\"", "s.session:1: expect: expected a non-empty TEXT, found quoted text \"\""},
    {"expect log x count",
     "s.session:1: expect: expected N after count (a whole number >= 0), found end of line"},
    {"expect nolog x count 1", "s.session:1: expect: expected end of line, found \"count\""},
    {"expect scene Lesson open", "s.session:1: expect: expected loaded, unloaded or active, found \"open\""},
    {"until ready", "s.session:1: until: expected log, found \"ready\""},
    {"until log x within",
     "s.session:1: until: expected SECONDS after within (a number from 0 to 86400), found end of line"},
    {"until log x 5", "s.session:1: until: expected within or end of line, found \"5\""},
    {"vpress", "s.session:1: vpress: expected BUTTON, found end of line"},
    {"found \"\"", "s.session:1: found: expected a non-empty TARGET, found quoted text \"\""},
    {"log \"\xFF\"", "s.session:1: expected UTF-8 text, found byte 0xFF in column 6"},
    {"log \"\xED\xA0\x80\"", "s.session:1: expected UTF-8 text, found byte 0xED in column 6"},  // a surrogate
    {"log \"\xC0\xAF\"", "s.session:1: expected UTF-8 text, found byte 0xC0 in column 6"},  // overlong '/'
    {"tap 1\x01 2", "s.session:1: expected printable text, found control character 0x01 in column 6"},
    {"frames " + std::string(100, 'a'),
     "s.session:1: frames: expected N (a whole number >= 0), found \"" + std::string(40, 'a') + "...\""},
};

// Each case must give its one message and no command. The checks are EXPECTs and index into
// nothing, so one wrong message does not hide the cases after it.
TEST(SessionScriptParse, InvalidLinesReportWhatWasExpectedAndFound) {
    for (const auto& c : invalidCases) {
        SCOPED_TRACE(c.text);
        const ParseResult result = parseSessionScript(c.text, "s.session");
        EXPECT_FALSE(result.ok());
        // A line that fails partway leaves nothing behind: "tap 10" has a valid X but must not
        // become a half-filled tap.
        EXPECT_TRUE(result.script.commands.empty());
        // Comparing with a list of one also fixes the count, so a follow-up error for the same
        // line would fail here.
        EXPECT_EQ(result.errors, std::vector<std::string>{c.error});
    }
}

// An error ends only its own line, and parsing goes on with the next. Of the eight lines, 2 and 7
// are good, 1 and 4 hold no command, and 3, 5, 6 and 8 each give one error, in file order.
TEST(SessionScriptParse, ReportsEveryBadLineAndKeepsTheGoodOnes) {
    const std::string text =
        "# start of lesson 3\n"
        "dt 0.02\n"
        "tap 1\n"
        "\n"
        "bogus\n"
        "frames -1   # settle\n"
        "log \"fine\"\n"
        "expect active\n";
    const ParseResult result = parseSessionScript(text, "lesson3.session");
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // commas of the list would split it into several macro arguments.
    EXPECT_EQ(result.errors,
              (std::vector<std::string>{
                  "lesson3.session:3: tap: expected Y (a number), found end of line",
                  "lesson3.session:5: expected a command, found \"bogus\"",
                  "lesson3.session:6: frames: expected N (a whole number >= 0), found \"-1\"",
                  "lesson3.session:8: expect: expected PATH (an object path like [SCENE:]ROOT/CHILD), "
                  "found end of line",
              }));
    ASSERT_EQ(result.script.commands.size(), 2u);
    EXPECT_EQ(result.script.commands[0].line, 2);
    EXPECT_EQ(result.script.commands[1].line, 7);
    // The file name is kept in the script even when some of its lines failed.
    EXPECT_EQ(result.script.file, "lesson3.session");
}

// With 150 bad lines, the first 100 are reported and a closing note takes the place of the other
// 50, which makes 101 entries.
TEST(SessionScriptParse, StopsCollectingAfterAHundredErrors) {
    std::string text;
    for (int i = 0; i < 150; ++i) text += "bogus\n";
    const ParseResult result = parseSessionScript(text, "s.session");
    // An ASSERT, because the lines below index up to 100 and would read past the end of a shorter
    // list.
    ASSERT_EQ(result.errors.size(), 101u);
    EXPECT_EQ(result.errors[99], "s.session:100: expected a command, found \"bogus\"");
    // The note concerns the whole file, so it has no line number.
    EXPECT_EQ(result.errors[100], "s.session: stopped after 100 errors");
}

// A script and the describe() text of each command it holds, in order. The list is empty for a
// script of only blanks and comments.
struct LexCase {
    std::string text;
    std::vector<std::string> described;
};

// A # starts a comment even straight after a word, as in "2#right after", but inside quotes it is
// text. A byte order mark in front of the first command is skipped. A tab separates words outside
// quotes and is kept inside them, although other control characters such as 0x01 are refused. The
// two UTF-8 bytes of an accented letter come back unchanged.
const LexCase lexCases[] = {
    {"log \"a # b\" # trailing", {"log \"a # b\""}},
    {"log \"say \\\"hi\\\" \\\\ done\"", {"log \"say \\\"hi\\\" \\\\ done\""}},
    {"tap 1 2#right after", {"tap 1 2"}},
    {"press a\\b", {"press a\\b"}},  // outside quotes a backslash is just a character
    {"log \"tab\there\"", {"log \"tab\there\""}},
    {"\xEF\xBB\xBFquit", {"quit"}},
    {"   # only a comment\n\t\n  \n", {}},
    {"\ttap\t1\t2\r\npause\r\n", {"tap 1 2", "pause"}},
    {"log \"caf\xC3\xA9\"", {"log \"caf\xC3\xA9\""}},
    {"key \"left shift\" down", {"key \"left shift\" down"}},
};

// Checks how a script is cut into lines and words, using describe() to keep the expected side as
// plain text.
TEST(SessionScriptParse, CommentsQuotesAndLineEndings) {
    for (const auto& c : lexCases) {
        SCOPED_TRACE(c.text);
        const ParseResult result = parseSessionScript(c.text, "s.session");
        // Stops here on an error, since the commands of a partly failed script would only give a
        // confusing second mismatch.
        ASSERT_TRUE(result.ok()) << result.errors.front();
        std::vector<std::string> described;
        for (const auto& command : result.script.commands) described.push_back(describe(command));
        // Compares the number of commands too: "\ttap\t1\t2\r\npause\r\n" must give two, with no
        // carriage return left on the 2 or on pause.
        EXPECT_EQ(described, c.described);
    }
}

TEST(SessionScriptParse, LineNumbersCountBlankAndCommentLines) {
    const ParseResult result = parseSessionScript("\r\n# a\r\n\r\nquit\r\n", "s.session");
    ASSERT_TRUE(result.ok());
    ASSERT_EQ(result.script.commands.size(), 1u);
    EXPECT_EQ(result.script.commands[0].line, 4);
}

// Input of up to about a million characters on one line must still end in a single short message,
// whichever way it is wrong.
TEST(SessionScriptParse, HostileInputStaysBounded) {
    // 1 << 20 is 1048576 characters, here as one unknown command word.
    const std::string longWord(1 << 20, 'x');
    // Made of digits only, so it is well formed as a number and fails on its size instead.
    const std::string hugeNumber = "tap " + std::string(1 << 20, '9') + " 0";
    // The third text never closes its quote, and the last is 65536 quotes in a row, which must not
    // give an error for each pair. The strings built inside the braces live until the loop ends,
    // so the reference stays valid.
    for (const std::string& text : {longWord, hugeNumber, "log \"" + longWord, std::string(1 << 16, '"')}) {
        const ParseResult result = parseSessionScript(text, "s.session");
        // Also guards errors[0] below.
        ASSERT_EQ(result.errors.size(), 1u);
        // The limit holds only if the found text is cut before it goes into the message. The
        // failure output is cut as well, so a broken parser does not print a megabyte.
        EXPECT_LT(result.errors[0].size(), 200u) << result.errors[0].substr(0, 200);
    }
}

// Gives each test a folder in the system's temporary directory, named after the test and the
// process. The name is worked out while the fixture is constructed, when GoogleTest already knows
// the running test; outside a running test current_test_info() is null.
class SessionScriptLoad : public ::testing::Test {
protected:
    // ctest runs tests in parallel, so each gets its own folder.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("arbook_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
         std::to_string(::getpid()));
    // An existing folder is no error here, so a leftover of the same name does not stop the test.
    void SetUp() override { std::filesystem::create_directories(dir); }
    // Runs after a failed ASSERT too, and deletes the folder with all its contents, so tests
    // should write only inside dir.
    void TearDown() override { std::filesystem::remove_all(dir); }
};

// A file must behave like text passed in directly, with good lines kept and bad ones reported,
// except that the messages carry its real path.
TEST_F(SessionScriptLoad, ReadsAFileAndNamesItInErrors) {
    const auto path = dir / "intro.session";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded. A named stream would need closing first.
    std::ofstream(path) << "dt 0.02\nfly away\n";
    const ParseResult result = loadSessionScript(path);
    EXPECT_EQ(result.script.file, path.string());
    ASSERT_EQ(result.script.commands.size(), 1u);
    EXPECT_EQ(result.errors,
              std::vector<std::string>{path.string() + ":2: expected a command, found \"fly\""});
}

// A script that cannot be read gives an error in the result, in the same list as parse errors. The
// message has no line number, as no line was reached.
TEST_F(SessionScriptLoad, UnreadableFileIsOneError) {
    const auto missing = dir / "missing.session";
    // The folder exists but the file was never written, so the reason is the system's own text for
    // a missing file.
    const ParseResult result = loadSessionScript(missing);
    EXPECT_EQ(result.errors,
              std::vector<std::string>{missing.string() +
                                       ": cannot read session script: No such file or directory"});

    // SetUp has created dir, so this path exists and the missing-file reason would be wrong; a
    // directory needs a message of its own.
    const ParseResult directory = loadSessionScript(dir);
    EXPECT_EQ(directory.errors,
              std::vector<std::string>{dir.string() + ": cannot read session script: it is a directory"});
}

}  // namespace
}  // namespace arbook::runner
