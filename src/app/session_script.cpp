#include "app/session_script.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <system_error>

#include "platform/core/message_text.hpp"
#include "platform/core/text_lines.hpp"

namespace arbook::runner {
namespace {

// A file that is not a session script (a binary, the wrong path) would
// otherwise produce one error per line; nobody reads past the first hundred.
constexpr std::size_t maxErrors = 100;
// Scripts are written by hand; anything bigger is the wrong file.
constexpr std::uintmax_t maxFileBytes = 64u * 1024u * 1024u;
// Durations are bounded so the executor can turn them into frame counts
// without overflowing.
constexpr double maxSeconds = 86400.0;
constexpr int maxScreenSide = 16384;
// Found text in messages is cut so a garbage line cannot produce a huge message.
constexpr std::size_t maxShownCodePoints = 40;

// ---------------------------------------------------------------------------
// Words

template <class E>
struct Word {
    std::string_view text;
    E value;
};

constexpr std::array<Word<bool>, 2> downUpWords{{{"down", true}, {"up", false}}};
constexpr std::array<Word<TouchPhase>, 5> touchPhaseWords{{
    {"began", TouchPhase::Began},
    {"moved", TouchPhase::Moved},
    {"stationary", TouchPhase::Stationary},
    {"ended", TouchPhase::Ended},
    {"cancelled", TouchPhase::Cancelled},
}};
constexpr std::array<Word<ScreenOrientation>, 4> orientationWords{{
    {"portrait", ScreenOrientation::Portrait},
    {"portrait-upside-down", ScreenOrientation::PortraitUpsideDown},
    {"landscape-left", ScreenOrientation::LandscapeLeft},
    {"landscape-right", ScreenOrientation::LandscapeRight},
}};
constexpr std::array<Word<DeviceKind>, 4> deviceWords{{
    {"handheld", DeviceKind::Handheld},
    {"desktop", DeviceKind::Desktop},
    {"console", DeviceKind::Console},
    {"unknown", DeviceKind::Unknown},
}};
constexpr std::array<Word<LocationState>, 4> locationWords{{
    {"off", LocationState::Off},
    {"failing", LocationState::Failing},
    {"initializing", LocationState::Initializing},
    {"running", LocationState::Running},
}};
constexpr std::array<Word<SceneState>, 3> sceneStateWords{{
    {"loaded", SceneState::Loaded},
    {"unloaded", SceneState::Unloaded},
    {"active", SceneState::Active},
}};
constexpr std::array<Word<CompareOp>, 5> compareWords{{
    {"==", CompareOp::Equal},
    {"!=", CompareOp::NotEqual},
    {"<", CompareOp::Less},
    {">", CompareOp::Greater},
    {"~=", CompareOp::Approx},
}};
constexpr std::array<Word<PointerAction>, 4> pointerWords{{
    {"down", PointerAction::Down},
    {"move", PointerAction::Move},
    {"up", PointerAction::Up},
    {"tap", PointerAction::Tap},
}};
constexpr std::array<Word<TrackerEvent>, 4> trackerWords{{
    {"found", TrackerEvent::Found},
    {"lost", TrackerEvent::Lost},
    {"vpress", TrackerEvent::VirtualPress},
    {"vrelease", TrackerEvent::VirtualRelease},
}};
constexpr std::array<Word<ObjectState>, 3> objectStateWords{{
    {"active", ObjectState::Active},
    {"inactive", ObjectState::Inactive},
    {"missing", ObjectState::Missing},
}};
// After `expect`, these words pick the form; an object with one of these names
// has to be quoted to be checked by member.
constexpr std::array<std::string_view, 8> expectKeywords{"log",     "nolog", "active",  "inactive",
                                                         "missing", "scene", "setting", "nosetting"};

template <class E, std::size_t N>
std::string listWords(const std::array<Word<E>, N>& words) {
    std::string out;
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) out += i + 1 == N ? " or " : ", ";
        out += words[i].text;
    }
    return out;
}

template <class E, std::size_t N>
std::string_view wordFor(const std::array<Word<E>, N>& words, E value) {
    for (const auto& w : words) {
        if (w.value == value) return w.text;
    }
    return "?";
}

// ---------------------------------------------------------------------------
// Text checks and tokens

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

std::size_t columnOf(std::string_view line, std::size_t byteOffset) {
    std::size_t column = 1;
    for (std::size_t i = 0; i < byteOffset && i < line.size(); ++i) {
        if (!isContinuation(static_cast<unsigned char>(line[i]))) ++column;
    }
    return column;
}

std::string hexByte(unsigned char c) {
    constexpr char digits[] = "0123456789ABCDEF";
    return std::string("0x") + digits[c >> 4] + digits[c & 0xF];
}

// Length in bytes of the well-formed UTF-8 sequence at `i`, or 0.
std::size_t utf8Length(std::string_view s, std::size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    std::size_t length = 0;
    std::uint32_t cp = 0;
    std::uint32_t least = 0;
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1Fu, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0Fu, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07u, least = 0x10000;
    } else {
        return 0;
    }
    if (s.size() - i < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if (!isContinuation(c)) return 0;
        cp = (cp << 6) | (c & 0x3Fu);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

std::optional<std::string> checkText(std::string_view line) {
    std::size_t column = 1;
    for (std::size_t i = 0; i < line.size(); ++column) {
        const auto c = static_cast<unsigned char>(line[i]);
        if ((c < 0x20 && c != '\t') || c == 0x7F) {
            return "expected printable text, found control character " + hexByte(c) + " in column " +
                   std::to_string(column);
        }
        const std::size_t length = utf8Length(line, i);
        if (length == 0) {
            return "expected UTF-8 text, found byte " + hexByte(c) + " in column " + std::to_string(column);
        }
        i += length;
    }
    return std::nullopt;
}

// Text as shown in messages: quoted, escaped, and cut at a code point boundary.
std::string shownText(std::string_view text) {
    std::string out = "\"";
    std::size_t codePoints = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!isContinuation(static_cast<unsigned char>(c)) && codePoints++ == maxShownCodePoints) {
            out += "...";
            break;
        }
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\t') {
            out += "\\t";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

struct Token {
    std::string text;
    bool quoted = false;  // some part of it was in quotes, so it is data, never a keyword
};

std::string shown(const Token* token) {
    if (token == nullptr) return "end of line";
    return (token->quoted ? "quoted text " : "") + shownText(token->text);
}

// Quoted parts join the bare text around them, so a single name in a path can
// be quoted: Canvas/"Main Panel"/Title.
std::optional<std::string> tokenize(std::string_view line, std::vector<Token>& out) {
    out.clear();
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (true) {
        while (i < n && isBlank(line[i])) ++i;
        if (i == n || line[i] == '#') return std::nullopt;
        Token token;
        while (i < n && !isBlank(line[i]) && line[i] != '#') {
            if (line[i] != '"') {
                token.text += line[i++];
                continue;
            }
            token.quoted = true;
            const std::size_t open = i++;
            bool closed = false;
            while (i < n) {
                const char c = line[i];
                if (c == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                if (c == '\\') {
                    if (i + 1 == n) break;  // a backslash ending the line leaves the text open
                    const char next = line[i + 1];
                    if (next != '"' && next != '\\') {
                        const std::size_t length = std::max<std::size_t>(1, utf8Length(line, i + 1));
                        return "expected \\\" or \\\\ in quoted text, found \\" +
                               std::string(line.substr(i + 1, length)) + " in column " +
                               std::to_string(columnOf(line, i));
                    }
                    token.text += next;
                    i += 2;
                    continue;
                }
                token.text += c;
                ++i;
            }
            if (!closed) {
                return "expected a closing \" for the text opened in column " +
                       std::to_string(columnOf(line, open)) + ", found end of line";
            }
        }
        out.push_back(std::move(token));
    }
}

// ---------------------------------------------------------------------------
// Numbers

struct NumberRule {
    std::string_view description;
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool minExclusive = false;
};

constexpr NumberRule anyRule{"a number"};
constexpr NumberRule frameSecondsRule{"a number from 0.0001 to 86400", minFrameSeconds, maxSeconds};
constexpr NumberRule secondsRule{"a number from 0 to 86400", 0.0, maxSeconds};
constexpr NumberRule nonNegativeRule{"a number >= 0", 0.0};
constexpr NumberRule latitudeRule{"a number from -90 to 90", -90.0, 90.0};
constexpr NumberRule longitudeRule{"a number from -180 to 180", -180.0, 180.0};

struct IntRule {
    std::string_view description;
    int min = 0;
    int max = INT_MAX;
};

constexpr IntRule countRule{"a whole number >= 0", 0};
constexpr IntRule tapsRule{"a whole number >= 1", 1};
constexpr IntRule screenRule{"a whole number from 1 to 16384", 1, maxScreenSide};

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
    if (digits == 0) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        while (i < n && isDigit(s[i])) ++i, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    return i == n;
}

bool isWhole(std::string_view s) {
    std::size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    if (i == s.size()) return false;
    return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(i), s.end(), isDigit);
}

using engine::text_lines::withoutPlus;

// ---------------------------------------------------------------------------
// Paths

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
        if (name.empty()) return "empty object name";
        out.segments.emplace_back(name);
        if (slash == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(slash + 1);
    }
}

// ---------------------------------------------------------------------------
// Arguments of one line. The first problem wins: later ones on the same line are
// usually its echo.

class Args {
public:
    Args(std::string_view command, const std::vector<Token>& tokens) : command_(command), tokens_(tokens) {}

    const std::string& error() const { return error_; }

    const Token* peek() const { return pos_ < tokens_.size() ? &tokens_[pos_] : nullptr; }

    bool fail(std::string_view expected, const Token* found, std::string_view note = {}) {
        if (!failed_) {
            failed_ = true;
            error_ =
                std::string(command_) + ": expected " + std::string(expected) + ", found " + shown(found);
            if (!note.empty()) error_ += " (" + std::string(note) + ")";
        }
        return false;
    }

    const Token* take(std::string_view expected) {
        if (failed_) return nullptr;
        const Token* token = peek();
        if (token == nullptr) {
            fail(expected, nullptr);
            return nullptr;
        }
        ++pos_;
        return token;
    }

    bool end(std::string_view expected = "end of line") {
        if (failed_) return false;
        if (const Token* token = peek()) return fail(expected, token);
        return true;
    }

    // Consumes `word` if it is next, for optional clauses.
    bool accept(std::string_view word) {
        const Token* token = peek();
        if (failed_ || token == nullptr || token->quoted || token->text != word) return false;
        ++pos_;
        return true;
    }

    bool keyword(std::string_view word) {
        const Token* token = take(word);
        if (token == nullptr) return false;
        if (token->quoted || token->text != word) return fail(word, token);
        return true;
    }

    bool number(double& out, std::string_view name, const NumberRule& rule) {
        const std::string expected = std::string(name) + " (" + std::string(rule.description) + ")";
        const Token* token = take(expected);
        if (token == nullptr) return false;
        if (token->quoted || !isDecimal(token->text)) return fail(expected, token);
        const auto read = engine::text_lines::finiteNumber<double>(withoutPlus(token->text));
        if (!read) return fail(expected, token, "out of range");
        const double value = *read;
        const bool aboveMin = rule.minExclusive ? value > rule.min : value >= rule.min;
        if (!aboveMin || value > rule.max) return fail(expected, token);
        out = value;
        return true;
    }

    bool integer(int& out, std::string_view name, const IntRule& rule) {
        const std::string expected = std::string(name) + " (" + std::string(rule.description) + ")";
        const Token* token = take(expected);
        if (token == nullptr) return false;
        if (token->quoted || !isWhole(token->text)) return fail(expected, token);
        const auto read = engine::text_lines::number<int>(withoutPlus(token->text));
        if (!read) return fail(expected, token, "out of range");
        const int value = *read;
        if (value < rule.min || value > rule.max) return fail(expected, token);
        out = value;
        return true;
    }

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

    bool text(std::string& out, std::string_view name, bool allowEmpty) {
        const Token* token = take(name);
        if (token == nullptr) return false;
        if (token->text.empty() && !allowEmpty)
            return fail(std::string("a non-empty ") + std::string(name), token);
        out = token->text;
        return true;
    }

    bool path(ObjectPath& out) {
        constexpr std::string_view expected = "PATH (an object path like [SCENE:]ROOT/CHILD)";
        const Token* token = take(expected);
        if (token == nullptr) return false;
        if (const auto problem = splitPath(token->text, out)) return fail(expected, token, *problem);
        return true;
    }

    // COMPONENT.MEMBER, or COMPONENT.MEMBER.PROPERTY[.offset|.scale] for a
    // material's shader property.
    bool member(std::string& component, std::string& member, std::vector<std::string>& parts) {
        constexpr std::string_view expected = "COMPONENT.MEMBER (like Transform.position)";
        const Token* token = take(expected);
        if (token == nullptr) return false;
        std::vector<std::string> words;
        std::string_view text = token->text;
        for (std::size_t dot; (dot = text.find('.')) != std::string_view::npos; text.remove_prefix(dot + 1))
            words.emplace_back(text.substr(0, dot));
        words.emplace_back(text);
        const bool empty =
            std::any_of(words.begin(), words.end(), [](const std::string& w) { return w.empty(); });
        const bool sized = words.size() == 2 || words.size() == 3 ||
                           (words.size() == 4 && (words[3] == "offset" || words[3] == "scale"));
        if (empty || !sized) return fail(expected, token);
        component = words[0];
        member = words[1];
        parts.assign(words.begin() + 2, words.end());
        return true;
    }

    bool value(std::string& out, bool& quoted) {
        const Token* token = take("VALUE");
        if (token == nullptr) return false;
        out = token->text;
        quoted = token->quoted;
        return true;
    }

private:
    std::string_view command_;
    const std::vector<Token>& tokens_;
    std::size_t pos_ = 1;  // after the command word
    bool failed_ = false;
    std::string error_;
};

// ---------------------------------------------------------------------------
// Commands

using Parsed = std::optional<Action>;

template <class T>
Parsed finish(Args& args, bool ok, T&& value) {
    if (ok && args.end()) return Action(std::forward<T>(value));
    return std::nullopt;
}

Parsed parseDt(Args& a) {
    Dt c;
    return finish(a, a.number(c.seconds, "SECONDS", frameSecondsRule), c);
}

Parsed parseFrames(Args& a) {
    Frames c;
    return finish(a, a.integer(c.count, "N", countRule), c);
}

Parsed parseWait(Args& a) {
    Wait c;
    return finish(a, a.number(c.seconds, "SECONDS", secondsRule), c);
}

Parsed parseUntil(Args& a) {
    UntilLog c;
    if (!a.keyword("log") || !a.text(c.text, "TEXT", false)) return std::nullopt;
    if (a.accept("within") && !a.number(c.within, "SECONDS after within", secondsRule)) return std::nullopt;
    if (!a.end("within or end of line")) return std::nullopt;
    return c;
}

Parsed parsePointer(Args& a, PointerAction action) {
    Pointer c{action};
    return finish(a, a.number(c.x, "X", anyRule) && a.number(c.y, "Y", anyRule), c);
}

Parsed parseDrag(Args& a) {
    Drag c;
    const bool ok = a.number(c.x1, "X1", anyRule) && a.number(c.y1, "Y1", anyRule) &&
                    a.number(c.x2, "X2", anyRule) && a.number(c.y2, "Y2", anyRule) &&
                    a.number(c.seconds, "SECONDS", secondsRule);
    return finish(a, ok, c);
}

Parsed parseClick(Args& a) {
    Click c;
    return finish(a, a.path(c.path), c);
}

Parsed parseButton(Args& a) {
    MouseButton c;
    return finish(a, a.integer(c.button, "N", countRule) && a.word(c.down, downUpWords), c);
}

Parsed parseAxes(Args& a) {
    Axes c;
    return finish(a, a.number(c.dx, "DX", anyRule) && a.number(c.dy, "DY", anyRule), c);
}

Parsed parseScroll(Args& a) {
    Scroll c;
    return finish(a, a.number(c.dx, "DX", anyRule) && a.number(c.dy, "DY", anyRule), c);
}

Parsed parseKey(Args& a) {
    Key c;
    return finish(a, a.text(c.name, "NAME", false) && a.word(c.down, downUpWords), c);
}

Parsed parsePress(Args& a) {
    Press c;
    return finish(a, a.text(c.name, "NAME", false), c);
}

Parsed parseTouch(Args& a) {
    Touch c;
    if (!(a.integer(c.id, "ID", countRule) && a.word(c.phase, touchPhaseWords) &&
          a.number(c.x, "X", anyRule) && a.number(c.y, "Y", anyRule))) {
        return std::nullopt;
    }
    if (a.accept("taps") && !a.integer(c.taps, "N after taps", tapsRule)) return std::nullopt;
    if (!a.end("taps or end of line")) return std::nullopt;
    return c;
}

Parsed parseAccel(Args& a) {
    Accel c;
    const bool ok = a.number(c.x, "X", anyRule) && a.number(c.y, "Y", anyRule) && a.number(c.z, "Z", anyRule);
    return finish(a, ok, c);
}

Parsed parseOrientation(Args& a) {
    Orientation c;
    return finish(a, a.word(c.value, orientationWords), c);
}

Parsed parseDevice(Args& a) {
    Device c;
    return finish(a, a.word(c.kind, deviceWords), c);
}

Parsed parseScreen(Args& a) {
    Screen c;
    return finish(a, a.integer(c.width, "W", screenRule) && a.integer(c.height, "H", screenRule), c);
}

template <class T>
Parsed parseBare(Args& a) {
    return finish(a, true, T{});
}

Parsed parseLocation(Args& a) {
    Location c;
    if (!a.word(c.state, locationWords)) return std::nullopt;
    if (c.state != LocationState::Running) {
        if (!a.end("end of line (only running takes LAT LON ALT ACCURACY TIMESTAMP)")) return std::nullopt;
        return c;
    }
    const bool ok = a.number(c.latitude, "LAT", latitudeRule) &&
                    a.number(c.longitude, "LON", longitudeRule) && a.number(c.altitude, "ALT", anyRule) &&
                    a.number(c.accuracy, "ACCURACY", nonNegativeRule) &&
                    a.number(c.timestamp, "TIMESTAMP", nonNegativeRule);
    return finish(a, ok, c);
}

Parsed parseSceneLoad(Args& a) {
    SceneLoad c;
    if (!a.text(c.name, "NAME", false)) return std::nullopt;
    if (const Token* mode = a.peek(); mode && !mode->quoted && mode->text == "additive") {
        a.take("additive");
        c.additive = true;
    }
    return finish(a, true, c);
}

Parsed parseSceneUnload(Args& a) {
    SceneUnload c;
    return finish(a, a.text(c.name, "NAME", false), c);
}

Parsed parseTracker(Args& a, TrackerEvent event) {
    Tracker c{event, {}};
    const bool isTarget = event == TrackerEvent::Found || event == TrackerEvent::Lost;
    return finish(a, a.text(c.name, isTarget ? "TARGET" : "BUTTON", false), c);
}

Parsed parseExpect(Args& a) {
    const Token* token = a.peek();
    if (token == nullptr) {
        a.fail("log, nolog, active, inactive, missing, scene, setting, nosetting or an object path", nullptr);
        return std::nullopt;
    }
    const bool keyword = !token->quoted && std::find(expectKeywords.begin(), expectKeywords.end(),
                                                     token->text) != expectKeywords.end();
    if (!keyword) {
        ExpectMember c;
        const bool ok = a.path(c.path) && a.member(c.component, c.member, c.parts) &&
                        a.word(c.op, compareWords) && a.value(c.value, c.quoted);
        return finish(a, ok, c);
    }
    const std::string form = token->text;
    a.take(form);
    if (form == "log" || form == "nolog") {
        ExpectLog c{{}, form == "nolog", std::nullopt};
        if (!a.text(c.text, "TEXT", false)) return std::nullopt;
        if (!c.negate && a.accept("count")) {
            int n = 0;
            if (!a.integer(n, "N after count", countRule)) return std::nullopt;
            c.count = n;
        }
        return finish(a, true, c);
    }
    if (form == "setting" || form == "nosetting") {
        ExpectSetting c;
        c.negate = form == "nosetting";
        if (!a.text(c.key, "KEY", false)) return std::nullopt;
        if (c.negate) return finish(a, true, c);
        return finish(a, a.word(c.op, compareWords) && a.value(c.value, c.quoted), c);
    }
    if (form == "scene") {
        ExpectScene c;
        return finish(a, a.text(c.name, "NAME", false) && a.word(c.state, sceneStateWords), c);
    }
    ExpectObject c;
    for (const auto& w : objectStateWords) {
        if (w.text == form) c.state = w.value;
    }
    return finish(a, a.path(c.path), c);
}

Parsed parseLog(Args& a) {
    Log c;
    return finish(a, a.text(c.text, "TEXT", true), c);
}

Parsed parseScreenshot(Args& a) {
    Screenshot c;
    return finish(a, a.text(c.file, "FILE", false), c);
}

struct CommandEntry {
    std::string_view name;
    Parsed (*parse)(Args&);
};

const std::array<CommandEntry, 35> commands{{
    {"dt", parseDt},
    {"frames", parseFrames},
    {"wait", parseWait},
    {"until", parseUntil},
    {"down", [](Args& a) { return parsePointer(a, PointerAction::Down); }},
    {"move", [](Args& a) { return parsePointer(a, PointerAction::Move); }},
    {"up", [](Args& a) { return parsePointer(a, PointerAction::Up); }},
    {"tap", [](Args& a) { return parsePointer(a, PointerAction::Tap); }},
    {"drag", parseDrag},
    {"click", parseClick},
    {"button", parseButton},
    {"axes", parseAxes},
    {"scroll", parseScroll},
    {"key", parseKey},
    {"press", parsePress},
    {"touch", parseTouch},
    {"accel", parseAccel},
    {"orientation", parseOrientation},
    {"device", parseDevice},
    {"screen", parseScreen},
    {"pause", parseBare<Pause>},
    {"resume", parseBare<Resume>},
    {"quit", parseBare<Quit>},
    {"together", parseBare<Together>},
    {"end", parseBare<End>},
    {"load", parseSceneLoad},
    {"unload", parseSceneUnload},
    {"location", parseLocation},
    {"found", [](Args& a) { return parseTracker(a, TrackerEvent::Found); }},
    {"lost", [](Args& a) { return parseTracker(a, TrackerEvent::Lost); }},
    {"vpress", [](Args& a) { return parseTracker(a, TrackerEvent::VirtualPress); }},
    {"vrelease", [](Args& a) { return parseTracker(a, TrackerEvent::VirtualRelease); }},
    {"expect", parseExpect},
    {"log", parseLog},
    {"screenshot", parseScreenshot},
}};

std::string unknownCommand(const Token& token) {
    std::string message = "expected a command, found " + shown(&token);
    if (token.quoted) return message;
    std::vector<std::string> names;
    for (const auto& entry : commands) names.emplace_back(entry.name);
    return message + engine::suggestion(token.text, names);
}

// ---------------------------------------------------------------------------
// Rendering back to text

std::string formatNumber(double v) {
    std::array<char, 64> buffer{};
    const double magnitude = std::fabs(v);
    // Plain digits read better than exponents for the sizes scripts use.
    const bool plain = v == 0 || (magnitude >= 1e-4 && magnitude < 1e15);
    const auto result =
        plain ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, std::chars_format::fixed)
              : std::to_chars(buffer.data(), buffer.data() + buffer.size(), v);
    if (result.ec != std::errc{}) return "?";
    return std::string(buffer.data(), result.ptr);
}

std::string quote(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

bool needsQuotes(std::string_view text) {
    return text.empty() || text.find_first_of(" \t#\"") != std::string_view::npos;
}

std::string bareOrQuoted(std::string_view text) {
    return needsQuotes(text) ? quote(text) : std::string(text);
}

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

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

ParseResult parseSessionScript(std::string_view text, std::string fileName) {
    ParseResult result;
    result.script.file = std::move(fileName);
    const std::string& file = result.script.file;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // editors on some systems add one

    auto report = [&](int line, const std::string& message) {
        if (result.errors.size() == maxErrors) {
            result.errors.push_back(file + ": stopped after " + std::to_string(maxErrors) + " errors");
            return false;
        }
        result.errors.push_back(file + ":" + std::to_string(line) + ": " + message);
        return true;
    };

    std::vector<Token> tokens;
    std::size_t start = 0;
    int lineNumber = 0;
    while (start <= text.size()) {
        if (lineNumber == INT_MAX) {
            result.errors.push_back(file + ": more than " + std::to_string(INT_MAX) + " lines");
            break;
        }
        ++lineNumber;
        const std::size_t newline = text.find('\n', start);
        std::string_view line =
            text.substr(start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
        start = newline == std::string_view::npos ? text.size() + 1 : newline + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        std::optional<std::string> problem = checkText(line);
        if (!problem) problem = tokenize(line, tokens);
        if (!problem && tokens.empty()) continue;
        if (!problem) {
            const Token& first = tokens.front();
            const auto entry = std::find_if(commands.begin(), commands.end(), [&](const CommandEntry& e) {
                return !first.quoted && e.name == first.text;
            });
            if (entry == commands.end()) {
                problem = unknownCommand(first);
            } else {
                Args args(entry->name, tokens);
                if (Parsed action = entry->parse(args)) {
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
    if (std::filesystem::is_directory(path, ec)) return failure("it is a directory");
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(name.c_str(), "rb"), std::fclose);
    if (!file) return failure(std::error_code(errno, std::generic_category()).message());

    std::string text;
    std::array<char, 65536> buffer{};
    while (true) {
        const std::size_t count = std::fread(buffer.data(), 1, buffer.size(), file.get());
        if (text.size() + count > maxFileBytes) return failure("larger than 64 MiB");
        text.append(buffer.data(), count);
        if (count < buffer.size()) break;
    }
    if (std::ferror(file.get())) return failure("read error");
    return parseSessionScript(text, name);
}

std::string describe(const SessionCommand& command) {
    const auto n = formatNumber;
    return std::visit(
        Overloaded{
            [&](const Dt& c) { return "dt " + n(c.seconds); },
            [&](const Frames& c) { return "frames " + std::to_string(c.count); },
            [&](const Wait& c) { return "wait " + n(c.seconds); },
            [&](const UntilLog& c) {
                return "until log " + quote(c.text) + (c.within == 10 ? "" : " within " + n(c.within));
            },
            [&](const Pointer& c) {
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
                const bool quoteValue = c.quoted || needsQuotes(c.value);
                std::string member = c.component + "." + c.member;
                for (const std::string& part : c.parts) member += "." + part;
                return "expect " + formatPath(c.path, true) + " " + bareOrQuoted(member) + " " +
                       std::string(wordFor(compareWords, c.op)) + " " +
                       (quoteValue ? quote(c.value) : c.value);
            },
            [&](const ExpectSetting& c) {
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
