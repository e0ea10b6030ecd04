/*
 * Runs a clip on the player's own clock and keeps the backend's playback in step with it.
 * prepare() and play() both go through openPlayback(), which may leave playback_ null, so later
 * uses test the pointer and the clock runs either way. update() first settles a pending
 * preparation, then advances time_, shows the picture and handles the end. stop() puts the
 * playback, the flags and the clock back to their starting state, and disabling the player does
 * the same.
 */
#include "platform/media/video_player.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/log.hpp"
#include "platform/core/math/float_cast.hpp"
#include "platform/core/reflection.hpp"
#include "platform/core/time.hpp"
#include "platform/media/video_clip.hpp"
#include "platform/media/video_playback.hpp"

namespace arbook::engine {

VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::openPlayback() {
    // The stored handle tells whether the open playback still belongs to the current clip; a clip
    // swapped since then gets a new one. After a failed attempt playback_ is null, so the next
    // call tries again.
    if (playback_ && playbackClip_ == clip->handle()) return;
    playback_.reset();
    playbackClip_ = clip->handle();
    std::string error;
    playback_ = openVideoPlayback(*clip, error);
    if (!error.empty()) {
        const std::string& path = clip->assetPath();
        Log::error("cannot play " + (path.empty() ? std::string("a video made at run time") : path) + ": " +
                   error);
    }
}

void VideoPlayer::show() {
    if (playback_) playback_->show(*this, time_);
}

void VideoPlayer::awake() {
    if (playOnAwake && clip) play();
}

void VideoPlayer::prepare() {
    if (!clip) return;
    preparing_ = true;
    openPlayback();
}

void VideoPlayer::play() {
    if (!clip) return;
    if (playing_) return;
    openPlayback();
    prepared_ = true;
    preparing_ = false;
    // A clip that ran to its end plays again from the start.
    if (time_ >= clip->duration()) {
        time_ = 0.0;
        if (playback_) playback_->seek(0.0);
    }
    playing_ = true;
    if (playback_) playback_->play(time_);
    show();
}

void VideoPlayer::stop() {
    playback_.reset();
    playbackClip_.reset();
    playing_ = false;
    prepared_ = false;
    preparing_ = false;
    time_ = 0.0;
}

std::int64_t VideoPlayer::frame() const {
    if (!clip) return 0;
    const auto frames = static_cast<std::int64_t>(clip->frameCount());
    // With 48 frames at 24 a second, time 2.0 gives floor(48.0) = 48, which the min below brings
    // back to 47, the last frame.
    const std::int64_t at = saturatingInt64(std::floor(time_ * clip->frameRate()));
    return frames == 0 ? 0 : std::min(at, frames - 1);
}

void VideoPlayer::update() {
    // A film is prepared once its first picture is there.
    if (preparing_ && (!playback_ || playback_->ready())) {
        preparing_ = false;
        prepared_ = true;
        // Raised after both flags are set and before the playing_ test, so a listener that calls
        // play() has its clock started in this same update.
        prepareCompleted_.raise(*this);
    }
    if (!playing_) return;
    // The clip may have been taken away while playing.
    if (!clip) {
        stop();
        return;
    }
    time_ += Time::deltaTime();
    const double duration = clip->duration();
    if (time_ < duration) {
        show();
        return;
    }
    if (isLooping) {
        // Keeps the overshoot: 10.3 s into a 10 s clip goes on at 0.3 s. A duration of zero is
        // kept away from fmod, which would give NaN.
        time_ = duration > 0.0 ? std::fmod(time_, duration) : 0.0;
        if (playback_) playback_->seek(time_);
    } else {
        time_ = duration;
        playing_ = false;
        if (playback_) playback_->pause();
    }
    show();
    // Comes last, when the clock and playing_ are settled. A listener may call play() here: on a
    // player that does not loop, time_ equals the duration, so it starts over.
    endReached_.raise(*this);
}

void VideoPlayer::onDisable() { stop(); }

}  // namespace arbook::engine

ARBOOK_REGISTER(arbook::engine::VideoPlayer) {
    using arbook::engine::VideoPlayer;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("clip", &VideoPlayer::clip)
        .field("playOnAwake", &VideoPlayer::playOnAwake)
        .field("isLooping", &VideoPlayer::isLooping)
        .field("targetRawImage", &VideoPlayer::targetRawImage)
        .property("isPlaying", &VideoPlayer::isPlaying)
        .property("isPrepared", &VideoPlayer::isPrepared)
        .property("time", &VideoPlayer::time)
        .property("frame", &VideoPlayer::frame)
        .method("prepare", &VideoPlayer::prepare)
        .method("play", &VideoPlayer::play)
        .method("stop", &VideoPlayer::stop)
        // The names the book's scenes wire, bound to the same calls.
        .method("Prepare", &VideoPlayer::prepare)
        .method("Play", &VideoPlayer::play)
        .method("Stop", &VideoPlayer::stop);
}
