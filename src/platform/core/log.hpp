#pragma once
// The engine log. The app's own messages are plain lines with no prefix; the
// engine's diagnostics carry their level ("error: ", "warning: ", "debug: ")
// so the two are easy to tell apart in a session transcript. Every line is
// made printable (see printable.hpp): a line never holds a line break or a
// terminal control.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace arbook::engine {

enum class LogLevel : std::uint8_t { Debug, Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;  // without the level prefix
    // Written by perFrame(): a trace that a quiet transcript leaves out.
    bool perFrame = false;
    // Written by note(): the session's own marker, not the app's.
    bool note = false;
    // The line as it reads in the transcript (prefix included).
    std::string formatted() const;
};

using LogSink = std::function<void(const LogLine&)>;

class Log {
public:
    // The app's own messages.
    static void info(std::string_view text);
    // Engine diagnostics.
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void debug(std::string_view text);
    // The app's own lines that trace a value on every frame: plain lines like
    // info(), marked so that a quiet transcript can leave them out; sinks
    // (and so the session's log expectations) always get them.
    static void perFrame(std::string_view text);
    static void write(LogLevel level, std::string_view text, bool perFrame = false);
    // A marker of whoever drives the app (a session's `log` line): it reads
    // like an app line but is not one.
    static void note(std::string_view text);

    // Sinks receive every line at or above their level. Returns an id for removal.
    static int addSink(LogSink sink, LogLevel minimum = LogLevel::Info);
    static void removeSink(int id);

    // Terminal output: writes formatted lines to stdout. On by default.
    static void setTerminalEnabled(bool enabled);
    static void setTerminalMinimum(LogLevel minimum);
};

// Records every line written while it lives (debug included); used by tests
// and by the session runner's log expectations.
class LogCapture {
public:
    explicit LogCapture(bool silenceTerminal = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    // Lines at Info level and above, formatted.
    std::vector<std::string> texts() const;
    bool contains(std::string_view fragment) const;
    std::size_t count(std::string_view fragment) const;
    void clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    int sinkId_ = -1;
    bool silenced_ = false;
    bool previousTerminal_ = true;
};

}  // namespace arbook::engine
