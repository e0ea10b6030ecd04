// What the commands other than expectations do: time passes, input reaches
// the scripted backend, device settings change, scenes load and targets are
// found.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/object_lookup.hpp"
#include "app/session_runner_executor.hpp"
#include "platform/core/log.hpp"
#include "platform/core/message_text.hpp"
#include "platform/scene/scene_manager.hpp"

namespace arbook::runner {
namespace {

using engine::inQuotes;

// These conversions list every enumerator without a default, so a compiler can warn when one is
// added. The return after the switch only serves a value outside the enumerators, here ending the
// touch as cancelled.
engine::TouchPhase toEngine(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return engine::TouchPhase::Began;
        case TouchPhase::Moved:
            return engine::TouchPhase::Moved;
        case TouchPhase::Stationary:
            return engine::TouchPhase::Stationary;
        case TouchPhase::Ended:
            return engine::TouchPhase::Ended;
        case TouchPhase::Cancelled:
            return engine::TouchPhase::Canceled;
    }
    return engine::TouchPhase::Canceled;
}

engine::ScreenOrientation toEngine(ScreenOrientation orientation) {
    switch (orientation) {
        case ScreenOrientation::Portrait:
            return engine::ScreenOrientation::Portrait;
        case ScreenOrientation::PortraitUpsideDown:
            return engine::ScreenOrientation::PortraitUpsideDown;
        case ScreenOrientation::LandscapeLeft:
            return engine::ScreenOrientation::LandscapeLeft;
        case ScreenOrientation::LandscapeRight:
            return engine::ScreenOrientation::LandscapeRight;
    }
    // A value outside the enumerators falls back to upright portrait.
    return engine::ScreenOrientation::Portrait;
}

engine::DeviceKind toEngine(DeviceKind kind) {
    switch (kind) {
        case DeviceKind::Handheld:
            return engine::DeviceKind::Handheld;
        case DeviceKind::Desktop:
            return engine::DeviceKind::Desktop;
        case DeviceKind::Console:
            return engine::DeviceKind::Console;
        case DeviceKind::Unknown:
            return engine::DeviceKind::Unknown;
    }
    return engine::DeviceKind::Unknown;
}

engine::ScriptedLocation toEngine(LocationState state) {
    switch (state) {
        case LocationState::Off:
            return engine::ScriptedLocation::Off;
        case LocationState::Failing:
            return engine::ScriptedLocation::Failing;
        case LocationState::Initializing:
            return engine::ScriptedLocation::Initializing;
        case LocationState::Running:
            return engine::ScriptedLocation::Running;
    }
    return engine::ScriptedLocation::Off;
}

}  // namespace

// Time.
void SessionRunner::Executor::operator()(const Dt& c) { runner.dt_ = c.seconds; }

void SessionRunner::Executor::operator()(const Frames& c) { frames(c.count); }

// framesFor() rounds up, so the wait covers at least the time asked for, give or take its tiny
// tolerance; zero seconds runs no frame.
void SessionRunner::Executor::operator()(const Wait& c) { frames(runner.framesFor(c.seconds)); }

// Each until log waits for a line after the one the previous until log
// matched, so two of them wait for two lines; expectations never move
// that place.
void SessionRunner::Executor::operator()(const UntilLog& c) {
    // Worked out first, so a time that is over the limit throws before any frame has run.
    const std::int64_t limit = runner.framesFor(c.within);
    // Lines already recorded count too: when one past untilFrom_ matches, the command passes
    // without running a frame.
    std::optional<std::size_t> found = runner.findLine(c.text, runner.untilFrom_);
    std::int64_t ran = 0;
    while (!found && ran < limit) {
        // The earlier lines have been searched already, so after each step only the lines that
        // step added are looked at, including those of a frame in which the app quit.
        const std::size_t before = runner.lines_.size();
        if (!runner.frame()) break;
        ++ran;
        found = runner.findLine(c.text, before);
    }
    if (found) {
        runner.untilFrom_ = *found + 1;
        runner.pass();
        return;
    }
    // After a miss the whole log so far counts as searched, and the next until log only accepts
    // lines written from here on.
    runner.untilFrom_ = runner.lines_.size();
    // run() reports the frame limit itself; failing here too would count the same stop twice.
    if (runner.outcome_.frameLimitReached) return;
    std::string what = "no such line in " + std::to_string(ran) + (ran == 1 ? " frame" : " frames");
    if (host().hasQuit()) what += " before the app quit";
    runner.failExpectation(command, what);
}

// Pointer: the primary mouse button.
void SessionRunner::Executor::operator()(const Pointer& c) {
    const auto x = static_cast<float>(c.x), y = static_cast<float>(c.y);
    switch (c.action) {
        case PointerAction::Down:
            input().mouseDown(0, x, y);
            break;
        case PointerAction::Move:
            input().mouseMove(x, y);
            break;
        case PointerAction::Up:
            input().mouseUp(0, x, y);
            break;
        case PointerAction::Tap:
            // tap() runs its own two frames, one for the press and one for the release, so it must
            // not go on to inputFrame(), which would add a third.
            tap(x, y);
            return;
    }
    inputFrame();
}

// Presses in one frame, moves over framesFor(seconds) frames and releases in a last one. A drag
// from x 100 to 200 in 0.1 s at 1/60 s makes 6 moves, the first to about 116.7 and the last to
// 200, for 8 frames in all. It stops early, without the release, once frame() refuses to run.
void SessionRunner::Executor::operator()(const Drag& c) {
    input().mouseDown(0, static_cast<float>(c.x1), static_cast<float>(c.y1));
    if (!runner.frame()) return;
    const std::int64_t steps = runner.framesFor(c.seconds);
    // Starts at 1 because the press already stood at the start point; the last step has t equal to
    // 1 and reaches the end point. With zero steps the loop is skipped, so nothing divides by zero
    // and the release lands on the end point directly.
    for (std::int64_t i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(steps);
        input().mouseMove(static_cast<float>(c.x1 + (c.x2 - c.x1) * t),
                          static_cast<float>(c.y1 + (c.y2 - c.y1) * t));
        if (!runner.frame()) return;
    }
    input().mouseUp(0, static_cast<float>(c.x2), static_cast<float>(c.y2));
    runner.frame();
}

void SessionRunner::Executor::operator()(const Click& c) {
    // The object is looked up and measured once, before the press. Press and release both use that
    // point, even if the object moves in the frame between them.
    const ObjectLookup lookup = findObject(host().world(), c.path);
    const std::string path = pathText(c.path);
    if (!lookup.object) return fail(path + " is missing (" + lookup.problem + ")");
    const ScreenCentreHook& centreOf = host().hooks().screenCentre;
    // An unset hook and a hook that finds no rectangle are told apart in the message, since the
    // first concerns the build and the second the object.
    if (!centreOf) return fail(path + " has no screen rectangle (UI not available)");
    const std::optional<engine::Vector2> centre = centreOf(*lookup.object);
    if (!centre) return fail(path + " has no screen rectangle");
    tap(centre->x, centre->y);
}

// Mouse and keys.
void SessionRunner::Executor::operator()(const MouseButton& c) {
    if (c.button > 2) return fail("mouse button " + std::to_string(c.button) + " does not exist (0, 1 or 2)");
    // The command carries no position, so the button goes down or up wherever the host's input
    // says the mouse is.
    const engine::Vector3 at = host().input().mousePosition();
    if (c.down)
        input().mouseDown(c.button, at.x, at.y);
    else
        input().mouseUp(c.button, at.x, at.y);
    inputFrame();
}

void SessionRunner::Executor::operator()(const Axes& c) {
    // Like the other plain input lines, this runs a frame through inputFrame() only outside a
    // group; inside one it is just queued until end.
    input().setAxes(static_cast<float>(c.dx), static_cast<float>(c.dy));
    inputFrame();
}

void SessionRunner::Executor::operator()(const Scroll& c) {
    input().scroll(static_cast<float>(c.dx), static_cast<float>(c.dy));
    inputFrame();
}

// Writes the failure itself, so callers simply return on nullopt and must not report it again. A
// name that maps to KeyCode::None counts as unknown.
std::optional<engine::KeyCode> SessionRunner::Executor::key(const std::string& name) {
    const std::optional<engine::KeyCode> code = engine::keyFromName(name);
    if (!code || *code == engine::KeyCode::None) {
        fail("unknown key " + inQuotes(name));
        return std::nullopt;
    }
    return code;
}

void SessionRunner::Executor::operator()(const Key& c) {
    const auto code = key(c.name);
    if (!code) return;
    if (c.down)
        input().keyDown(*code);
    else
        input().keyUp(*code);
    inputFrame();
}

// Uses two frames so that the app sees the key held in one before it is released in the next. For
// that reason it can't stand inside a group, where separate key lines are needed.
void SessionRunner::Executor::operator()(const Press& c) {
    const auto code = key(c.name);
    if (!code) return;
    input().keyDown(*code);
    // When the app has quit or the limit is reached, the release is not queued either.
    if (!runner.frame()) return;
    input().keyUp(*code);
    runner.frame();
}

void SessionRunner::Executor::operator()(const Touch& c) {
    input().touch(c.id, toEngine(c.phase), static_cast<float>(c.x), static_cast<float>(c.y), c.taps);
    inputFrame();
}

// Device settings hold from the next frame on; none runs a frame.
void SessionRunner::Executor::operator()(const Accel& c) {
    input().setAcceleration(static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z));
}

void SessionRunner::Executor::operator()(const Orientation& c) {
    host().screen().setOrientation(toEngine(c.value));
}

void SessionRunner::Executor::operator()(const Device& c) {
    host().application().setDeviceKind(toEngine(c.kind));
}

void SessionRunner::Executor::operator()(const Screen& c) { host().screen().setSize(c.width, c.height); }

void SessionRunner::Executor::operator()(const Location& c) {
    // The fix is filled in and passed along whatever the state is. Coordinates are narrowed to
    // float, while the timestamp is handed over without a cast.
    engine::LocationInfo fix;
    fix.latitude = static_cast<float>(c.latitude);
    fix.longitude = static_cast<float>(c.longitude);
    fix.altitude = static_cast<float>(c.altitude);
    fix.horizontalAccuracy = static_cast<float>(c.accuracy);
    fix.timestamp = c.timestamp;
    host().location().setScripted(toEngine(c.state), fix);
}

// The app.
void SessionRunner::Executor::operator()(const Pause&) {
    // The flag is set before the frame, so that frame is already run in the paused state.
    host().application().setPaused(true);
    runner.frame();
}

void SessionRunner::Executor::operator()(const Resume&) {
    host().application().setPaused(false);
    runner.frame();
}

// Runs no frame. execute() asks hasQuit() right after this and stops the session, with only
// directly following setting checks still carried out.
void SessionRunner::Executor::operator()(const Quit&) { host().quit(); }

// Groups.
void SessionRunner::Executor::operator()(const Together&) {
    // The outer group stays open under its own line number, so the next end closes that one.
    if (runner.togetherLine_ != 0)
        return fail("together inside the together of line " + std::to_string(runner.togetherLine_));
    // The line number doubles as the flag for an open group, with 0 meaning none, and is what the
    // messages about the group point to.
    runner.togetherLine_ = command.line;
}

void SessionRunner::Executor::operator()(const End&) {
    if (runner.togetherLine_ == 0) return fail("end without together");
    // Cleared before the frame, so an exception thrown in it does not leave the group open. The
    // input queued since together reaches the app in this one frame.
    runner.togetherLine_ = 0;
    runner.frame();
}

// Scenes. A refusal is the engine's own error line, as for the app.
void SessionRunner::Executor::operator()(const SceneLoad& c) {
    auto& scenes = host().world().service<engine::SceneManager>();
    if (!scenes.loadSceneAsync(c.name,
                               c.additive ? engine::LoadSceneMode::Additive : engine::LoadSceneMode::Single))
        return fail("the engine refused to load " + inQuotes(c.name));
    // An accepted request gets one frame; a refused one gets none.
    runner.frame();
}

void SessionRunner::Executor::operator()(const SceneUnload& c) {
    auto& scenes = host().world().service<engine::SceneManager>();
    if (!scenes.unloadSceneAsync(c.name)) return fail("the engine refused to unload " + inQuotes(c.name));
    runner.frame();
}

// AR.
void SessionRunner::Executor::operator()(const Tracker& c) {
    // Held by a copy of the shared pointer, so the tracker stays alive through the call even if
    // the host's hook is replaced meanwhile.
    const std::shared_ptr<TrackerScriptHook> tracker = host().hooks().tracker;
    if (!tracker) return fail("no image tracker for " + inQuotes(c.name) + " (AR not available)");
    // Stays empty when the tracker did what was asked. Otherwise it holds the reason, which
    // becomes the command's failure, and no frame is run.
    std::optional<std::string> refused;
    switch (c.event) {
        case TrackerEvent::Found:
            refused = tracker->found(c.name);
            break;
        case TrackerEvent::Lost:
            refused = tracker->lost(c.name);
            break;
        case TrackerEvent::VirtualPress:
            refused = tracker->press(c.name);
            break;
        case TrackerEvent::VirtualRelease:
            refused = tracker->release(c.name);
            break;
    }
    if (refused) return fail(*refused);
    runner.frame();
}

void SessionRunner::Executor::operator()(const Screenshot& c) {
    if (!runner.options_.screenshot) {
        // Written straight to the failure stream without counting a failed command, so a script
        // with screenshot lines can still end with ok() true in a headless run.
        runner.failures_
            << runner.script_->file << ":" << command.line
            << ": screenshot: a headless run makes no pictures (run with --offscreen or --window)\n";
        return;
    }
    std::string error;
    if (!runner.options_.screenshot(c.file, error)) runner.failCommand(command, error);
}

void SessionRunner::Executor::operator()(const Log& c) {
    // Called before the flag below is set, so anything the callback logs itself is still recorded
    // for log expectations.
    if (runner.options_.onLogLine) runner.options_.onLogLine(c.text);
    // Kept out of the recorded lines: a script's own marker must not
    // satisfy its log expectations.
    runner.writingNote_ = true;
    engine::Log::note(c.text);
    runner.writingNote_ = false;
}

}  // namespace arbook::runner
