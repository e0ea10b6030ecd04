/*
 * Turns window events into scripted engine input and, when a recorder is given, into session lines
 * that describe the same input. Each pump gathers the events of one frame, applies them to the
 * host at once and collects their text, then hands the text to the recorder in a single call. The
 * recorder merges frames without input into one count and writes it out before anything else,
 * which keeps the lines in frame order. Events that have to wait for a later frame stay in the
 * input object between pumps. A recording is opened first, fed once per pump and finished while
 * the host's scenes are still loaded.
 */
#include "app/live_input.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/text_form.hpp"
#include "platform/core/transform.hpp"
#include "platform/input/input_backend.hpp"

namespace arbook::runner {

namespace {

// Recorded numbers go through the engine's own text form, so they are all spelt alike.
std::string number(double v) { return engine::textForm(v); }

// What a recorded line can hold: a hundredth.
double hundredths(float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; }

// Both coordinates are rounded on their own: x 12.3456 becomes 1234.56, rounds to 1235 and is
// written as 12.35.
std::string position(float x, float y) { return number(hundredths(x)) + " " + number(hundredths(y)); }

// Mouse axis units per pixel the mouse moves.
constexpr float kAxisPerPixel = 0.1f;

}  // namespace

// Truncates an existing file. The screen size goes in first, so that it stands before the first
// recorded frame.
bool SessionRecorder::open(const std::string& path, int screenWidth, int screenHeight) {
    out_.open(path, std::ios::out | std::ios::trunc);
    if (!out_) return false;
    out_ << "# Recorded in a window; replays headless to the same state.\n";
    out_ << "screen " << screenWidth << " " << screenHeight << "\n";
    return true;
}

// Writes the waiting idle frames as one line, so three quiet frames become "frames 3", and starts
// the count again. With none waiting it writes nothing, so it can be called before any other line.
void SessionRecorder::flushIdle() {
    if (idleFrames_ > 0) out_ << "frames " << idleFrames_ << "\n";
    idleFrames_ = 0;
}

void SessionRecorder::frame(double dt, const std::vector<std::string>& deviceLines,
                            const std::vector<std::string>& inputLines, const std::string& focusLine) {
    // The stored frame time starts at -1, so the first frame with a real time writes a `dt` line.
    // Idle frames are flushed first because they ran at the old frame time.
    if (dt != dt_) {
        flushIdle();
        out_ << "dt " << number(dt) << "\n";
        dt_ = dt;
    }
    // Device lines take no frame themselves. They are written ahead of this frame's own entry, and
    // after the idle frames that came before them.
    if (!deviceLines.empty()) flushIdle();
    for (const std::string& line : deviceLines) out_ << line << "\n";
    if (!focusLine.empty()) {
        flushIdle();
        out_ << focusLine << "\n";
    } else if (inputLines.empty()) {
        // This frame is only counted here; its line appears at the next flush, merged with the
        // quiet frames around it.
        ++idleFrames_;
    } else {
        flushIdle();
        out_ << "together\n";
        for (const std::string& line : inputLines) out_ << line << "\n";
        out_ << "end\n";
    }
}

// Writes what a replay should find at the end: the loaded scenes, then whether the roots and their
// direct children are active. Deeper objects get no line. Paths look like "Menu:Canvas" for a root
// and "Menu:Canvas/Start" for its child.
void SessionRecorder::finish(EngineHost& host) {
    flushIdle();
    out_ << "# Where the run ended.\n";
    engine::World& world = host.world();
    // A name a path cannot spell (or that another object of its level
    // shares) gives no line: the replay could not tell which object it is.
    auto pathable = [](const std::string& name) {
        // Slash and colon separate the parts of a path, so a name holding one would be split in
        // the wrong place. Quotes, backslashes, hashes and blanks are refused as well.
        return !name.empty() && name.find_first_of("/:\"\\#") == std::string::npos &&
               name.find_first_of(" \t") == std::string::npos;
    };
    auto unique = [](const std::vector<engine::GameObject*>& level, const std::string& name) {
        return std::count_if(level.begin(), level.end(),
                             [&](const engine::GameObject* o) { return o->name() == name; }) == 1;
    };
    for (const auto& scene : world.scenes()) {
        const bool active = world.tryActiveScene() == scene.get();
        out_ << "expect scene " << scene->name() << (active ? " active" : " loaded") << "\n";
        if (!pathable(scene->name())) continue;
        const auto& roots = scene->rootObjects();
        for (const engine::GameObject* root : roots) {
            // Skipping a root skips its children too, since their paths would begin with the name
            // that cannot be used.
            if (!pathable(root->name()) || !unique(roots, root->name())) continue;
            const std::string rootPath = scene->name() + ":" + root->name();
            out_ << "expect " << (root->activeInHierarchy() ? "active " : "inactive ") << rootPath << "\n";
            std::vector<engine::GameObject*> children;
            for (engine::Transform* child : root->transform().children())
                children.push_back(&child->gameObject());
            for (const engine::GameObject* child : children) {
                if (!pathable(child->name()) || !unique(children, child->name())) continue;
                out_ << "expect " << (child->activeInHierarchy() ? "active " : "inactive ") << rootPath << "/"
                     << child->name() << "\n";
            }
        }
    }
    out_ << "quit\n";
    out_.flush();
}

bool LiveInput::pump(engine::SdlWindow& window, double dt) {
    using Kind = engine::WindowEvent::Kind;
    // Events held back last time come first, ahead of the newly polled ones. They were already
    // scaled when they were polled, so only new events are scaled below. The clear is needed
    // because a moved-from vector has no promised content.
    std::vector<engine::WindowEvent> events = std::move(deferred_);
    deferred_.clear();
    // The picture is drawn at the screen's size and stretched over the window.
    const float sx =
        static_cast<float>(host_.screen().width()) / static_cast<float>(std::max(1, window.drawableWidth()));
    const float sy = static_cast<float>(host_.screen().height()) /
                     static_cast<float>(std::max(1, window.drawableHeight()));
    // With a screen 480 wide in a window drawn 960 wide, sx is 0.5 and a pointer at x 300 lands at
    // 150. The minimum of 1 above keeps a window of size zero from dividing by zero.
    for (engine::WindowEvent& e : window.pollEvents()) {
        if (e.kind == Kind::PointerDown || e.kind == Kind::PointerUp || e.kind == Kind::PointerMove) {
            e.x *= sx;
            e.y *= sy;
        }
        events.push_back(e);
    }

    std::vector<std::string> device, input;
    std::string focus;
    engine::ScriptedInput& scripted = host_.scriptedInput();
    bool open = true;
    engine::Vector2 moved, wheel;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const engine::WindowEvent& e = events[i];
        // A focus change takes a frame of its own, as `pause` and `resume` do;
        // what came after it waits for the next frame.
        if ((e.kind == Kind::FocusLost || e.kind == Kind::FocusGained) && !input.empty()) {
            // The focus event itself is kept as well, so that it opens the next pump, when no
            // input stands before it.
            deferred_.assign(events.begin() + static_cast<std::ptrdiff_t>(i), events.end());
            break;
        }
        switch (e.kind) {
            case Kind::PointerDown:
                scripted.mouseDown(e.button, e.x, e.y);
                lastPointer_ = engine::Vector2(e.x, e.y);
                if (e.button == 0) {
                    // Remembered across pumps, because a drag usually lasts many frames and its
                    // moves must go on feeding touch 0.
                    leftDown_ = true;
                    scripted.touch(0, engine::TouchPhase::Began, e.x, e.y);
                    input.push_back("down " + position(e.x, e.y));
                    input.push_back("touch 0 began " + position(e.x, e.y));
                } else {
                    input.push_back("button " + std::to_string(e.button) + " down");
                }
                break;
            case Kind::PointerUp:
                scripted.mouseUp(e.button, e.x, e.y);
                lastPointer_ = engine::Vector2(e.x, e.y);
                if (e.button == 0) {
                    leftDown_ = false;
                    scripted.touch(0, engine::TouchPhase::Ended, e.x, e.y);
                    input.push_back("up " + position(e.x, e.y));
                    input.push_back("touch 0 ended " + position(e.x, e.y));
                } else {
                    input.push_back("button " + std::to_string(e.button) + " up");
                }
                break;
            case Kind::PointerMove:
                // The first event has no earlier position to compare with and adds no movement,
                // which avoids a jump from the origin. Moves within a frame add up: 100 to 104 to
                // 103 gives 3.
                if (lastPointer_) moved += engine::Vector2(e.x, e.y) - *lastPointer_;
                lastPointer_ = engine::Vector2(e.x, e.y);
                scripted.mouseMove(e.x, e.y);
                input.push_back("move " + position(e.x, e.y));
                if (leftDown_) {
                    scripted.touch(0, engine::TouchPhase::Moved, e.x, e.y);
                    input.push_back("touch 0 moved " + position(e.x, e.y));
                }
                break;
            case Kind::KeyDown:
            case Kind::KeyUp: {
                const bool down = e.kind == Kind::KeyDown;
                if (down)
                    scripted.keyDown(e.key);
                else
                    scripted.keyUp(e.key);
                input.push_back("key " + std::string(engine::keyName(e.key)) + (down ? " down" : " up"));
                break;
            }
            case Kind::Resize:
                // An empty size is ignored, so the screen keeps its last usable one.
                if (e.width > 0 && e.height > 0) {
                    host_.screen().setSize(e.width, e.height);
                    device.push_back("screen " + std::to_string(e.width) + " " + std::to_string(e.height));
                }
                break;
            case Kind::FocusLost:
            case Kind::FocusGained:
                host_.application().setPaused(e.kind == Kind::FocusLost);
                focus = e.kind == Kind::FocusLost ? "pause" : "resume";
                // Everything after the focus change waits for the next pump, and setting the index
                // to the end leaves the loop.
                deferred_.assign(events.begin() + static_cast<std::ptrdiff_t>(i) + 1, events.end());
                i = events.size();
                break;
            case Kind::Close:
                // The loop goes on after a close, so the other events of this frame are still
                // applied and recorded before false is returned.
                open = false;
                break;
            case Kind::Wheel:
                wheel += engine::Vector2(e.x, e.y);
                break;
        }
    }
    // Axes and wheel as the recorded lines round them, so a replay reads
    // exactly what this run read.
    if (moved != engine::Vector2::zero()) {
        // Seven pixels to the right give 7 * 0.1, recorded and applied as 0.7.
        const double dx = hundredths(moved.x * kAxisPerPixel), dy = hundredths(moved.y * kAxisPerPixel);
        scripted.setAxes(static_cast<float>(dx), static_cast<float>(dy));
        input.push_back("axes " + number(dx) + " " + number(dy));
    }
    if (wheel != engine::Vector2::zero()) {
        const double dx = hundredths(wheel.x), dy = hundredths(wheel.y);
        scripted.scroll(static_cast<float>(dx), static_cast<float>(dy));
        input.push_back("scroll " + number(dx) + " " + number(dy));
    }
    // Called once per pump even when nothing happened, since the recorder has to count the idle
    // frames.
    if (recorder_) recorder_->frame(dt, device, input, focus);
    return open;
}

}  // namespace arbook::runner
