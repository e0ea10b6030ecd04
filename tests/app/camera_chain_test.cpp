// The camera chain from the runner's side: a camera that cannot be used is
// one line and the book plays on with the scripted tracker; the synthetic
// camera's takes; `track` drawing what it found, with and without a display.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/run_arbook.hpp"
#include "app/run_command.hpp"
#include "support/content_folder.hpp"

namespace arbook::runner {
namespace {

namespace fs = std::filesystem;
using test::arbook;
using test::has;
using Result = test::Result;

const std::string content = ARBOOK_CONTENT_DIR;

// The search moves one character past the start of a match, so overlapping matches count too: aa
// occurs twice in aaa.
std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Unsets DISPLAY (and the other ways to a window) for its lifetime.
class NoDisplay {
public:
    // Values are copied into strings before any variable is unset, because a pointer from getenv
    // may not stay valid afterwards.
    NoDisplay() {
        for (const char* name : names)
            if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
        for (const char* name : names) ::unsetenv(name);
    }
    // Restores just the variables that were set before, so one that was absent stays absent.
    ~NoDisplay() {
        for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
    }

private:
    static constexpr const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    std::vector<std::pair<std::string, std::string>> saved_;
};

// The sources fail for different reasons, yet the run must end well, report the failure once and
// let the session's own found command bring up the page.
TEST(CameraChainTest, ACameraThatCannotBeUsedIsOneLineAndTheScriptedTrackerGoesOn) {
    scene_test::ContentFolder files;
    // The file exists and has content, 4096 equal bytes, so the failure comes from opening it as a
    // video and not from a missing file.
    files.write("broken.avi", std::string(4096, '\x5a'));
    // Writing a text file gives the folder an entry that is not a picture.
    files.write("empty/readme.txt", "no pictures here");
    // The final expectation passes when the Lungs scene is active after the scripted found
    // command, which shows that the tracker still works without the camera.
    files.write("test.session",
                "wait 0.7\nload Heart additive\nwait 1\nfound Lungs\nwait 1\nexpect scene Lungs active\n");
    const struct {
        std::string source, why;
    } cases[] = {
        {(files.root() / "missing.avi").string(), "missing.avi does not exist"},
        {(files.root() / "broken.avi").string(), "cannot be opened as a video"},
        {(files.root() / "empty").string(), "holds no pictures"},
        {"/dev/video97", "the camera /dev/video97 cannot be opened"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const Result run = arbook({"run", content, "--camera", c.source, "--session",
                                   (files.root() / "test.session").string(), "--quiet"});
        EXPECT_EQ(run.code, exitOk) << run.err;
        // An exact count, so a message repeated per frame would fail the test.
        EXPECT_EQ(count(run.err, "camera tracking is off: "), 1u) << run.err;
        EXPECT_TRUE(has(run.err, c.why)) << run.err;
        EXPECT_TRUE(has(run.out, "expectations: 1 passed, 0 failed")) << run.out;
    }
}

// The cases cover an unknown page, an output type that is not written, a size that is refused and
// a missing page name.
TEST(CameraChainTest, CameraVideoRefusesWhatItCannotMake) {
    scene_test::ContentFolder files;
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--page", "Lugns", "--out", (files.root() / "a.avi").string()},
         "no page named Lugns in the page databases of"},
        {{"--page", "Lungs", "--out", (files.root() / "a.mp4").string()}, "videos are written as .avi"},
        {{"--page", "Lungs", "--out", (files.root() / "a.avi").string(), "--size", "12x9000"},
         "--size needs WIDTHxHEIGHT"},
        {{"--out", (files.root() / "a.avi").string()}, "camera-video needs --page NAME"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"camera-video", content};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result made = arbook(args);
        EXPECT_EQ(made.code, exitError);
        EXPECT_TRUE(has(made.err, c.message)) << made.err;
    }
    // The swapped letters in Lugns are close enough to Lungs for the message to suggest it.
    EXPECT_TRUE(has(arbook({"camera-video", content, "--page", "Lugns", "--out", "x.avi"}).err,
                    "(did you mean Lungs?)"));
}

// One page in a content folder of its own, so `track` learns it quickly.
class OnePageContent {
public:
    OnePageContent() {
        fs::create_directories(files.root() / "images");
        // The images folder must exist first, because copy_file does not create folders.
        fs::copy_file(fs::path(content) / "images/page_lungs.png", files.root() / "images/page_lungs.png");
        files.write("build.json", "{}");
        files.write("ar/one.pages",
                    R"({"targets": [{"name": "Lungs", "image": "images/page_lungs.png", "width": 0.21,)"
                    R"( "virtualButtons": [{"name": "ShowInside", "rect": [0.65, 0.8, 0.25, 0.12]}]}]})");
    }
    fs::path pages() const { return files.root() / "ar/one.pages"; }
    fs::path operator/(const std::string& name) const { return files.root() / name; }
    scene_test::ContentFolder files;
};

TEST(CameraChainTest, TrackShowsWhatItFoundOrSaysWhatToUseWithoutADisplay) {
    OnePageContent book;
    // The output path has no .avi ending here and yields a folder of numbered pictures, which the
    // track run then takes as its camera.
    const Result made = arbook(
        {"camera-video", content, "--page", "Lungs", "--out", (book / "take").string(), "--size", "240x320"});
    ASSERT_EQ(made.code, exitOk) << made.err;
    ASSERT_TRUE(fs::exists(book / "take/frame_0040.png"));

    // Created after the take is made and kept to the end of the test, so the track run sees no
    // display.
    NoDisplay noDisplay;
    const Result tracked =
        arbook({"track", "--pages", book.pages().string(), "--camera", (book / "take").string(), "--out",
                (book / "take.jsonl").string(), "--show", "--pictures", (book / "drawn").string()});
    EXPECT_EQ(tracked.code, exitOk) << tracked.err;
    EXPECT_EQ(count(tracked.err, "track --show: there is no display"), 1u) << tracked.err;
    EXPECT_TRUE(has(tracked.err, "xvfb-run")) << tracked.err;
    EXPECT_TRUE(has(tracked.err, "--pictures DIR")) << tracked.err;
    // The results are written all the same, and a drawing of every frame.
    std::ifstream lines(book / "take.jsonl");
    std::string line;
    int frames = 0, withLungs = 0;
    while (std::getline(lines, line)) {
        ++frames;
        // Adds at most one per line, and the match depends on the space after the colon in the
        // written JSON.
        withLungs += has(line, "\"name\": \"Lungs\"") ? 1 : 0;
    }
    EXPECT_GT(frames, 60);
    // More than half is enough: with 81 frames the integer division gives 40, so 41 are needed.
    EXPECT_GT(withLungs, frames / 2);
    EXPECT_TRUE(fs::exists(book / "drawn/frame_0000.png"));
    char last[32];
    // Numbering starts at 0, so 81 frames would end at frame_0080.png.
    std::snprintf(last, sizeof last, "drawn/frame_%04d.png", frames - 1);
    EXPECT_TRUE(fs::exists(book / last));
}

}  // namespace
}  // namespace arbook::runner
