/*
 * Walks a script's commands in order, handing each to the Executor visitor, which calls back into
 * frame(), framesFor(), findLine() and the pass and fail methods here. Every frame goes through
 * frame(), where quitting and the frame limit are noticed; execute() turns either into Flow::Stop,
 * and run() then reports what was left over. A log sink fills lines_ for as long as the runner
 * lives, and the log commands search that list. Failures are written out at once and counted in
 * outcome_, so a failing command does not end the session.
 */
#include "app/session_runner.hpp"

#include <cmath>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <variant>

#include "app/session_runner_executor.hpp"
#include "platform/core/log.hpp"
#include "platform/core/printable.hpp"

namespace arbook::runner {
namespace {

std::string commandName(const SessionCommand& command) {
    // With no space in the text, find() gives npos and substr() keeps all of it; "wait 0.5" would
    // give "wait".
    std::string text = describe(command);
    return text.substr(0, text.find(' '));
}

}  // namespace

SessionRunner::SessionRunner(EngineHost& host, SessionOptions options, std::ostream& failures)
    : host_(host), options_(options), failures_(failures), dt_(options.dt) {
    // The sink captures this, so the destructor has to remove it, and the runner can't be copied.
    sinkId_ = engine::Log::addSink(
        [this](const engine::LogLine& line) {
            if (!writingNote_) lines_.push_back(line.formatted());
        },
        engine::LogLevel::Debug);
}

SessionRunner::~SessionRunner() { engine::Log::removeSink(sinkId_); }

void SessionRunner::run(const SessionScript& script) {
    // Borrowed for the length of this call only. failExpectation() and failCommand() read the file
    // name through it, so they must not be called outside run().
    script_ = &script;
    const auto& commands = script.commands;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        // After a quit, the setting checks directly behind the stopping command still run. Their
        // returned Flow is ignored, since it is Stop for each of them once the app has quit.
        if (execute(commands[i]) == Flow::Next) continue;
        // What the app saved at quit can still be checked.
        if (host_.hasQuit() && !outcome_.frameLimitReached)
            while (i + 1 < commands.size() && std::holds_alternative<ExpectSetting>(commands[i + 1].action))
                execute(commands[++i]);
        // Counted after those setting checks moved i on: with 10 commands, a stop at index 3 and
        // two checks after it, i is 5 and 4 commands are left.
        const std::size_t left = commands.size() - i - 1;
        const std::string place = script.file + ":" + std::to_string(commands[i].line) + ": ";
        // Reaching the limit is a failure even on the last command, because that command was cut
        // short; a quit fails only when commands are left behind it.
        if (outcome_.frameLimitReached) {
            ++outcome_.commandsFailed;
            failures_ << place << "the frame limit (" << *options_.maxFrames
                      << " frames) stopped the session here; this command and the " << left
                      << " after it did not run to the end\n";
        } else if (left > 0) {
            ++outcome_.commandsFailed;
            failures_ << place << "the app quit here; the " << left << (left == 1 ? " command" : " commands")
                      << " after it did not run\n";
        }
        break;
    }
    if (togetherLine_ != 0) {
        ++outcome_.commandsFailed;
        failures_ << script.file << ":" << togetherLine_
                  << ": together has no end; its input never reached a frame\n";
        // Cleared so that an unclosed group does not reach into a later run().
        togetherLine_ = 0;
    }
    script_ = nullptr;
}

void SessionRunner::runFree(std::int64_t frames) {
    for (std::int64_t i = 0; i < frames; ++i)
        if (!frame()) break;
}

// Runs one command and says whether the session may go on. Inside a group, commands that run
// frames of their own, such as a tap, are refused because they would split the group's single
// frame. End and Together are let through so that their own handlers can close the group or report
// the nesting.
SessionRunner::Flow SessionRunner::execute(const SessionCommand& command) {
    // Only input lines and device settings can wait for a group's frame.
    if (togetherLine_ != 0 &&
        !(std::holds_alternative<Pointer>(command.action) &&
          std::get<Pointer>(command.action).action != PointerAction::Tap) &&
        !std::holds_alternative<MouseButton>(command.action) &&
        !std::holds_alternative<Axes>(command.action) && !std::holds_alternative<Scroll>(command.action) &&
        !std::holds_alternative<Key>(command.action) && !std::holds_alternative<Touch>(command.action) &&
        !std::holds_alternative<Accel>(command.action) &&
        !std::holds_alternative<Orientation>(command.action) &&
        !std::holds_alternative<Screen>(command.action) && !std::holds_alternative<Device>(command.action) &&
        !std::holds_alternative<End>(command.action) && !std::holds_alternative<Together>(command.action)) {
        failCommand(command, "only input lines may stand between together (line " +
                                 std::to_string(togetherLine_) + ") and end");
        return Flow::Next;
    }
    try {
        // Exceptions, such as the one framesFor() throws for too long a wait, become a failed
        // command, and the session continues.
        std::visit(Executor{*this, command}, command.action);
    } catch (const std::exception& e) {
        failCommand(command, e.what());
    }
    return host_.hasQuit() || outcome_.frameLimitReached ? Flow::Stop : Flow::Next;
}

bool SessionRunner::frame() {
    if (host_.hasQuit()) return false;
    // Tested before the step, so with a limit of 100 a script that needs exactly 100 frames passes
    // untouched and only the request for another sets the flag.
    if (options_.maxFrames && host_.framesRun() >= *options_.maxFrames) {
        outcome_.frameLimitReached = true;
        return false;
    }
    // A step in which the app quits still returns true; the next call is the one that returns
    // false.
    host_.step(dt_);
    return true;
}

namespace {
std::string shortNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}
}  // namespace

std::int64_t SessionRunner::framesFor(double seconds) const {
    // Rounds up to whole frames: 0.51 s at 1/60 s is 30.6, so 31. The small subtraction stops
    // rounding noise from adding a frame: 30.000000000000004 counts as 30.
    const double frames = std::ceil(seconds / dt_ - 1e-9);
    // Compared as a double, before the cast, because converting a value too large for the integer
    // type is undefined.
    if (frames > static_cast<double>(maxWaitFrames))
        throw std::runtime_error(shortNumber(seconds) + " s at a frame of " + shortNumber(dt_) + " s is " +
                                 shortNumber(frames) + " frames, over the limit of " +
                                 std::to_string(maxWaitFrames) + " for one command");
    return frames > 0 ? static_cast<std::int64_t>(frames) : 0;
}

// Gives the index of the first line containing the text anywhere in it. A start equal to the
// number of lines is valid and finds nothing.
std::optional<std::size_t> SessionRunner::findLine(const std::string& text, std::size_t from) const {
    for (std::size_t i = from; i < lines_.size(); ++i)
        if (lines_[i].find(text) != std::string::npos) return i;
    return std::nullopt;
}

void SessionRunner::pass() { ++outcome_.passed; }

void SessionRunner::failExpectation(const SessionCommand& command, const std::string& found) {
    ++outcome_.failed;
    failures_ << script_->file << ":" << command.line << ": expectation failed: " << describe(command)
              << ": found " << engine::printableLine(found) << "\n";
}

void SessionRunner::failCommand(const SessionCommand& command, const std::string& why) {
    ++outcome_.commandsFailed;
    failures_ << script_->file << ":" << command.line << ": " << commandName(command) << ": "
              << engine::printableLine(why) << "\n";
}

}  // namespace arbook::runner
