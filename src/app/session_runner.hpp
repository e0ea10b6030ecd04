#pragma once
// Plays a parsed session script against the engine host: time passes frame by
// frame, input is queued to the scripted backend, device settings change, and
// expectations are checked against the world and the log. What each command
// does to the frame count is described in docs/session-format.md.
//
// A failed expectation is written as "FILE:LINE: expectation failed:
// <command>: found <what>" and the session goes on. A command that cannot be
// done (a click on an object that is not on screen, an unknown key) is written
// as "FILE:LINE: <name>: <why>" and the session goes on too. The session stops
// when the app quits or the frame limit is reached; commands left over then
// count as one failed command.
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/engine_host.hpp"
#include "app/session_script.hpp"

namespace arbook::runner {

struct SessionOptions {
    // Frame delta until the script's first `dt`.
    double dt = 1.0 / 60.0;
    // Frames the host may run in all; none when empty.
    std::optional<std::int64_t> maxFrames;
    // Runs at each `log` line, before its text is written (a picture of the
    // tour at every step).
    std::function<void(const std::string& text)> onLogLine;
    // Writes what the last frame showed as a PNG; false with `error` set.
    // Unset in a headless run, where `screenshot` lines only say so.
    std::function<bool(const std::string& file, std::string& error)> screenshot;
};

struct SessionOutcome {
    int passed = 0;  // expectations, `until log` included
    int failed = 0;
    int commandsFailed = 0;  // commands that could not be done
    bool frameLimitReached = false;
    bool ok() const { return failed == 0 && commandsFailed == 0; }
};

class SessionRunner {
public:
    // Records the log from here on: log expectations see every line written
    // since, at every level with its prefix ("error: ..."), debug included.
    // Failures go to `failures`.
    SessionRunner(EngineHost& host, SessionOptions options, std::ostream& failures);
    ~SessionRunner();
    SessionRunner(const SessionRunner&) = delete;
    SessionRunner& operator=(const SessionRunner&) = delete;

    void run(const SessionScript& script);
    // Without a script: frames until the app quits, `frames` have run or the
    // frame limit is reached.
    void runFree(std::int64_t frames);

    const SessionOutcome& outcome() const { return outcome_; }
    double dt() const { return dt_; }

private:
    struct Executor;
    enum class Flow { Next, Stop };

    Flow execute(const SessionCommand& command);
    // One frame; false, without running it, once the frame limit is reached.
    bool frame();
    // Frames to cover `seconds` at the current delta.
    std::int64_t framesFor(double seconds) const;

    // Log lines (formatted) since the last log expectation consumed them.
    std::optional<std::size_t> findLine(const std::string& text, std::size_t from) const;

    void pass();
    void failExpectation(const SessionCommand& command, const std::string& found);
    void failCommand(const SessionCommand& command, const std::string& why);

    EngineHost& host_;
    SessionOptions options_;
    std::ostream& failures_;
    const SessionScript* script_ = nullptr;
    double dt_;
    std::vector<std::string> lines_;
    // Where the next `until log` starts looking.
    std::size_t untilFrom_ = 0;
    int sinkId_ = -1;
    bool writingNote_ = false;
    // Inside `together` ... `end`: input lines wait for the group's frame.
    int togetherLine_ = 0;
    SessionOutcome outcome_;
};

}  // namespace arbook::runner
