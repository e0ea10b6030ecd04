#pragma once
// A --window run: the window opens before the host, the GL renderer draws
// into it, and every frame starts by taking the window's events (live_input.hpp)
// and waiting for the frame's time to come, so the book plays in real time.
// Without a session the frames take the time that really passed (at most
// 1/3 s); with one, the session's frame time.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/engine_host.hpp"
#include "app/live_input.hpp"
#include "platform/gl/fwd.hpp"
#include "platform/window/sdl_window.hpp"

namespace arbook::runner {

class WindowPlay {
public:
    // nullptr with `why` set (no display: it names --offscreen).
    static std::unique_ptr<WindowPlay> open(std::string& why);

    // Null when the window has no usable GL (`problem()` says why).
    engine::GlRenderer* renderer() const { return renderer_.get(); }
    const std::string& problem() const { return problem_; }

    // Takes over the host's screen size and input; with `record`, the live
    // input goes to that session file too. False with `error` set.
    bool attach(EngineHost& host, const std::optional<std::filesystem::path>& record, std::string& error);
    // Plays until the window closes, the app quits or `maxFrames` have run.
    void playFree(EngineHost& host, std::optional<std::int64_t> maxFrames);
    // Ends the recording with the state the run reached.
    void finish(EngineHost& host);

private:
    std::unique_ptr<engine::SdlWindow> window_;
    std::unique_ptr<engine::GlRenderer> renderer_;
    std::string problem_;
    std::unique_ptr<SessionRecorder> recorder_;
    std::unique_ptr<LiveInput> live_;
    std::chrono::steady_clock::time_point frameStart_;
    bool started_ = false;
};

}  // namespace arbook::runner
