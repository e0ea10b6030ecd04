#pragma once
// A window's events into the engine, the way session scripts put theirs: the
// mouse as the pointer (the left button also as touch 0, for behaviours that
// read touches), its movement as the "Mouse X"/"Mouse Y" axes (a tenth of a
// pixel per unit), the wheel, keys, the drawable size as the screen size, focus as pause
// and resume, close as quit. With a recorder, each frame's events are also
// written as session lines that replay headless to the same state:
//
//   dt SECONDS                    when the frame time changes
//   screen W H                    a resize (holds from the next frame on)
//   together ... end              the input of one frame
//   frames N                      frames without input
//   pause / resume                a focus change, on a frame of its own
//
// and, when the run ends, expectations on the scenes it left loaded.
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/engine_host.hpp"
#include "platform/core/math/vector2.hpp"
#include "platform/window/sdl_window.hpp"

namespace arbook::runner {

class SessionRecorder {
public:
    // False when the file cannot be written.
    bool open(const std::string& path, int screenWidth, int screenHeight);
    void frame(double dt, const std::vector<std::string>& deviceLines,
               const std::vector<std::string>& inputLines, const std::string& focusLine);
    // Flushes the frames waiting, writes the end-state expectations and quits.
    void finish(EngineHost& host);

private:
    void flushIdle();
    std::ofstream out_;
    double dt_ = -1.0;
    long idleFrames_ = 0;
};

class LiveInput {
public:
    LiveInput(EngineHost& host, SessionRecorder* recorder) : host_(host), recorder_(recorder) {}
    // Takes the window's events and applies them for the next frame of
    // `dt` seconds; false once the window was closed.
    bool pump(engine::SdlWindow& window, double dt);

private:
    EngineHost& host_;
    SessionRecorder* recorder_;
    std::vector<engine::WindowEvent> deferred_;
    bool leftDown_ = false;
    std::optional<engine::Vector2> lastPointer_;
};

}  // namespace arbook::runner
