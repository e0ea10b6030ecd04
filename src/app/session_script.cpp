/*
 * Turns script text into a list of commands plus a list of errors. Each line is stripped, checked,
 * split into tokens, matched to a table entry by its first token and handed to that entry's
 * parser, which reads the rest through an Args cursor. A bad line adds one error and parsing goes
 * on, so a result can hold both commands and errors. Loading from disk reads the whole file into
 * memory first, then takes the same path.
 */
#include "app/session_script.hpp"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <system_error>

#include "app/session_script_args.hpp"
#include "app/session_script_commands.hpp"
#include "app/session_script_tokens.hpp"
#include "platform/core/text_lines.hpp"

namespace arbook::runner {
namespace {

// A file that is not a session script (a binary, the wrong path) would
// otherwise produce one error per line; nobody reads past the first hundred.
constexpr std::size_t maxErrors = 100;
// Scripts are written by hand; anything bigger is the wrong file.
constexpr std::uintmax_t maxFileBytes = 64u * 1024u * 1024u;

}  // namespace

ParseResult parseSessionScript(std::string_view text, std::string fileName) {
    ParseResult result;
    result.script.file = std::move(fileName);
    const std::string& file = result.script.file;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // editors on some systems add one

    // Returns false once the list is full, which ends the loop: problem 101 is replaced by the
    // "stopped after" entry, so the list holds at most 101 entries.
    auto report = [&](int line, const std::string& message) {
        if (result.errors.size() == maxErrors) {
            result.errors.push_back(file + ": stopped after " + std::to_string(maxErrors) + " errors");
            return false;
        }
        result.errors.push_back(file + ":" + std::to_string(line) + ": " + message);
        return true;
    };

    std::vector<session_script::Token> tokens;
    engine::text_lines::Lines lines(text);
    engine::text_lines::Line next;
    while (true) {
        // Tested before the next line is read, because line numbers are kept as int in
        // SessionCommand.
        if (lines.count() == INT_MAX) {
            result.errors.push_back(file + ": more than " + std::to_string(INT_MAX) + " lines");
            break;
        }
        if (!lines.next(next)) break;
        const int lineNumber = next.number;
        std::string_view line = next.text;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        std::optional<std::string> problem = session_script::checkText(line);
        if (!problem) problem = session_script::tokenize(line, tokens);
        // A line without tokens adds neither a command nor an error. The problem is tested first
        // because a failed tokenize also lands here.
        if (!problem && tokens.empty()) continue;
        if (!problem) {
            const session_script::Token& first = tokens.front();
            const session_script::CommandEntry* entry = session_script::findCommand(first);
            if (entry == nullptr) {
                problem = session_script::unknownCommand(first);
            } else {
                session_script::Args args(entry->name, tokens);
                if (session_script::Parsed action = entry->parse(args)) {
                    result.script.commands.push_back(SessionCommand{lineNumber, std::move(*action)});
                } else {
                    problem = args.error();
                }
            }
        }
        if (problem && !report(lineNumber, *problem)) break;
    }
    return result;
}

ParseResult loadSessionScript(const std::filesystem::path& path) {
    const std::string name = path.string();
    auto failure = [&](const std::string& why) {
        ParseResult result;
        result.script.file = name;
        result.errors.push_back(name + ": cannot read session script: " + why);
        return result;
    };

    std::error_code ec;
    // With ec passed, a failed lookup returns false instead of throwing, and fopen below then
    // reports the reason.
    if (std::filesystem::is_directory(path, ec)) return failure("it is a directory");
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(name.c_str(), "rb"), std::fclose);
    if (!file) return failure(std::error_code(errno, std::generic_category()).message());

    std::string text;
    std::array<char, 65536> buffer{};
    while (true) {
        const std::size_t count = std::fread(buffer.data(), 1, buffer.size(), file.get());
        // Checked before appending, so the text never exceeds the limit; exactly 64 MiB still
        // passes.
        if (text.size() + count > maxFileBytes) return failure("larger than 64 MiB");
        text.append(buffer.data(), count);
        // A short read means end of file or an error; ferror below tells them apart.
        if (count < buffer.size()) break;
    }
    if (std::ferror(file.get())) return failure("read error");
    return parseSessionScript(text, name);
}

}  // namespace arbook::runner
