/*
 * Turns each log call into one printable line and hands it first to stdout, then to the registered
 * sinks. The public calls end in deliver(), which reads one process-wide state holding the sinks,
 * the next sink id and the terminal settings. The terminal and each sink apply their own minimum
 * level, so a line hidden from one may still reach another. LogCapture is a sink with a scope: it
 * registers itself on construction, collects lines, then unregisters and puts the terminal setting
 * back.
 */
#include "platform/core/log.hpp"

#include <cstdio>
#include <utility>

#include "platform/core/printable.hpp"

namespace arbook::engine {
namespace {

struct SinkEntry {
    int id;
    LogLevel minimum;
    LogSink sink;
};

struct LogState {
    std::vector<SinkEntry> sinks;
    int nextId = 1;
    bool terminal = true;
    LogLevel terminalMinimum = LogLevel::Info;
};

// Function-local static, so it is built on first use and logging works even from another file's
// static initialiser.
LogState& state() {
    static LogState s;
    return s;
}

// Info leaves the switch and gets the empty string, which is why the app's own lines carry no
// prefix.
const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug: ";
        case LogLevel::Warning:
            return "warning: ";
        case LogLevel::Error:
            return "error: ";
        case LogLevel::Info:
            break;
    }
    return "";
}

}  // namespace

namespace {
// A sink added while a line is being delivered first sees the next line, and one removed meanwhile
// still gets this line from the snapshot.
void deliver(const LogLine& line) {
    const LogLevel level = line.level;
    auto& s = state();
    if (s.terminal && level >= s.terminalMinimum) {
        std::string out = line.formatted();
        out.push_back('\n');
        std::fwrite(out.data(), 1, out.size(), stdout);
    }
    // A sink may add or remove sinks; iterate over a snapshot.
    auto sinks = s.sinks;
    for (auto& entry : sinks)
        if (level >= entry.minimum) entry.sink(line);
}
}  // namespace

std::string LogLine::formatted() const { return prefix(level) + text; }

// A name or value from content may hold a newline or terminal codes: every
// line stays one line, whatever it quotes.
void Log::note(std::string_view text) { deliver({LogLevel::Info, printableLine(text), false, true}); }

// Text is made printable here, before the LogLine is built, so the terminal and the sinks see the
// same characters.
void Log::write(LogLevel level, std::string_view text, bool perFrame) {
    deliver({level, printableLine(text), perFrame, false});
}

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }
void Log::debug(std::string_view text) { write(LogLevel::Debug, text); }

void Log::perFrame(std::string_view text) { write(LogLevel::Info, text, true); }

int Log::addSink(LogSink sink, LogLevel minimum) {
    auto& s = state();
    // Ids count up from 1 and are not reused after a removal, so a stale id cannot remove a later
    // sink.
    int id = s.nextId++;
    s.sinks.push_back({id, minimum, std::move(sink)});
    return id;
}

void Log::removeSink(int id) {
    auto& sinks = state().sinks;
    for (auto it = sinks.begin(); it != sinks.end(); ++it)
        if (it->id == id) {
            // erase() invalidates the iterator, so the loop must end here. An id that matches no
            // entry changes nothing.
            sinks.erase(it);
            return;
        }
}

void Log::setTerminalEnabled(bool enabled) { state().terminal = enabled; }
void Log::setTerminalMinimum(LogLevel minimum) { state().terminalMinimum = minimum; }

// The old terminal setting is saved before it is switched off. Nested captures must end in reverse
// order for the first setting to come back.
LogCapture::LogCapture(bool silenceTerminal) : silenced_(silenceTerminal) {
    previousTerminal_ = state().terminal;
    if (silenced_) state().terminal = false;
    sinkId_ = Log::addSink([this](const LogLine& line) { lines_.push_back(line); }, LogLevel::Debug);
}

LogCapture::~LogCapture() {
    Log::removeSink(sinkId_);
    if (silenced_) state().terminal = previousTerminal_;
}

std::vector<std::string> LogCapture::texts() const {
    std::vector<std::string> out;
    for (auto& line : lines_)
        if (line.level != LogLevel::Debug) out.push_back(line.formatted());
    return out;
}

bool LogCapture::contains(std::string_view fragment) const { return count(fragment) > 0; }

// Counts lines, not occurrences: a line holding the fragment twice adds one. The prefix is
// searched too, so "warning: " finds warnings, and debug lines count although texts() drops them.
std::size_t LogCapture::count(std::string_view fragment) const {
    std::size_t n = 0;
    for (auto& line : lines_)
        if (line.formatted().find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace arbook::engine
