/*
 * Reads the arguments of one command line from left to right. The typed readers get their token
 * from a shared cursor, check its form and range, and store the value. The first failure is kept
 * as the error text and makes later reads fail at once, so callers can chain reads with && and
 * look at the error afterwards.
 */
#include "app/session_script_args.hpp"

#include <algorithm>
#include <cstddef>

#include "platform/core/text_lines.hpp"

namespace arbook::runner::session_script {
namespace {

// A plain range test, independent of the locale and fine with negative char values, which
// std::isdigit is not.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal only: no hex, no nan/inf words, nothing after the digits.
bool isDecimal(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < n && isDigit(s[i])) ++i, ++digits;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && isDigit(s[i])) ++i, ++digits;
    }
    // Digits on either side of the point are enough: "5." and "-.5" pass, while "." and "+" do
    // not.
    if (digits == 0) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        while (i < n && isDigit(s[i])) ++i, ++exponentDigits;
        // An exponent mark needs digits after it, so "1e" and "1e+" are refused.
        if (exponentDigits == 0) return false;
    }
    return i == n;
}

// Checks the form only: "-3" passes here and is left to the range rule, while "" and a lone sign
// fail.
bool isWhole(std::string_view s) {
    std::size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    if (i == s.size()) return false;
    return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(i), s.end(), isDigit);
}

using engine::text_lines::withoutPlus;

// Returns the problem, or nullopt on success. "Main:Root/Child" gives scene "Main" and segments
// "Root" and "Child". On failure out may be partly filled.
std::optional<std::string> splitPath(std::string_view text, ObjectPath& out) {
    out = ObjectPath{};
    if (text.empty()) return "empty path";
    std::string_view rest = text;
    if (const std::size_t colon = text.find(':'); colon != std::string_view::npos) {
        if (colon == 0) return "empty scene name";
        out.scene = std::string(text.substr(0, colon));
        rest = text.substr(colon + 1);
        if (rest.find(':') != std::string_view::npos) return "more than one ':'";
    }
    while (true) {
        const std::size_t slash = rest.find('/');
        const std::string_view name = rest.substr(0, slash);
        // Also catches a leading, doubled or trailing slash: "Root/" leaves an empty rest for the
        // second round.
        if (name.empty()) return "empty object name";
        out.segments.emplace_back(name);
        if (slash == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(slash + 1);
    }
}

}  // namespace

// Returns false so that readers can return its result directly. A null found stands for the end of
// the line.
bool Args::fail(std::string_view expected, const Token* found, std::string_view note) {
    if (!failed_) {
        failed_ = true;
        error_ = std::string(command_) + ": expected " + std::string(expected) + ", found " + shown(found);
        if (!note.empty()) error_ += " (" + std::string(note) + ")";
    }
    return false;
}

// The returned pointer refers into the caller's token vector, so that vector must not change while
// it is in use.
const Token* Args::take(std::string_view expected) {
    if (failed_) return nullptr;
    const Token* token = peek();
    if (token == nullptr) {
        fail(expected, nullptr);
        return nullptr;
    }
    ++pos_;
    return token;
}

bool Args::end(std::string_view expected) {
    if (failed_) return false;
    if (const Token* token = peek()) return fail(expected, token);
    return true;
}

// A mismatch consumes nothing and records no error, so the caller can go on to another reading. A
// quoted word never matches.
bool Args::accept(std::string_view word) {
    const Token* token = peek();
    if (failed_ || token == nullptr || token->quoted || token->text != word) return false;
    ++pos_;
    return true;
}

bool Args::keyword(std::string_view word) {
    const Token* token = take(word);
    if (token == nullptr) return false;
    if (token->quoted || token->text != word) return fail(word, token);
    return true;
}

bool Args::number(double& out, std::string_view name, const NumberRule& rule) {
    const std::string expected = std::string(name) + " (" + std::string(rule.description) + ")";
    const Token* token = take(expected);
    if (token == nullptr) return false;
    if (token->quoted || !isDecimal(token->text)) return fail(expected, token);
    // A token of the right form can still fail to convert, and only that case gets the "out of
    // range" note.
    const auto read = engine::text_lines::finiteNumber<double>(withoutPlus(token->text));
    if (!read) return fail(expected, token, "out of range");
    const double value = *read;
    // With a minimum of 0, the inclusive form accepts 0 and the exclusive one refuses it.
    const bool aboveMin = rule.minExclusive ? value > rule.min : value >= rule.min;
    if (!aboveMin || value > rule.max) return fail(expected, token);
    out = value;
    return true;
}

bool Args::integer(int& out, std::string_view name, const IntRule& rule) {
    const std::string expected = std::string(name) + " (" + std::string(rule.description) + ")";
    const Token* token = take(expected);
    if (token == nullptr) return false;
    if (token->quoted || !isWhole(token->text)) return fail(expected, token);
    const auto read = engine::text_lines::number<int>(withoutPlus(token->text));
    if (!read) return fail(expected, token, "out of range");
    const int value = *read;
    // Under countRule, -1 ends here, whereas 3000000000 already fails the conversion where int has
    // 32 bits.
    if (value < rule.min || value > rule.max) return fail(expected, token);
    out = value;
    return true;
}

// Quoted and bare tokens are both accepted; out is untouched on failure.
bool Args::text(std::string& out, std::string_view name, bool allowEmpty) {
    const Token* token = take(name);
    if (token == nullptr) return false;
    if (token->text.empty() && !allowEmpty)
        return fail(std::string("a non-empty ") + std::string(name), token);
    out = token->text;
    return true;
}

bool Args::path(ObjectPath& out) {
    constexpr std::string_view expected = "PATH (an object path like [SCENE:]ROOT/CHILD)";
    const Token* token = take(expected);
    if (token == nullptr) return false;
    if (const auto problem = splitPath(token->text, out)) return fail(expected, token, *problem);
    return true;
}

bool Args::member(std::string& component, std::string& member, std::vector<std::string>& parts) {
    constexpr std::string_view expected = "COMPONENT.MEMBER (like Transform.position)";
    const Token* token = take(expected);
    if (token == nullptr) return false;
    std::vector<std::string> words;
    std::string_view text = token->text;
    // Adds the words before each dot; the remainder after the last dot is added below. "A..B" thus
    // yields an empty middle word, which is refused.
    for (std::size_t dot; (dot = text.find('.')) != std::string_view::npos; text.remove_prefix(dot + 1))
        words.emplace_back(text.substr(0, dot));
    words.emplace_back(text);
    const bool empty =
        std::any_of(words.begin(), words.end(), [](const std::string& w) { return w.empty(); });
    // "Transform.position" has two words and "MeshRenderer.material._Cutoff" three. A fourth is
    // allowed only if it is offset or scale.
    const bool sized = words.size() == 2 || words.size() == 3 ||
                       (words.size() == 4 && (words[3] == "offset" || words[3] == "scale"));
    if (empty || !sized) return fail(expected, token);
    component = words[0];
    member = words[1];
    // With two words this range is empty, which clears parts.
    parts.assign(words.begin() + 2, words.end());
    return true;
}

// Any token will do, even an empty one; quoted is passed on so that 5 and "5" can be told apart
// later.
bool Args::value(std::string& out, bool& quoted) {
    const Token* token = take("VALUE");
    if (token == nullptr) return false;
    out = token->text;
    quoted = token->quoted;
    return true;
}

}  // namespace arbook::runner::session_script
