/*
 * Receives engine log lines through a sink that lives as long as its Transcript, and separately
 * copies a stream's bytes to two others.
 */
#include "app/transcript.hpp"

#include <cerrno>

#include "platform/core/log.hpp"

namespace arbook::runner {

// The streams are held by pointer and the sink captures `this`, so the streams must outlive the
// object.
Transcript::Transcript(std::ostream& terminal, std::ostream& errors, std::ostream* file, bool quiet)
    : terminal_(&terminal), errors_(&errors), file_(file), quiet_(quiet) {
    engine::Log::setTerminalEnabled(false);
    sinkId_ = engine::Log::addSink(
        [this](const engine::LogLine& line) {
            // Recorded before the quiet checks, so a quiet run still knows its last error.
            if (line.level == engine::LogLevel::Error) lastError_ = line.text;
            if (quiet_ && line.perFrame) return;
            const std::string text = format(line);
            if (!quiet_)
                *(line.level == engine::LogLevel::Error ? errors_ : terminal_) << text << '\n' << std::flush;
            if (file_ && *file_) {
                // Clearing errno keeps an older error from being blamed on this write; EIO stands
                // in when none is set, and the first failure is kept.
                errno = 0;
                *file_ << text << '\n' << std::flush;
                if (!*file_ && fileError_ == 0) fileError_ = errno != 0 ? errno : EIO;
            }
        },
        engine::LogLevel::Info);
}

std::string Transcript::format(const engine::LogLine& line) {
    if (line.level == engine::LogLevel::Info && !line.note) return "book: " + line.text;
    return line.formatted();
}

Transcript::~Transcript() {
    engine::Log::removeSink(sinkId_);
    engine::Log::setTerminalEnabled(true);
}

TeeBuffer::int_type TeeBuffer::overflow(int_type c) {
    // With no character to write, returns a value other than eof, which means success.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    first_->put(ch);
    if (second_) second_->put(ch);
    return c;
}

std::streamsize TeeBuffer::xsputn(const char* text, std::streamsize count) {
    first_->write(text, count);
    if (second_) second_->write(text, count);
    return count;
}

}  // namespace arbook::runner
