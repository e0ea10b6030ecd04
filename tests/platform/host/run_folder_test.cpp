// A run's private temporary folder goes away however the run ends: normally,
// by a stop signal, or, when it was killed outright, at the next start.
#include "platform/host/run_folder.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace arbook::engine {
namespace {

namespace fs = std::filesystem;

// Gives an id that belonged to a real process which has ended. Waiting for the child matters:
// until it is reaped it remains a zombie and its id still counts as existing. The child leaves by
// _exit so that it runs none of the test program's exit handlers.
pid_t deadProcessId() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(RunFolderTest, FoldersOfRunsWhoseProcessIsGoneAreRemoved) {
    // mkdtemp overwrites the six X characters in place, so the string must be writable and holds
    // the real path afterwards.
    std::string pattern = (fs::temp_directory_path() / "arbook-base-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path base = pattern;
    const std::string dead = std::to_string(deadProcessId()), live = std::to_string(::getpid());
    // Only the first name has both the exact prefix and a dead process id. The others each break
    // one condition: a live process, no id, a different prefix, or another program's name.
    for (const std::string& name :
         {"arbook-run-" + dead + "-Ab12Cd", "arbook-run-" + live + "-Ab12Cd",
          std::string("arbook-run-Ab12Cd"), "arbook-runs-" + dead + "-x", "other-" + dead}) {
        fs::create_directories(base / name);
        std::ofstream(base / name / "settings.json") << "kept?";
    }
    removeOrphanRunFolders(base);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(base)) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected{"arbook-run-" + live + "-Ab12Cd", "arbook-run-Ab12Cd",
                                      "arbook-runs-" + dead + "-x", "other-" + dead};
    // Directory iteration has no fixed order and the live id varies, so both lists are sorted
    // before comparing.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    fs::remove_all(base);
}

TEST(RunFolderTest, AStopSignalRemovesTheFolderAndStillEndsTheProcess) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            // The folder is made in the child, because the signal has to end a whole process
            // without ending the test.
            const fs::path folder = makeRunFolder();
            std::ofstream(folder / "settings.json") << "values";
            std::ofstream(folder / "settings.json.tmp-Ab12Cd") << "partial";
            const std::string text = folder.string();
            // The path must be sent before the signal is raised, as the child does not return from
            // it. Codes 3 and 4 are normal exits, so either one fails the WIFSIGNALED check below.
            if (::write(pipeEnds[1], text.c_str(), text.size()) < 0) ::_exit(3);
            ::close(pipeEnds[1]);
            ::raise(signal);
            ::_exit(4);
        }
        ::close(pipeEnds[1]);
        char buffer[4096] = {};
        // The parent has closed its own write end, so a child that dies early gives 0 bytes here
        // instead of blocking. Reading one byte less than the zeroed buffer keeps the path
        // terminated.
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer - 1);
        ::close(pipeEnds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_GT(got, 0);
        // The process must die of the signal itself, so that whoever started it sees the true
        // cause; cleaning up and then exiting normally would fail here.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_FALSE(fs::exists(buffer)) << buffer;
    }
}

TEST(RunFolderTest, ANormalEndRemovesTheFolder) {
    const fs::path folder = makeRunFolder();
    ASSERT_FALSE(folder.empty());
    // rfind with position 0 tests for a prefix. The process id in the name is what lets a later
    // start tell whether the owner still runs.
    EXPECT_EQ(folder.filename().string().rfind("arbook-run-" + std::to_string(::getpid()) + "-", 0), 0u);
    std::ofstream(folder / "settings.json") << "values";
    removeRunFolder(folder);
    EXPECT_FALSE(fs::exists(folder));
}

}  // namespace
}  // namespace arbook::engine
