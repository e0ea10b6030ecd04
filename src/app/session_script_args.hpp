#pragma once
// The arguments of one session command line, read in order: numbers within
// their range, whole numbers, fixed words, text, object paths and members.
// The first problem wins: later ones on the same line are usually its echo.
#include <array>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "app/session_script.hpp"
#include "app/session_script_tokens.hpp"
#include "app/session_script_words.hpp"

namespace arbook::runner::session_script {

// Durations are bounded so the executor can turn them into frame counts
// without overflowing.
inline constexpr double maxSeconds = 86400.0;
inline constexpr int maxScreenSide = 16384;

struct NumberRule {
    std::string_view description;
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool minExclusive = false;
};

inline constexpr NumberRule anyRule{"a number"};
inline constexpr NumberRule frameSecondsRule{"a number from 0.0001 to 86400", minFrameSeconds, maxSeconds};
inline constexpr NumberRule secondsRule{"a number from 0 to 86400", 0.0, maxSeconds};
inline constexpr NumberRule nonNegativeRule{"a number >= 0", 0.0};
inline constexpr NumberRule latitudeRule{"a number from -90 to 90", -90.0, 90.0};
inline constexpr NumberRule longitudeRule{"a number from -180 to 180", -180.0, 180.0};

struct IntRule {
    std::string_view description;
    int min = 0;
    int max = std::numeric_limits<int>::max();
};

inline constexpr IntRule countRule{"a whole number >= 0", 0};
inline constexpr IntRule tapsRule{"a whole number >= 1", 1};
inline constexpr IntRule screenRule{"a whole number from 1 to 16384", 1, maxScreenSide};

class Args {
public:
    Args(std::string_view command, const std::vector<Token>& tokens) : command_(command), tokens_(tokens) {}

    const std::string& error() const { return error_; }

    const Token* peek() const { return pos_ < tokens_.size() ? &tokens_[pos_] : nullptr; }

    bool fail(std::string_view expected, const Token* found, std::string_view note = {});
    const Token* take(std::string_view expected);
    bool end(std::string_view expected = "end of line");
    // Consumes `word` if it is next, for optional clauses.
    bool accept(std::string_view word);
    bool keyword(std::string_view word);
    bool number(double& out, std::string_view name, const NumberRule& rule);
    bool integer(int& out, std::string_view name, const IntRule& rule);

    template <class E, std::size_t N>
    bool word(E& out, const std::array<Word<E>, N>& words) {
        const std::string expected = listWords(words);
        const Token* token = take(expected);
        if (token == nullptr) return false;
        if (!token->quoted) {
            for (const auto& w : words) {
                if (w.text == token->text) {
                    out = w.value;
                    return true;
                }
            }
        }
        return fail(expected, token);
    }

    bool text(std::string& out, std::string_view name, bool allowEmpty);
    bool path(ObjectPath& out);
    // COMPONENT.MEMBER, or COMPONENT.MEMBER.PROPERTY[.offset|.scale] for a
    // material's shader property.
    bool member(std::string& component, std::string& member, std::vector<std::string>& parts);
    bool value(std::string& out, bool& quoted);

private:
    std::string_view command_;
    const std::vector<Token>& tokens_;
    std::size_t pos_ = 1;  // after the command word
    bool failed_ = false;
    std::string error_;
};

}  // namespace arbook::runner::session_script
