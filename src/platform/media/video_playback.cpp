/*
 * Holds the process-wide playback factory and the picture-waiting flag, and opens a clip's
 * playback through that factory if the clip has a file.
 */
#include "platform/media/video_playback.hpp"

#include <atomic>

#include "platform/media/video_clip.hpp"

namespace arbook::engine {

namespace {
// Built on first use, so a backend may register during static initialisation.
VideoPlaybackFactory& factory() {
    static VideoPlaybackFactory f;
    return f;
}
std::atomic<bool> picturesWait{false};
}  // namespace

void setVideoPlaybackFactory(VideoPlaybackFactory f) { factory() = std::move(f); }

std::unique_ptr<VideoPlayback> openVideoPlayback(const VideoClip& clip, std::string& error) {
    error.clear();
    if (!clip.file() || !factory()) return nullptr;
    return factory()(clip, error);
}

void setVideoPicturesWait(bool wait) { picturesWait = wait; }
bool videoPicturesWait() { return picturesWait; }

}  // namespace arbook::engine
