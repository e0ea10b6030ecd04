#include "app/session_runner.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string_view>

#include "app/material_reading.hpp"
#include "app/object_lookup.hpp"
#include "app/value_compare.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/message_text.hpp"
#include "platform/core/printable.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/scene.hpp"
#include "platform/device/stored_settings.hpp"
#include "platform/scene/scene_manager.hpp"

namespace arbook::runner {
namespace {

using engine::inQuotes;

std::string commandName(const SessionCommand& command) {
    std::string text = describe(command);
    return text.substr(0, text.find(' '));
}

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

std::string loadedScenes(const engine::World& world) {
    std::string names;
    for (const auto& scene : world.scenes())
        if (scene->isLoaded()) names += (names.empty() ? "" : ", ") + scene->name();
    return names.empty() ? "no scene is loaded" : "loaded: " + names;
}

const engine::Scene* loadedScene(const engine::World& world, std::string_view name) {
    for (const auto& scene : world.scenes())
        if (scene->isLoaded() && scene->name() == name) return scene.get();
    return nullptr;
}

std::string componentNames(const engine::GameObject& object) {
    std::string names;
    for (const auto& component : object.components())
        names += (names.empty() ? "" : ", ") + std::string(component->typeName());
    return names;
}

std::string memberNames(const engine::TypeInfo& type) {
    std::string names;
    for (const engine::FieldInfo* field : type.fields())
        if (field->readable && !field->isEventList) names += (names.empty() ? "" : ", ") + field->name;
    return names;
}

}  // namespace

struct SessionRunner::Executor {
    SessionRunner& runner;
    const SessionCommand& command;

    EngineHost& host() const { return runner.host_; }
    engine::ScriptedInput& input() const { return runner.host_.scriptedInput(); }

    void frames(std::int64_t count) {
        for (std::int64_t i = 0; i < count; ++i)
            if (!runner.frame()) return;
    }

    void tap(float x, float y) {
        input().mouseDown(0, x, y);
        if (!runner.frame()) return;
        input().mouseUp(0, x, y);
        runner.frame();
    }

    void fail(const std::string& why) { runner.failCommand(command, why); }

    // The frame after an input line; inside a group, the group's frame.
    void inputFrame() {
        if (runner.togetherLine_ == 0) runner.frame();
    }

    // Time.

    void operator()(const Dt& c) { runner.dt_ = c.seconds; }
    void operator()(const Frames& c) { frames(c.count); }
    void operator()(const Wait& c) { frames(runner.framesFor(c.seconds)); }

    // Each until log waits for a line after the one the previous until log
    // matched, so two of them wait for two lines; expectations never move
    // that place.
    void operator()(const UntilLog& c) {
        const std::int64_t limit = runner.framesFor(c.within);
        std::optional<std::size_t> found = runner.findLine(c.text, runner.untilFrom_);
        std::int64_t ran = 0;
        while (!found && ran < limit) {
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
        runner.untilFrom_ = runner.lines_.size();
        if (runner.outcome_.frameLimitReached) return;
        std::string what = "no such line in " + std::to_string(ran) + (ran == 1 ? " frame" : " frames");
        if (host().hasQuit()) what += " before the app quit";
        runner.failExpectation(command, what);
    }

    // Pointer: the primary mouse button.

    void operator()(const Pointer& c) {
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
                tap(x, y);
                return;
        }
        inputFrame();
    }

    void operator()(const Drag& c) {
        input().mouseDown(0, static_cast<float>(c.x1), static_cast<float>(c.y1));
        if (!runner.frame()) return;
        const std::int64_t steps = runner.framesFor(c.seconds);
        for (std::int64_t i = 1; i <= steps; ++i) {
            const double t = static_cast<double>(i) / static_cast<double>(steps);
            input().mouseMove(static_cast<float>(c.x1 + (c.x2 - c.x1) * t),
                              static_cast<float>(c.y1 + (c.y2 - c.y1) * t));
            if (!runner.frame()) return;
        }
        input().mouseUp(0, static_cast<float>(c.x2), static_cast<float>(c.y2));
        runner.frame();
    }

    void operator()(const Click& c) {
        const ObjectLookup lookup = findObject(host().world(), c.path);
        const std::string path = pathText(c.path);
        if (!lookup.object) return fail(path + " is missing (" + lookup.problem + ")");
        const ScreenCentreHook& centreOf = host().hooks().screenCentre;
        if (!centreOf) return fail(path + " has no screen rectangle (UI not available)");
        const std::optional<engine::Vector2> centre = centreOf(*lookup.object);
        if (!centre) return fail(path + " has no screen rectangle");
        tap(centre->x, centre->y);
    }

    // Mouse and keys.

    void operator()(const MouseButton& c) {
        if (c.button > 2)
            return fail("mouse button " + std::to_string(c.button) + " does not exist (0, 1 or 2)");
        const engine::Vector3 at = host().input().mousePosition();
        if (c.down)
            input().mouseDown(c.button, at.x, at.y);
        else
            input().mouseUp(c.button, at.x, at.y);
        inputFrame();
    }

    void operator()(const Axes& c) {
        input().setAxes(static_cast<float>(c.dx), static_cast<float>(c.dy));
        inputFrame();
    }

    void operator()(const Scroll& c) {
        input().scroll(static_cast<float>(c.dx), static_cast<float>(c.dy));
        inputFrame();
    }

    std::optional<engine::KeyCode> key(const std::string& name) {
        const std::optional<engine::KeyCode> code = engine::keyFromName(name);
        if (!code || *code == engine::KeyCode::None) {
            fail("unknown key " + inQuotes(name));
            return std::nullopt;
        }
        return code;
    }

    void operator()(const Key& c) {
        const auto code = key(c.name);
        if (!code) return;
        if (c.down)
            input().keyDown(*code);
        else
            input().keyUp(*code);
        inputFrame();
    }

    void operator()(const Press& c) {
        const auto code = key(c.name);
        if (!code) return;
        input().keyDown(*code);
        if (!runner.frame()) return;
        input().keyUp(*code);
        runner.frame();
    }

    void operator()(const Touch& c) {
        input().touch(c.id, toEngine(c.phase), static_cast<float>(c.x), static_cast<float>(c.y), c.taps);
        inputFrame();
    }

    // Device settings hold from the next frame on; none runs a frame.

    void operator()(const Accel& c) {
        input().setAcceleration(static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z));
    }
    void operator()(const Orientation& c) { host().screen().setOrientation(toEngine(c.value)); }
    void operator()(const Device& c) { host().application().setDeviceKind(toEngine(c.kind)); }
    void operator()(const Screen& c) { host().screen().setSize(c.width, c.height); }
    void operator()(const Location& c) {
        engine::LocationInfo fix;
        fix.latitude = static_cast<float>(c.latitude);
        fix.longitude = static_cast<float>(c.longitude);
        fix.altitude = static_cast<float>(c.altitude);
        fix.horizontalAccuracy = static_cast<float>(c.accuracy);
        fix.timestamp = c.timestamp;
        host().location().setScripted(toEngine(c.state), fix);
    }

    // The app.

    void operator()(const Pause&) {
        host().application().setPaused(true);
        runner.frame();
    }
    void operator()(const Resume&) {
        host().application().setPaused(false);
        runner.frame();
    }
    void operator()(const Quit&) { host().quit(); }

    // Groups.

    void operator()(const Together&) {
        if (runner.togetherLine_ != 0)
            return fail("together inside the together of line " + std::to_string(runner.togetherLine_));
        runner.togetherLine_ = command.line;
    }
    void operator()(const End&) {
        if (runner.togetherLine_ == 0) return fail("end without together");
        runner.togetherLine_ = 0;
        runner.frame();
    }

    // Scenes. A refusal is the engine's own error line, as for the app.

    void operator()(const SceneLoad& c) {
        auto& scenes = host().world().service<engine::SceneManager>();
        if (!scenes.loadSceneAsync(
                c.name, c.additive ? engine::LoadSceneMode::Additive : engine::LoadSceneMode::Single))
            return fail("the engine refused to load " + inQuotes(c.name));
        runner.frame();
    }
    void operator()(const SceneUnload& c) {
        auto& scenes = host().world().service<engine::SceneManager>();
        if (!scenes.unloadSceneAsync(c.name)) return fail("the engine refused to unload " + inQuotes(c.name));
        runner.frame();
    }

    // AR.

    void operator()(const Tracker& c) {
        const std::shared_ptr<TrackerScriptHook> tracker = host().hooks().tracker;
        if (!tracker) return fail("no image tracker for " + inQuotes(c.name) + " (AR not available)");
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

    // Expectations.

    // Over every line so far: expectations read the log, they never use it up.
    void operator()(const ExpectLog& c) {
        if (c.count) {
            std::int64_t n = 0;
            for (const std::string& line : runner.lines_)
                if (line.find(c.text) != std::string::npos) ++n;
            if (n == *c.count) return runner.pass();
            return runner.failExpectation(command,
                                          std::to_string(n) + (n == 1 ? " such line" : " such lines"));
        }
        const std::optional<std::size_t> found = runner.findLine(c.text, 0);
        if (c.negate) {
            if (found) return runner.failExpectation(command, "\"" + runner.lines_[*found] + "\"");
            return runner.pass();
        }
        if (found) return runner.pass();
        runner.failExpectation(command, "no such line so far");
    }

    void operator()(const ExpectObject& c) {
        const ObjectLookup lookup = findObject(host().world(), c.path);
        const engine::GameObject* object = lookup.object;
        const bool active = object && object->activeInHierarchy();
        const bool holds = c.state == ObjectState::Missing    ? !object
                           : c.state == ObjectState::Inactive ? object && !active
                                                              : active;
        if (holds) return runner.pass();
        if (!object) return runner.failExpectation(command, "no such object (" + lookup.problem + ")");
        if (active) return runner.failExpectation(command, "it active");
        runner.failExpectation(command,
                               object->activeSelf() ? "it inactive (a parent is inactive)" : "it inactive");
    }

    void operator()(const ExpectScene& c) {
        const engine::World& world = host().world();
        const engine::Scene* scene = loadedScene(world, c.name);
        switch (c.state) {
            case SceneState::Loaded:
                if (scene) return runner.pass();
                return runner.failExpectation(command, "it not loaded (" + loadedScenes(world) + ")");
            case SceneState::Unloaded:
                if (!scene) return runner.pass();
                return runner.failExpectation(command, "it loaded");
            case SceneState::Active: {
                // A scene loaded twice goes by one name: either copy may be the active one.
                const engine::Scene* active = world.tryActiveScene();
                if (scene && active && active->name() == c.name) return runner.pass();
                if (!scene)
                    return runner.failExpectation(command, "it not loaded (" + loadedScenes(world) + ")");
                return runner.failExpectation(command,
                                              active ? "active scene " + active->name() : "no active scene");
            }
        }
    }

    void operator()(const ExpectMember& c) {
        const ObjectLookup lookup = findObject(host().world(), c.path);
        if (!lookup.object) return runner.failExpectation(command, "no such object (" + lookup.problem + ")");
        const engine::TypeRegistry& registry = engine::TypeRegistry::instance();
        const engine::Object* target = nullptr;
        const engine::TypeInfo* type = nullptr;
        // The object's own state (activeSelf) reads like a component's.
        if (c.component == "GameObject") {
            target = lookup.object;
            type = registry.find<engine::GameObject>();
        } else if (const engine::Component* component = lookup.object->getComponent(c.component)) {
            target = component;
            type = registry.findFor(*component);
        } else {
            return runner.failExpectation(command, "no component " + c.component + " on " + pathText(c.path) +
                                                       " (it has " + componentNames(*lookup.object) + ")");
        }
        if (!type) return runner.failExpectation(command, c.component + " is not registered for reflection");
        const engine::FieldInfo* field = type->findField(c.member);
        if (!field || !field->readable || field->isEventList)
            return runner.failExpectation(command, "no readable member " + c.member + " in " +
                                                       type->simpleName() +
                                                       " (members: " + memberNames(*type) + ")");
        engine::Value actual;
        try {
            actual = field->get(target);
        } catch (const std::exception& e) {
            return runner.failExpectation(command, "an error reading it: " + std::string(e.what()));
        }
        if (!c.parts.empty()) {
            MaterialRead read = readMaterialProperty(actual, c.parts);
            if (!read.problem.empty()) return runner.failExpectation(command, read.problem);
            actual = std::move(read.value);
        }
        const MemberComparison result =
            compareMember(actual, c.op, c.value, c.parts.empty() ? registry.findEnum(field->type) : nullptr);
        if (result.holds) return runner.pass();
        runner.failExpectation(
            command, actual.describe() + (result.problem.empty() ? "" : " (" + result.problem + ")"));
    }

    // Read from the file the settings were saved to, so that after the app
    // quit the values are the ones it left for the next launch.
    void operator()(const ExpectSetting& c) {
        engine::StoredSettings& live = host().settings();
        std::optional<engine::StoredSettings> saved;
        if (!live.isInMemory()) {
            engine::LogCapture quiet;
            saved.emplace(live.filePath());
        }
        const engine::StoredSettings& settings = saved ? *saved : live;
        using Kind = engine::StoredSettings::Kind;
        const Kind kind = settings.kindOf(c.key);
        if (c.negate) {
            if (kind == Kind::None) return runner.pass();
            return runner.failExpectation(command, "the setting is there");
        }
        engine::Value actual;
        switch (kind) {
            case Kind::None:
                return runner.failExpectation(command, "no such setting");
            case Kind::Int:
                actual = engine::Value(settings.getInt(c.key));
                break;
            case Kind::Float:
                actual = engine::Value(settings.getFloat(c.key));
                break;
            case Kind::String:
                actual = engine::Value(settings.getString(c.key));
                break;
        }
        const MemberComparison result = compareMember(actual, c.op, c.value, nullptr);
        if (result.holds) return runner.pass();
        runner.failExpectation(
            command, actual.describe() + (result.problem.empty() ? "" : " (" + result.problem + ")"));
    }

    void operator()(const Screenshot& c) {
        if (!runner.options_.screenshot) {
            runner.failures_
                << runner.script_->file << ":" << command.line
                << ": screenshot: a headless run makes no pictures (run with --offscreen or --window)\n";
            return;
        }
        std::string error;
        if (!runner.options_.screenshot(c.file, error)) runner.failCommand(command, error);
    }

    void operator()(const Log& c) {
        if (runner.options_.onLogLine) runner.options_.onLogLine(c.text);
        // Kept out of the recorded lines: a script's own marker must not
        // satisfy its log expectations.
        runner.writingNote_ = true;
        engine::Log::note(c.text);
        runner.writingNote_ = false;
    }
};

SessionRunner::SessionRunner(EngineHost& host, SessionOptions options, std::ostream& failures)
    : host_(host), options_(options), failures_(failures), dt_(options.dt) {
    sinkId_ = engine::Log::addSink(
        [this](const engine::LogLine& line) {
            if (!writingNote_) lines_.push_back(line.formatted());
        },
        engine::LogLevel::Debug);
}

SessionRunner::~SessionRunner() { engine::Log::removeSink(sinkId_); }

void SessionRunner::run(const SessionScript& script) {
    script_ = &script;
    const auto& commands = script.commands;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (execute(commands[i]) == Flow::Next) continue;
        // What the app saved at quit can still be checked.
        if (host_.hasQuit() && !outcome_.frameLimitReached)
            while (i + 1 < commands.size() && std::holds_alternative<ExpectSetting>(commands[i + 1].action))
                execute(commands[++i]);
        const std::size_t left = commands.size() - i - 1;
        const std::string place = script.file + ":" + std::to_string(commands[i].line) + ": ";
        if (outcome_.frameLimitReached) {
            ++outcome_.commandsFailed;
            failures_ << place << "the frame limit (" << *options_.maxFrames
                      << " frames) stopped the session here; this command and the " << left
                      << " after it did not run to the end\n";
        } else if (left > 0) {
            ++outcome_.commandsFailed;
            failures_ << place << "the app quit here; the " << left << (left == 1 ? " command" : " commands")
                      << " after it did not run\n";
        }
        break;
    }
    if (togetherLine_ != 0) {
        ++outcome_.commandsFailed;
        failures_ << script.file << ":" << togetherLine_
                  << ": together has no end; its input never reached a frame\n";
        togetherLine_ = 0;
    }
    script_ = nullptr;
}

void SessionRunner::runFree(std::int64_t frames) {
    for (std::int64_t i = 0; i < frames; ++i)
        if (!frame()) break;
}

SessionRunner::Flow SessionRunner::execute(const SessionCommand& command) {
    // Only input lines and device settings can wait for a group's frame.
    if (togetherLine_ != 0 &&
        !(std::holds_alternative<Pointer>(command.action) &&
          std::get<Pointer>(command.action).action != PointerAction::Tap) &&
        !std::holds_alternative<MouseButton>(command.action) &&
        !std::holds_alternative<Axes>(command.action) && !std::holds_alternative<Scroll>(command.action) &&
        !std::holds_alternative<Key>(command.action) && !std::holds_alternative<Touch>(command.action) &&
        !std::holds_alternative<Accel>(command.action) &&
        !std::holds_alternative<Orientation>(command.action) &&
        !std::holds_alternative<Screen>(command.action) && !std::holds_alternative<Device>(command.action) &&
        !std::holds_alternative<End>(command.action) && !std::holds_alternative<Together>(command.action)) {
        failCommand(command, "only input lines may stand between together (line " +
                                 std::to_string(togetherLine_) + ") and end");
        return Flow::Next;
    }
    try {
        std::visit(Executor{*this, command}, command.action);
    } catch (const std::exception& e) {
        failCommand(command, e.what());
    }
    return host_.hasQuit() || outcome_.frameLimitReached ? Flow::Stop : Flow::Next;
}

bool SessionRunner::frame() {
    if (host_.hasQuit()) return false;
    if (options_.maxFrames && host_.framesRun() >= *options_.maxFrames) {
        outcome_.frameLimitReached = true;
        return false;
    }
    host_.step(dt_);
    return true;
}

namespace {
std::string shortNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}
}  // namespace

std::int64_t SessionRunner::framesFor(double seconds) const {
    const double frames = std::ceil(seconds / dt_ - 1e-9);
    if (frames > static_cast<double>(maxWaitFrames))
        throw std::runtime_error(shortNumber(seconds) + " s at a frame of " + shortNumber(dt_) + " s is " +
                                 shortNumber(frames) + " frames, over the limit of " +
                                 std::to_string(maxWaitFrames) + " for one command");
    return frames > 0 ? static_cast<std::int64_t>(frames) : 0;
}

std::optional<std::size_t> SessionRunner::findLine(const std::string& text, std::size_t from) const {
    for (std::size_t i = from; i < lines_.size(); ++i)
        if (lines_[i].find(text) != std::string::npos) return i;
    return std::nullopt;
}

void SessionRunner::pass() { ++outcome_.passed; }

void SessionRunner::failExpectation(const SessionCommand& command, const std::string& found) {
    ++outcome_.failed;
    failures_ << script_->file << ":" << command.line << ": expectation failed: " << describe(command)
              << ": found " << engine::printableLine(found) << "\n";
}

void SessionRunner::failCommand(const SessionCommand& command, const std::string& why) {
    ++outcome_.commandsFailed;
    failures_ << script_->file << ":" << command.line << ": " << commandName(command) << ": "
              << engine::printableLine(why) << "\n";
}

}  // namespace arbook::runner
