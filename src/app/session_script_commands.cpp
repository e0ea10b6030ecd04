/*
 * Maps command names to parsers and holds those parsers. A parser starts from a default-filled
 * struct, reads its arguments in script order through Args, and returns the struct as an Action
 * only if nothing is left on the line. On failure it returns nullopt and the message stays in
 * Args, where the caller picks it up. Lookup goes through one table, which also supplies the names
 * for suggestions on an unknown command.
 */
#include "app/session_script_commands.hpp"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "platform/core/message_text.hpp"

namespace arbook::runner::session_script {
namespace {

// Callers pass a struct together with the reads that fill it, in one argument list. That works
// because value is a reference: the struct is copied only in here, after all arguments are
// evaluated. Taking T by value could copy it before the reads ran. The end-of-line check is
// skipped when a read has failed.
template <class T>
Parsed finish(Args& args, bool ok, T&& value) {
    if (ok && args.end()) return Action(std::forward<T>(value));
    return std::nullopt;
}

// Zero is refused here, unlike in wait, because the rule starts at minFrameSeconds.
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

// Without a within clause the default of 10 seconds stays. `until log "ready" within 2.5` sets it
// to 2.5.
Parsed parseUntil(Args& a) {
    UntilLog c;
    if (!a.keyword("log") || !a.text(c.text, "TEXT", false)) return std::nullopt;
    if (a.accept("within") && !a.number(c.within, "SECONDS after within", secondsRule)) return std::nullopt;
    // Calls end directly instead of finish so that the error names within as a possible next word.
    if (!a.end("within or end of line")) return std::nullopt;
    return c;
}

// Coordinates have no range limit here, so negative and off-screen positions parse.
Parsed parsePointer(Args& a, PointerAction action) {
    Pointer c{action};
    return finish(a, a.number(c.x, "X", anyRule) && a.number(c.y, "Y", anyRule), c);
}

Parsed parseDrag(Args& a) {
    Drag c;
    // The && chain stops at the first failed read and fixes the order: start point, end point,
    // then duration, which may be 0.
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

// The name only has to be non-empty; it is not compared with a list of keys here.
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
    // taps is optional and defaults to 1; an explicit 0 is refused by tapsRule.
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

// For commands without arguments: any further token on the line is an error.
template <class T>
Parsed parseBare(Args& a) {
    return finish(a, true, T{});
}

Parsed parseLocation(Args& a) {
    Location c;
    if (!a.word(c.state, locationWords)) return std::nullopt;
    // Other states end the line here, which keeps the fix fields at zero. The longer expected text
    // explains why numbers were not accepted.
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
    // Only a bare additive counts. A quoted one, or any other word, is left unread and makes
    // finish report it.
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
    // Only changes the placeholder in the error message; the name is read the same way for all
    // events.
    const bool isTarget = event == TrackerEvent::Found || event == TrackerEvent::Lost;
    return finish(a, a.text(c.name, isTarget ? "TARGET" : "BUTTON", false), c);
}

Parsed parseExpect(Args& a) {
    // Looks without consuming, because a token that is not a keyword is the start of an object
    // path and must still be there for a.path.
    const Token* token = a.peek();
    if (token == nullptr) {
        a.fail("log, nolog, active, inactive, missing, scene, setting, nosetting or an object path", nullptr);
        return std::nullopt;
    }
    // Quoting turns a keyword into a path: `expect "log" ...` checks a member of an object named
    // log.
    const bool keyword = !token->quoted && std::find(expectKeywords.begin(), expectKeywords.end(),
                                                     token->text) != expectKeywords.end();
    if (!keyword) {
        ExpectMember c;
        const bool ok = a.path(c.path) && a.member(c.component, c.member, c.parts) &&
                        a.word(c.op, compareWords) && a.value(c.value, c.quoted);
        return finish(a, ok, c);
    }
    const std::string form = token->text;
    // The keyword is known to be next, so this only moves the cursor past it.
    a.take(form);
    if (form == "log" || form == "nolog") {
        ExpectLog c{{}, form == "nolog", std::nullopt};
        if (!a.text(c.text, "TEXT", false)) return std::nullopt;
        // nolog takes no count, so the word count after it is left unread and finish reports it.
        if (!c.negate && a.accept("count")) {
            int n = 0;
            if (!a.integer(n, "N after count", countRule)) return std::nullopt;
            // Stored only when given: count 0 demands that no line matches, while a missing count
            // leaves the optional empty.
            c.count = n;
        }
        return finish(a, true, c);
    }
    if (form == "setting" || form == "nosetting") {
        ExpectSetting c;
        c.negate = form == "nosetting";
        if (!a.text(c.key, "KEY", false)) return std::nullopt;
        // nosetting ends after the key; an operator or value behind it is an error.
        if (c.negate) return finish(a, true, c);
        return finish(a, a.word(c.op, compareWords) && a.value(c.value, c.quoted), c);
    }
    if (form == "scene") {
        ExpectScene c;
        return finish(a, a.text(c.name, "NAME", false) && a.word(c.state, sceneStateWords), c);
    }
    // The remaining keywords are object states. A keyword absent from objectStateWords would
    // silently keep the default Active, so expectKeywords and that table must agree.
    ExpectObject c;
    for (const auto& w : objectStateWords) {
        if (w.text == form) c.state = w.value;
    }
    return finish(a, a.path(c.path), c);
}

// The text may be empty here, unlike in the other commands that take text, but the token itself
// must be present, so an empty text is written as "".
Parsed parseLog(Args& a) {
    Log c;
    return finish(a, a.text(c.text, "TEXT", true), c);
}

Parsed parseScreenshot(Args& a) {
    Screenshot c;
    return finish(a, a.text(c.file, "FILE", false), c);
}

// The size must be raised with each new entry: too many entries do not compile, and too few leave
// an empty one at the end. Names must be unique, since the lookup takes the first match. The
// lambdas fix the action or event where several commands share a parser.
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

}  // namespace

// Returns null when nothing matches; a quoted first token never names a command. The pointer
// refers into the constant table, so it stays valid after the call.
const CommandEntry* findCommand(const Token& first) {
    const auto entry = std::find_if(commands.begin(), commands.end(), [&](const CommandEntry& e) {
        return !first.quoted && e.name == first.text;
    });
    return entry == commands.end() ? nullptr : &*entry;
}

std::string unknownCommand(const Token& token) {
    std::string message = "expected a command, found " + shown(&token);
    // A quoted token gets no suggestion, since even the right name in quotes would not be a
    // command.
    if (token.quoted) return message;
    std::vector<std::string> names;
    for (const auto& entry : commands) names.emplace_back(entry.name);
    return message + engine::suggestion(token.text, names);
}

}  // namespace arbook::runner::session_script
