#pragma once
// The small line-based formats (materials, video and mesh files, render
// textures, the settings file, values in session scripts) read their text
// with these, so every reader numbers lines, trims and reads numbers alike.
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace arbook::engine::text_lines {

// Spaces, tabs and carriage returns (files written on Windows) off both ends.
std::string_view trim(std::string_view text);

// The words of a line, split at runs of spaces, tabs and carriage returns.
std::vector<std::string_view> words(std::string_view text);

// Hand-written numbers may start with '+', which from_chars does not take:
// `text` without it ("+2" -> "2"; "+-2" stays as it is, to be refused).
inline std::string_view withoutPlus(std::string_view text) {
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
    return text;
}

// The number that is the whole of `text`: no spaces, no leading '+'. A
// floating-point one may be "inf" or "nan", as to_chars writes them.
template <class T>
std::optional<T> number(std::string_view text) {
    static_assert(std::is_arithmetic_v<T>);
    T value{};
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || failure != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The same, refusing infinities and NaN.
template <class T>
std::optional<T> finiteNumber(std::string_view text) {
    auto value = number<T>(text);
    if constexpr (std::is_floating_point_v<T>)
        if (value && !std::isfinite(*value)) return std::nullopt;
    return value;
}

struct Line {
    int number = 0;         // from 1
    std::string_view text;  // without its '\n'
    bool ended = false;     // false for a last line the text stops in the middle of
};

// The lines of a text in order. A text ending in '\n' has no empty line after it.
class Lines {
public:
    explicit Lines(std::string_view text) : rest_(text) {}
    bool next(Line& line);
    int count() const { return count_; }

private:
    std::string_view rest_;
    int count_ = 0;
};

// The lines of a hand-written file that say something: trimmed, with blank
// lines and '#' comments skipped.
class ContentLines {
public:
    explicit ContentLines(std::string_view text) : lines_(text) {}
    bool next(Line& line);

private:
    Lines lines_;
};

// "line 3: ", the start of a message about a line.
std::string at(const Line& line);

// A "key = value" line, both sides trimmed.
struct Assignment {
    std::string_view key;
    std::string_view value;
};
// Nothing for a line without '='.
std::optional<Assignment> assignment(std::string_view line);

}  // namespace arbook::engine::text_lines
