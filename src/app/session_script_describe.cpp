// describe(): a command written back as a script line that parses to the same
// command, numbers in plain digits and text quoted only where it must be.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <system_error>

#include "app/session_script.hpp"
#include "app/session_script_words.hpp"

namespace arbook::runner {
namespace {

using namespace session_script;

// The to_chars overloads without a precision give the shortest digits that read back to the same
// double, so nothing is rounded away. The default form picks whichever notation is shorter and
// would turn 100000 into 1e+05; the fixed form keeps it as 100000. Zero is tested apart because it
// lies below 1e-4, while infinities and NaN fail the range test and take the default form.
std::string formatNumber(double v) {
    std::array<char, 64> buffer{};
    const double magnitude = std::fabs(v);
    // Plain digits read better than exponents for the sizes scripts use.
    const bool plain = v == 0 || (magnitude >= 1e-4 && magnitude < 1e15);
    const auto result =
        plain ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, std::chars_format::fixed)
              : std::to_chars(buffer.data(), buffer.data() + buffer.size(), v);
    if (result.ec != std::errc{}) return "?";
    // to_chars writes no terminating null, so the end of the text comes from the returned pointer.
    return std::string(buffer.data(), result.ptr);
}

// Escapes exactly the two characters tokenize() accepts after a backslash; any other escape would
// be rejected on reading, so a tab stays as it is. The text a"b becomes "a\"b".
std::string quote(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Empty text needs quotes because bare it would leave no token at all. A blank would split the
// text, a # would cut it off and a quote would open a quoted part. A backslash is not in the set:
// tokenize() gives it a meaning only inside quotes.
bool needsQuotes(std::string_view text) {
    return text.empty() || text.find_first_of(" \t#\"") != std::string_view::npos;
}

std::string bareOrQuoted(std::string_view text) {
    return needsQuotes(text) ? quote(text) : std::string(text);
}

// Joins the scene, when there is one, and the segments into one token: scene Main with Canvas and
// Title gives Main:Canvas/Title. If any part needs quotes the whole path is quoted. With
// guardKeywords the finished text is also compared with the words that may follow `expect`, so an
// object called log is quoted while log/Title stays bare.
std::string formatPath(const ObjectPath& path, bool guardKeywords) {
    std::string text = path.scene ? *path.scene + ":" : std::string();
    for (std::size_t i = 0; i < path.segments.size(); ++i) {
        if (i > 0) text += '/';
        text += path.segments[i];
    }
    const bool keyword = guardKeywords && std::find(expectKeywords.begin(), expectKeywords.end(), text) !=
                                              expectKeywords.end();
    return keyword ? quote(text) : bareOrQuoted(text);
}

// Gathers the lambdas' call operators in one object, so std::visit picks the one for the action
// held. None of them is generic, so a new kind of action without its own lambda does not compile.
// All must return the same type, hence the explicit std::string in the ones for fixed words.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

std::string describe(const SessionCommand& command) {
    const auto n = formatNumber;
    return std::visit(
        Overloaded{
            [&](const Dt& c) { return "dt " + n(c.seconds); },
            [&](const Frames& c) { return "frames " + std::to_string(c.count); },
            [&](const Wait& c) { return "wait " + n(c.seconds); },
            [&](const UntilLog& c) {
                // A limit of 10 is left out, so a line without `within` has to be read as 10 for
                // the round trip to hold; 2.5 is written as within 2.5.
                return "until log " + quote(c.text) + (c.within == 10 ? "" : " within " + n(c.within));
            },
            [&](const Pointer& c) {
                // The action's word is itself the command word, as in tap 100 200.
                return std::string(wordFor(pointerWords, c.action)) + " " + n(c.x) + " " + n(c.y);
            },
            [&](const Drag& c) {
                return "drag " + n(c.x1) + " " + n(c.y1) + " " + n(c.x2) + " " + n(c.y2) + " " + n(c.seconds);
            },
            [&](const Click& c) { return "click " + formatPath(c.path, false); },
            [&](const MouseButton& c) {
                return "button " + std::to_string(c.button) + " " + std::string(wordFor(downUpWords, c.down));
            },
            [&](const Axes& c) { return "axes " + n(c.dx) + " " + n(c.dy); },
            [&](const Scroll& c) { return "scroll " + n(c.dx) + " " + n(c.dy); },
            [&](const Key& c) {
                return "key " + bareOrQuoted(c.name) + " " + std::string(wordFor(downUpWords, c.down));
            },
            [&](const Press& c) { return "press " + bareOrQuoted(c.name); },
            [&](const Touch& c) {
                // A single tap is the implied count and is not written; two taps end the line with
                // taps 2.
                return "touch " + std::to_string(c.id) + " " +
                       std::string(wordFor(touchPhaseWords, c.phase)) + " " + n(c.x) + " " + n(c.y) +
                       (c.taps == 1 ? "" : " taps " + std::to_string(c.taps));
            },
            [&](const Accel& c) { return "accel " + n(c.x) + " " + n(c.y) + " " + n(c.z); },
            [&](const Orientation& c) {
                return "orientation " + std::string(wordFor(orientationWords, c.value));
            },
            [&](const Device& c) { return "device " + std::string(wordFor(deviceWords, c.kind)); },
            [&](const Screen& c) {
                return "screen " + std::to_string(c.width) + " " + std::to_string(c.height);
            },
            [&](const Pause&) { return std::string("pause"); },
            [&](const Resume&) { return std::string("resume"); },
            [&](const Quit&) { return std::string("quit"); },
            [&](const Together&) { return std::string("together"); },
            [&](const End&) { return std::string("end"); },
            [&](const SceneLoad& c) {
                return "load " + bareOrQuoted(c.name) + (c.additive ? " additive" : "");
            },
            [&](const SceneUnload& c) { return "unload " + bareOrQuoted(c.name); },
            [&](const Location& c) {
                std::string out = "location " + std::string(wordFor(locationWords, c.state));
                // The position, accuracy and timestamp are written for the running state alone; in
                // the other states the line ends after the state word and those fields are
                // dropped.
                if (c.state == LocationState::Running) {
                    out += " " + n(c.latitude) + " " + n(c.longitude) + " " + n(c.altitude) + " " +
                           n(c.accuracy) + " " + n(c.timestamp);
                }
                return out;
            },
            [&](const Tracker& c) {
                return std::string(wordFor(trackerWords, c.event)) + " " + bareOrQuoted(c.name);
            },
            [&](const ExpectLog& c) {
                return std::string(c.negate ? "expect nolog " : "expect log ") + quote(c.text) +
                       (c.count ? " count " + std::to_string(*c.count) : "");
            },
            [&](const ExpectObject& c) {
                return "expect " + std::string(wordFor(objectStateWords, c.state)) + " " +
                       formatPath(c.path, false);
            },
            [&](const ExpectScene& c) {
                return "expect scene " + bareOrQuoted(c.name) + " " +
                       std::string(wordFor(sceneStateWords, c.state));
            },
            [&](const ExpectMember& c) {
                // The quoted flag is kept even where the characters need no quotes, because a
                // token remembers whether it was quoted: a value given as "5" must not come back
                // as a bare 5.
                const bool quoteValue = c.quoted || needsQuotes(c.value);
                // Component, member and deeper parts form one dotted token, such as
                // Body.position.x.
                std::string member = c.component + "." + c.member;
                for (const std::string& part : c.parts) member += "." + part;
                // The path comes straight after `expect`, where a keyword would select another
                // form, so this is the one caller that asks for the keyword guard.
                return "expect " + formatPath(c.path, true) + " " + bareOrQuoted(member) + " " +
                       std::string(wordFor(compareWords, c.op)) + " " +
                       (quoteValue ? quote(c.value) : c.value);
            },
            [&](const ExpectSetting& c) {
                // The negated form carries just the key, so the comparison and value are not
                // written.
                if (c.negate) return "expect nosetting " + quote(c.key);
                const bool quoteValue = c.quoted || needsQuotes(c.value);
                return "expect setting " + quote(c.key) + " " + std::string(wordFor(compareWords, c.op)) +
                       " " + (quoteValue ? quote(c.value) : c.value);
            },
            [&](const Log& c) { return "log " + quote(c.text); },
            [&](const Screenshot& c) { return "screenshot " + quote(c.file); },
        },
        command.action);
}

}  // namespace arbook::runner
