#pragma once
// Carries out one session command for the runner (the visitor over Action).
// Time, input, device and app commands are done in session_runner_commands.cpp,
// expectations are checked in session_runner_expect.cpp.
#include <cstdint>
#include <optional>
#include <string>

#include "app/session_runner.hpp"
#include "platform/input/input_backend.hpp"

namespace arbook::runner {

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

    std::optional<engine::KeyCode> key(const std::string& name);

    // Time, input, device settings, the app, scenes and AR.
    void operator()(const Dt& c);
    void operator()(const Frames& c);
    void operator()(const Wait& c);
    void operator()(const UntilLog& c);
    void operator()(const Pointer& c);
    void operator()(const Drag& c);
    void operator()(const Click& c);
    void operator()(const MouseButton& c);
    void operator()(const Axes& c);
    void operator()(const Scroll& c);
    void operator()(const Key& c);
    void operator()(const Press& c);
    void operator()(const Touch& c);
    void operator()(const Accel& c);
    void operator()(const Orientation& c);
    void operator()(const Device& c);
    void operator()(const Screen& c);
    void operator()(const Location& c);
    void operator()(const Pause&);
    void operator()(const Resume&);
    void operator()(const Quit&);
    void operator()(const Together&);
    void operator()(const End&);
    void operator()(const SceneLoad& c);
    void operator()(const SceneUnload& c);
    void operator()(const Tracker& c);
    void operator()(const Screenshot& c);
    void operator()(const Log& c);

    // Expectations.
    void operator()(const ExpectLog& c);
    void operator()(const ExpectObject& c);
    void operator()(const ExpectScene& c);
    void operator()(const ExpectMember& c);
    void operator()(const ExpectSetting& c);
};

}  // namespace arbook::runner
