/*
 * Runs the host against a real window and the real clock. The order is open, attach, the frames,
 * then finish. attach hangs a callback on the host's step that waits, then pumps input, so pacing
 * applies to whoever calls step, not just playFree. That callback keeps this object's address and
 * the host's, so both must outlive the stepping.
 */
#include "app/window_play.hpp"
#include "platform/gl/gl_context.hpp"
#include "platform/gl/gl_renderer.hpp"

#include <algorithm>
#include <thread>

namespace arbook::runner {

namespace fs = std::filesystem;

std::unique_ptr<WindowPlay> WindowPlay::open(std::string& why) {
    auto play = std::unique_ptr<WindowPlay>(new WindowPlay());
    // Half a phone's screen, upright, as the book is made for.
    play->window_ = engine::SdlWindow::open("arbook", 540, 960, why);
    if (!play->window_) return nullptr;
    play->renderer_ = std::make_unique<engine::GlRenderer>(play->window_->glContext());
    // The reason is copied out before the renderer that reports it is destroyed. The window is
    // still handed back.
    if (!play->renderer_->usable()) {
        play->problem_ = play->renderer_->problem();
        play->renderer_.reset();
    }
    return play;
}

bool WindowPlay::attach(EngineHost& host, const std::optional<fs::path>& record, std::string& error) {
    // A drawable side of 0 becomes 1, so the screen never gets an empty size here.
    host.screen().setSize(std::max(1, window_->drawableWidth()), std::max(1, window_->drawableHeight()));
    if (record) {
        recorder_ = std::make_unique<SessionRecorder>();
        if (!recorder_->open(record->string(), host.screen().width(), host.screen().height())) {
            error = "cannot write the session file " + record->string();
            return false;
        }
    }
    // Gets a null recorder when nothing is recorded.
    live_ = std::make_unique<LiveInput>(host, recorder_.get());
    host.setBeforeStep([this, &host](double dt) {
        // Real time: the frame starts once the previous one has had its time.
        const auto now = std::chrono::steady_clock::now();
        // The first frame has no predecessor to wait for.
        if (started_) {
            const auto due = frameStart_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(dt));
            if (due > now) std::this_thread::sleep_until(due);
        }
        started_ = true;
        // Read again after the sleep, so lateness is not made up by shorter frames afterwards.
        frameStart_ = std::chrono::steady_clock::now();
        if (!live_->pump(*window_, dt)) host.application().requestQuit();
    });
    return true;
}

void WindowPlay::playFree(EngineHost& host, std::optional<std::int64_t> maxFrames) {
    auto last = std::chrono::steady_clock::now();
    double dt = 1.0 / 60.0;
    for (std::int64_t frame = 0; !host.hasQuit() && (!maxFrames || frame < *maxFrames); ++frame) {
        host.step(dt);
        const auto now = std::chrono::steady_clock::now();
        // A 2 s stall advances the next frame by only 1/3 s, and a 5 ms frame counts as 1/60 s.
        dt = std::clamp(std::chrono::duration<double>(now - last).count(), 1.0 / 60.0, 1.0 / 3.0);
        last = now;
    }
}

void WindowPlay::finish(EngineHost& host) {
    if (recorder_) recorder_->finish(host);
}

}  // namespace arbook::runner
