/*
 * Passes frames from whoever pushes them to whoever reads them through one mutex-guarded queue,
 * which an unpaced source empties before each push.
 */
#include "platform/camera/frame_source.hpp"

namespace arbook::engine {

void ScriptedFrameSource::push(CameraFrame frame) {
    std::lock_guard lock(mutex_);
    // Numbered even if never read, so a gap in the indices shows dropped frames.
    frame.index = next_++;
    if (!paced_) frames_.clear();
    frames_.push_back(std::move(frame));
}

void ScriptedFrameSource::finish() {
    std::lock_guard lock(mutex_);
    finished_ = true;
}

std::optional<CameraFrame> ScriptedFrameSource::latest() {
    std::lock_guard lock(mutex_);
    if (frames_.empty()) return std::nullopt;
    CameraFrame frame = std::move(frames_.front());
    frames_.pop_front();
    return frame;
}

bool ScriptedFrameSource::ended() const {
    std::lock_guard lock(mutex_);
    // Frames queued before finish() are still handed out first.
    return finished_ && frames_.empty();
}

}  // namespace arbook::engine
