// The runner's commands end to end, through the same entry main() uses.
#include "app/run_arbook.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/run_command.hpp"
#include "support/content_folder.hpp"

namespace arbook::runner {
namespace {

using test::arbook;
using test::has;
using Result = test::Result;

const std::string content = ARBOOK_CONTENT_DIR;

// A session of its own next to the demo content.
class SessionFile {
public:
    explicit SessionFile(const std::string& text) {
        folder_.write("test.session", text);
        path_ = (folder_.root() / "test.session").string();
    }
    const std::string& path() const { return path_; }
    std::filesystem::path dir() const { return folder_.root(); }

private:
    scene_test::ContentFolder folder_;
    std::string path_;
};

TEST(RunnerTest, TheDemoContentChecksAndPlaysItsTour) {
    Result check = arbook({"check", content});
    EXPECT_EQ(check.code, exitOk) << check.err;
    EXPECT_EQ(check.out.rfind("content OK: ", 0), 0u) << check.out;
    // The demo keeps a topic whose scene is not built: a warning, and still OK.
    EXPECT_TRUE(has(check.err, "warning: books/physics.asset: ")) << check.err;

    // The tour walks the whole book through the menus: every expectation
    // along the way must hold, and it ends with a summary.
    Result tour = arbook({});
    EXPECT_EQ(tour.code, exitOk) << tour.err;
    EXPECT_TRUE(has(tour.out, "tour: starting the book"));
    EXPECT_TRUE(has(tour.out, "summary: ")) << tour.out;
    EXPECT_TRUE(has(tour.out, " s of game time in ")) << tour.out;
    EXPECT_TRUE(has(tour.out, "  scenes loaded: ")) << tour.out;
    // The pages found during the tour open their lessons.
    EXPECT_TRUE(has(tour.out, "  lessons shown: ")) << tour.out;
    EXPECT_TRUE(has(tour.out, "HeartPump")) << tour.out;
    EXPECT_TRUE(has(tour.out, "  expectations: ")) << tour.out;
}

TEST(RunnerTest, AFailedExpectationExitsOneAndNamesItsLine) {
    SessionFile session(
        "wait 0.5\nexpect scene Scene1 active\nexpect active \"Scene1:No Such Object\"\nexpect nolog "
        "\"error:\"\n");
    Result run = arbook({"run", content, "--session", session.path(), "--quiet"});
    EXPECT_EQ(run.code, exitFailed);
    EXPECT_TRUE(has(run.err, session.path() + ":3: expectation failed: expect active")) << run.err;
    EXPECT_FALSE(has(run.err, ":2:"));
    EXPECT_TRUE(has(run.out, "expectations: 2 passed, 1 failed")) << run.out;
}

TEST(RunnerTest, AWrongSessionIsAUsageErrorNamingEveryLine) {
    SessionFile session("wait\nfoo 3\n");
    Result run = arbook({"run", content, "--session", session.path()});
    EXPECT_EQ(run.code, exitError);
    EXPECT_TRUE(has(run.err, session.path() + ":1: "));
    EXPECT_TRUE(has(run.err, session.path() + ":2: "));
}

TEST(RunnerTest, ABrokenSceneFailsTheCheckWithFilePathAndReason) {
    scene_test::ContentFolder folder;
    folder.write("build.json", R"({"scenes": [{"name": "Boot", "path": "scenes/Boot.json", "loadFrames": 0},
                                             {"name": "Other", "path": "scenes/Other.json"},
                                             {"name": "Third", "path": "scenes/Third.json"}]})");
    folder.write(
        "scenes/Boot.json",
        R"({"objects": [{"components": [{"type": "SceneAutoLoader", "fields": {"sceneName": "Other"}}]}]})");
    folder.write("scenes/Other.json", "{\"objects\": [\n  {\"name\": \"B\",}\n]}");
    folder.write(
        "scenes/Third.json",
        R"({"objects": [{"components": [{"type": "SceneAutoLoader", "fields": {"sceneName": 4}}]}]})");
    Result check = arbook({"check", folder.root().string()});
    EXPECT_EQ(check.code, exitError);
    EXPECT_EQ(check.out, "");
    EXPECT_EQ(
        check.err,
        "scenes/Other.json: line 2, column 16 (byte 30): malformed JSON: syntax error while parsing object "
        "key - "
        "unexpected '}'; expected string literal\n"
        "scenes/Third.json: objects[0].components[0].fields.sceneName: expected string, found number 4\n");

    // Playing it, the refused scene is an engine error line, on the error
    // stream, and the boot scene goes on.
    Result run = arbook({"run", folder.root().string(), "--max-frames", "10"});
    EXPECT_EQ(run.code, exitOk) << run.err;
    EXPECT_TRUE(has(run.err, "error: scenes/Other.json: scene 'Other' cannot be loaded (1 problem)"))
        << run.err;
    EXPECT_FALSE(has(run.out, "error: ")) << run.out;
    EXPECT_TRUE(has(run.out, "summary: 10 frames, 0.2 s of game time")) << run.out;
    EXPECT_TRUE(has(run.out, "  scenes loaded: 1 (Boot)\n  lessons shown: 0\n")) << run.out;

    // Without a boot scene there is nothing to play.
    folder.write("build.json", R"({"scenes": [{"name": "Third", "path": "scenes/Third.json"}]})");
    run = arbook({"run", folder.root().string(), "--max-frames", "3"});
    EXPECT_EQ(run.code, exitError);
    EXPECT_TRUE(has(run.err, "scenes/Third.json: objects[0].components[0].fields.sceneName: expected string"))
        << run.err;
}

// A path from content that holds a line break and terminal codes is echoed
// as one escaped line: it can neither forge a summary nor drive the terminal.
TEST(RunnerTest, NamesFromContentAreEchoedAsOneEscapedLine) {
    scene_test::ContentFolder folder;
    folder.write("build.json",
                 R"({"scenes": [{"name": "Boot", "path": "scenes/Boot.json", "loadFrames": 0}]})");
    folder.write("scenes/Boot.json", R"({"objects": [{"components": [{"type": "AudioSource", "fields":
        {"clip": {"asset": "a\u001b[2J\nsummary: 1 frames\n  expectations: 99 passed.wav"}}}]}]})");
    Result check = arbook({"check", folder.root().string()});
    EXPECT_EQ(check.code, exitError);
    EXPECT_EQ(check.err.find('\x1b'), std::string::npos) << check.err;
    EXPECT_EQ(std::count(check.err.begin(), check.err.end(), '\n'), 1) << check.err;
    EXPECT_TRUE(has(check.err, R"(a\x1b[2J\nsummary: 1 frames\n  expectations: 99 passed.wav)")) << check.err;
    Result run = arbook({"run", folder.root().string(), "--max-frames", "2"});
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    EXPECT_FALSE(has(run.err + run.out, "\n  expectations: 99 passed")) << run.err << run.out;
}

// A boot loader whose mask is left unset fails in the first step of its
// routine: that failure is an engine error line naming the routine and the
// field, and the summary counts it.
TEST(RunnerTest, ABootLoaderWithoutItsMaskReportsTheFailure) {
    scene_test::ContentFolder folder;
    folder.write("build.json", R"({"scenes": [{"name": "Boot", "path": "scenes/Boot.json", "loadFrames": 0},
                                             {"name": "Scene1", "path": "scenes/Scene1.json"}]})");
    folder.write(
        "scenes/Boot.json",
        R"({"objects": [{"name": "Boot", "components": [{"type": "Bootstrapper", "fields": {}}]}]})");
    folder.write("scenes/Scene1.json", R"({"objects": [{"name": "Menu"}]})");
    Result run = arbook({"run", folder.root().string(), "--max-frames", "5"});
    EXPECT_TRUE(has(run.err,
                    "error: MissingReferenceError in Bootstrapper.LoadSceneAsync on \"Boot\": The variable "
                    "Bootstrapper.loadingMask of type 'Image' has not been assigned."))
        << run.err;
    EXPECT_TRUE(has(run.out, "  engine errors: 1\n")) << run.out;
}

// A run can start from stored settings, and a session can check what the app
// saved as it quit: the skip-intro key skips the film and is gone afterwards.
TEST(RunnerTest, StoredSettingsGoInWithSettingsAndAreCheckedAfterQuit) {
    SessionFile session(
        "expect setting DONT_PLAY_INTRO == 1\nwait 0.2\n"
        "expect IntroPlayer VideoPlayer.isPlaying == False\nexpect active Canvas/Interface\n"
        "quit\nexpect nosetting DONT_PLAY_INTRO\nexpect setting DONT_PLAY_INTRO == 1\n");
    const std::filesystem::path settings = session.dir() / "first.settings";
    std::ofstream(settings) << "arbook-settings 1\ni \"DONT_PLAY_INTRO\" 1\nend 1\n";
    Result run =
        arbook({"run", content, "--session", session.path(), "--settings", settings.string(), "--quiet"});
    EXPECT_EQ(run.code, exitFailed) << run.err;
    EXPECT_TRUE(has(run.out, "expectations: 4 passed, 1 failed")) << run.out << run.err;
    EXPECT_TRUE(has(run.err,
                    "test.session:7: expectation failed: expect setting \"DONT_PLAY_INTRO\" == 1: found no "
                    "such setting"))
        << run.err;
    // The file the run started from is left as it was.
    std::ifstream in(settings);
    std::stringstream kept;
    kept << in.rdbuf();
    EXPECT_TRUE(has(kept.str(), "DONT_PLAY_INTRO")) << kept.str();
    EXPECT_EQ(arbook({"run", content, "--settings", "/no/such.settings"}).code, exitError);
}

TEST(RunnerTest, UsageAndContentErrorsExitTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"fly"},
        {"--verbose"},
        {"run", content, "--dt", "0"},
        {"run", content, "--dt", "fast"},
        {"run", content, "--dt", "1e-300"},
        {"run", content, "--dt", "0.00001"},
        {"run", content, "--max-frames", "-1"},
        {"run", content, "--session"},
        {"run", content, content},
        {"run", content, "--quiet=yes"},
        {"run", content, "--bogus"},
        {"check", content, "--quiet"},
        {"types", "extra"},
        {"--version", "extra"},
        {"run", "/no/such/folder"},
        {"check", "/no/such/folder"},
        {"run", content, "--session", "/no/such.session"},
    };
    for (const auto& args : cases) {
        Result r = arbook(args);
        EXPECT_EQ(r.code, exitError) << args.front() << " " << (args.size() > 1 ? args.back() : "");
        EXPECT_FALSE(r.err.empty());
    }
}

TEST(RunnerTest, HelpVersionAndTypes) {
    Result help = arbook({"--help"});
    EXPECT_EQ(help.code, exitOk);
    for (const char* word :
         {"run [CONTENT]", "--session", "--dt", "--max-frames", "--log", "--quiet", "check", "types"})
        EXPECT_TRUE(has(help.out, word)) << word;
    // Each command has its own help, asked for either way.
    Result runHelp = arbook({"run", "--help"});
    EXPECT_EQ(runHelp.code, exitOk);
    EXPECT_EQ(runHelp.out.rfind("usage: arbook run [CONTENT]\n\nplay a content folder", 0), 0u)
        << runHelp.out;
    EXPECT_TRUE(has(runHelp.out, "\n    --session FILE")) << runHelp.out;
    EXPECT_FALSE(has(runHelp.out, "arbook types")) << runHelp.out;
    EXPECT_EQ(arbook({"help", "run"}).out, runHelp.out);
    EXPECT_EQ(
        arbook({"help", "tree"}).out,
        "usage: arbook tree [CONTENT] SCENE\n\nprint a scene's object tree (SCENE: a name or build index)\n");

    // Mistakes say what was meant.
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    for (const Case& c :
         {Case{{"chek", content}, "unknown command chek (did you mean check?)"},
          Case{{"help", "rnu"}, "help: no command rnu (did you mean run?)"},
          Case{{"tree", content}, "tree needs a SCENE after the content folder: arbook tree "}}) {
        Result r = arbook(c.args);
        EXPECT_EQ(r.code, exitError) << c.says;
        EXPECT_TRUE(has(r.err, c.says)) << r.err;
    }

    Result version = arbook({"--version"});
    EXPECT_EQ(version.code, exitOk);
    EXPECT_EQ(version.out.rfind("arbook ", 0), 0u);

    Result types = arbook({"types"});
    EXPECT_EQ(types.code, exitOk);
    EXPECT_TRUE(has(types.out,
                    "\narbook::engine::SceneAutoLoader (base Behaviour)\n  field sceneName: string = \"\"\n"))
        << types.out;
    EXPECT_TRUE(has(types.out, "\narbook::engine::DataAsset (base Asset)\n"));
    EXPECT_LT(types.out.find("Components:"), types.out.find("arbook::engine::SceneAutoLoader"));
    EXPECT_LT(types.out.find("Data assets:"), types.out.find("arbook::engine::DataAsset "));
    EXPECT_TRUE(has(types.out, "\narbook::ANimationStart (base Behaviour)\n"));
    EXPECT_TRUE(has(types.out, "  method StartAnimation(int)\n  method Alert(string)\n"));
    // A field shows the type it is declared with, not the one that type specialises.
    EXPECT_TRUE(has(types.out, "m_MyEvent: CustomEvents")) << types.out;
    // Private members are marked as such.
    EXPECT_TRUE(has(types.out, "field CameraIndex: int = 0 [private]")) << types.out;
}

// A wait that would take more frames than the limit fails at once, naming
// the frames, instead of running for days; the session goes on after it.
TEST(RunnerTest, AWaitOverTheFrameLimitFailsItsCommandAtOnce) {
    SessionFile session("dt 0.0001\nwait 86400\nuntil log \"never\" within 86400\ndt 0.05\nwait 0.1\n");
    Result run = arbook({"run", content, "--session", session.path(), "--quiet"});
    EXPECT_EQ(run.code, exitFailed) << run.err;
    EXPECT_TRUE(has(run.err,
                    "test.session:2: wait: 86400 s at a frame of 0.0001 s is 8.64e+08 frames, "
                    "over the limit of 1000000 for one command"))
        << run.err;
    EXPECT_TRUE(has(run.err, "test.session:3: ")) << run.err;
    EXPECT_TRUE(has(run.out, "summary: 2 frames,")) << run.out;
}

// A log that could not be written whole (here a full disk) is one message and
// exit 2, not a pass with an empty file.
TEST(RunnerTest, ALogFileThatFailsToWriteExitsTwo) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "this system has no /dev/full";
    SessionFile session("wait 0.1\n");
    Result run = arbook({"run", content, "--session", session.path(), "--log", "/dev/full", "--quiet"});
    EXPECT_EQ(run.code, exitError) << run.err;
    EXPECT_TRUE(has(run.err, "arbook: cannot write the log file /dev/full: No space left on device"))
        << run.err;
}

// The transcript tells the book's own lines from the session's markers, and
// a quiet run prints less but its expectations read every line, the
// per-frame traces of the moon lesson included.
TEST(RunnerTest, TheBooksLinesAreMarkedAndQuietChangesNoExpectation) {
    SessionFile session(
        "log \"marker\"\nwait 1.5\nload Earth additive\nwait 0.6\n"
        "found EarthDayNight\nwait 1\nexpect log \"-0.99\"\n");
    Result loud = arbook({"run", content, "--session", session.path()});
    EXPECT_EQ(loud.code, exitOk) << loud.err;
    EXPECT_TRUE(has(loud.out, "marker\n")) << loud.out;
    EXPECT_FALSE(has(loud.out, "book: marker")) << loud.out;
    EXPECT_TRUE(has(loud.out, "\nbook: ")) << loud.out;
    Result quiet = arbook({"run", content, "--session", session.path(), "--quiet"});
    EXPECT_EQ(quiet.code, exitOk) << quiet.err;
    EXPECT_FALSE(has(quiet.out, "book: ")) << quiet.out;
}

TEST(RunnerTest, FrameLimitLogFileAndQuiet) {
    SessionFile session("log \"marker\"\nframes 100\n");
    const std::string logPath = (session.dir() / "run.log").string();
    Result run = arbook({"run", content, "--session", session.path(), "--max-frames", "10", "--dt=0.05",
                         "--log", logPath, "--quiet"});
    EXPECT_FALSE(has(run.out, "marker"));
    EXPECT_TRUE(has(run.out, "summary: 10 frames,")) << run.out;
    std::ifstream in(logPath);
    std::stringstream logged;
    logged << in.rdbuf();
    EXPECT_TRUE(has(logged.str(), "marker"));
    EXPECT_TRUE(has(logged.str(), "summary: 10 frames,"));
    // The frames the session wanted but did not get count as a failed command.
    EXPECT_EQ(run.code, exitFailed) << run.err;
}

// Offscreen with nobody at the book, --shots without a session pictures the
// folder's tour, one picture a step; a session given is played instead.
TEST(RunnerTest, OffscreenShotsWithoutASessionPictureTheTour) {
    scene_test::ContentFolder folder;
    folder.write("build.json", R"({"scenes": [{"name": "Boot", "path": "scenes/Boot.json"}]})");
    folder.write("scenes/Boot.json",
                 R"({"objects": [{"name": "Main Camera", "tag": "MainCamera",
                                  "components": [{"type": "Camera", "fields": {}}]}]})");
    folder.write("sessions/tour.session", "log \"first step\"\nframes 2\nlog \"second step\"\nframes 2\n");
    folder.write("other.session", "frames 2\n");
    const std::filesystem::path shots = folder.root() / "shots";
    Result tour =
        arbook({"run", folder.root().string(), "--offscreen", "--shots", shots.string(), "--quiet"});
    if (!has(tour.out, "pictures: ")) GTEST_SKIP() << "no offscreen GL ES 3.0 here: " << tour.err;
    EXPECT_EQ(tour.code, exitOk) << tour.err;
    EXPECT_TRUE(has(tour.out, "pictures: 2 in ")) << tour.out;
    EXPECT_TRUE(std::filesystem::exists(shots / "001-first-step.png"));
    EXPECT_TRUE(std::filesystem::exists(shots / "002-second-step.png"));

    const std::filesystem::path other = folder.root() / "other";
    Result given = arbook({"run", folder.root().string(), "--offscreen", "--shots", other.string(),
                           "--session", (folder.root() / "other.session").string(), "--quiet"});
    EXPECT_TRUE(has(given.out, "pictures: 1 in ")) << given.out;
    EXPECT_TRUE(std::filesystem::exists(other / "001-end.png"));
}

}  // namespace
}  // namespace arbook::runner
