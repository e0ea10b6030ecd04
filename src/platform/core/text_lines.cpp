/*
 * Cuts text into lines, words and key-value pairs as views into the caller's buffer, so the
 * results last only as long as that buffer. ContentLines draws from Lines, which counts before
 * anything is skipped, so line numbers still match the file.
 */
#include "platform/core/text_lines.hpp"

namespace arbook::engine::text_lines {

namespace {
constexpr std::string_view spaces = " \t\r";
}  // namespace

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(spaces);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(spaces) - first + 1);
}

std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> result;
    for (std::size_t at = text.find_first_not_of(spaces); at != std::string_view::npos;
         at = text.find_first_not_of(spaces, at)) {
        // The last word has no space after it: find_first_of gives npos, which min brings down to
        // the text's length.
        const std::size_t end = std::min(text.find_first_of(spaces, at), text.size());
        result.push_back(text.substr(at, end - at));
        at = end;
    }
    return result;
}

bool Lines::next(Line& line) {
    if (rest_.empty()) return false;
    const std::size_t newline = rest_.find('\n');
    line.number = ++count_;
    line.ended = newline != std::string_view::npos;
    line.text = rest_.substr(0, newline);
    // After "a\n" the rest is empty, so the next call returns false.
    rest_ = line.ended ? rest_.substr(newline + 1) : std::string_view();
    return true;
}

bool ContentLines::next(Line& line) {
    while (lines_.next(line)) {
        line.text = trim(line.text);
        if (!line.text.empty() && line.text.front() != '#') return true;
    }
    return false;
}

std::string at(const Line& line) { return "line " + std::to_string(line.number) + ": "; }

// Splits at the first '=': "a = b=c" gives "a" and "b=c", and "=x" an empty key.
std::optional<Assignment> assignment(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return Assignment{trim(line.substr(0, equals)), trim(line.substr(equals + 1))};
}

}  // namespace arbook::engine::text_lines
