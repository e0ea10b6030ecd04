// The runner's --audio-out: the demo book's opening as a listener hears it,
// the same bytes on every run, and a file that cannot be written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/run_arbook.hpp"
#include "app/run_command.hpp"
#include "platform/audio_mix/signal_measures.hpp"

namespace arbook::runner::test {
namespace {

namespace fs = std::filesystem;
using namespace engine::testing;

std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(AudioOutTest, TheOpeningIsHeardTheSameOnEveryRun) {
    const fs::path dir = fs::temp_directory_path() / ("arbook-audio-out-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path first = dir / "first.wav", second = dir / "second.wav";
    for (const fs::path& wav : {first, second}) {
        Result run = arbook(
            {"run", ARBOOK_CONTENT_DIR, "--max-frames", "120", "--quiet", "--audio-out", wav.string()});
        ASSERT_EQ(run.code, exitOk) << run.err;
    }
    const WavRead heard = readWav(first.string());
    EXPECT_EQ(heard.rate, 48000);
    EXPECT_EQ(heard.samples.size(), 2u * 96000) << "two seconds of game time";
    // The intro film's chime (its first bell, 659 Hz, rings from 0.15 s) over the menu music.
    const auto opening = channel(heard.samples, 0, 9600, 48000);
    EXPECT_GT(amplitudeAt(opening, 659.25, 48000), 0.02);
    EXPECT_GT(rms(opening), 0.05);
    EXPECT_EQ(bytesOf(first), bytesOf(second));
    fs::remove_all(dir);
}

TEST(AudioOutTest, AFileThatCannotBeWrittenIsAUsageErrorNamingIt) {
    Result run =
        arbook({"run", ARBOOK_CONTENT_DIR, "--max-frames", "1", "--audio-out", "/nonexistent/dir/out.wav"});
    EXPECT_EQ(run.code, exitError);
    EXPECT_TRUE(has(run.err, "cannot write /nonexistent/dir/out.wav")) << run.err;
}

}  // namespace
}  // namespace arbook::runner::test
