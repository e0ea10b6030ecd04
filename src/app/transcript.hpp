#pragma once
// Where a run's engine log goes: every line at info level and above, as it is
// written, to the terminal (unless quiet) and to the log file when there is
// one. The engine's error lines go to the error stream; the book's own lines
// are marked "book: " so that they do not read as the runner's or a session's
// own; the per-frame traces are left out of a quiet run. The engine's own
// terminal output is off meanwhile, so the runner decides where each line
// lands. What a session's expectations read is not touched by any of this.
#include <ostream>
#include <streambuf>
#include <string>

#include "platform/core/fwd.hpp"

namespace arbook::runner {

class Transcript {
public:
    // `file` may be null; a quiet transcript writes nothing to the terminal.
    Transcript(std::ostream& terminal, std::ostream& errors, std::ostream* file, bool quiet);

    // How a line reads in the transcript.
    static std::string format(const engine::LogLine& line);
    ~Transcript();
    Transcript(const Transcript&) = delete;
    Transcript& operator=(const Transcript&) = delete;

    // The most recent error line, without its prefix; empty when none.
    const std::string& lastError() const { return lastError_; }
    // The system's error of the first failed write to the file (ENOSPC on a
    // full disk); 0 while every write went through.
    int fileError() const { return fileError_; }

private:
    std::ostream* terminal_;
    std::ostream* errors_;
    std::ostream* file_;
    bool quiet_;
    std::string lastError_;
    int fileError_ = 0;
    int sinkId_ = -1;
};

// The stream buffer behind TeeStream; a base of it so it exists before the
// stream that uses it.
class TeeBuffer : public std::streambuf {
protected:
    TeeBuffer(std::ostream& first, std::ostream* second) : first_(&first), second_(second) {}
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;

private:
    std::ostream* first_;
    std::ostream* second_;
};

// Writes everything to two streams: failures go to stderr and into the log file.
class TeeStream : private TeeBuffer, public std::ostream {
public:
    // `second` may be null.
    TeeStream(std::ostream& first, std::ostream* second) : TeeBuffer(first, second), std::ostream(this) {}
};

}  // namespace arbook::runner
