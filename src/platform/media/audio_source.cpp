#include "platform/media/audio_source.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/reflection.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world.hpp"
#include "platform/media/audio_clip.hpp"
#include "platform/media/audio_output.hpp"

namespace arbook::engine {

namespace {
// Sources made outside a world (a registry probe) have no one to tell.
AudioOutput* output() { return World::tryCurrent() ? &audioOutput() : nullptr; }
}  // namespace

void AudioSource::awake() {
    if (playOnAwake && clip) play();
}

void AudioSource::play() {
    playing_ = true;
    paused_ = false;
    time_ = 0.0f;
    ++playCount_;
    if (auto* out = output()) out->started(*this);
}

void AudioSource::stop() {
    const bool wasPlaying = playing_;
    playing_ = false;
    paused_ = false;
    time_ = 0.0f;
    if (wasPlaying)
        if (auto* out = output()) out->stopped(*this);
}

void AudioSource::pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    if (auto* out = output()) out->paused(*this);
}

void AudioSource::unPause() {
    if (!paused_) return;
    paused_ = false;
    if (auto* out = output()) out->resumed(*this);
}

void AudioSource::setTime(float seconds) {
    float length = clip ? clip->length() : 0.0f;
    time_ = std::clamp(seconds, 0.0f, std::max(0.0f, length));
    if (playing_)
        if (auto* out = output()) out->seeked(*this);
}

// A playing (or paused) source keeps its state and goes on from the start of
// the new clip: the narration's language buttons switch the clip first and
// then ask whether the narration is playing.
void AudioSource::setClip(Ref<AudioClip> next) {
    if (next.handle() == clip.value().handle()) return;
    clip.value_ = std::move(next);
    if (isPlaying() || isPaused()) setTime(0.0f);
}

void AudioSource::setMute(bool next) {
    if (next == mute.value_) return;
    mute.value_ = next;
    if (auto* out = output()) out->muted(*this, next);
}

void AudioSource::setVolume(float next) {
    next = std::isnan(next) ? 0.0f : std::clamp(next, 0.0f, 1.0f);
    if (next == volume.value_) return;
    volume.value_ = next;
    if (auto* out = output()) out->volumeChanged(*this, next);
}

void AudioSource::setPitch(float next) {
    next = std::isnan(next) ? 1.0f : std::clamp(next, kMinPitch, kMaxPitch);
    if (next == pitch.value_) return;
    pitch.value_ = next;
    if (auto* out = output()) out->pitchChanged(*this, next);
}

void AudioSource::update() {
    if (!isPlaying()) return;
    time_ += Time::deltaTime() * pitch.value_;
    // Without a clip nothing is heard, and the source stops at once.
    float length = clip ? clip->length() : 0.0f;
    if (time_ < length) return;
    if (loop && length > 0.0f) {
        time_ = std::fmod(time_, length);
    } else {
        stop();
    }
}

void AudioSource::onDisable() { stop(); }

}  // namespace arbook::engine

ARBOOK_REGISTER(arbook::engine::AudioSource) {
    using arbook::engine::AudioSource;
    t.component()
        .base<arbook::engine::Behaviour>()
        .property("clip", &AudioSource::clipValue, &AudioSource::setClip)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("loop", &AudioSource::loop)
        .property("mute", &AudioSource::muteValue, &AudioSource::setMute)
        .property("volume", &AudioSource::volumeValue, &AudioSource::setVolume)
        .property("pitch", &AudioSource::pitchValue, &AudioSource::setPitch)
        .property("isPlaying", &AudioSource::isPlaying)
        .property("time", &AudioSource::time, &AudioSource::setTime)
        .property("playCount", &AudioSource::playCount)
        .method("play", &AudioSource::play)
        .method("stop", &AudioSource::stop)
        .method("pause", &AudioSource::pause)
        .method("unPause", &AudioSource::unPause)
        // The names the book's scenes wire, bound to the same calls.
        .method("Play", &AudioSource::play)
        .method("Stop", &AudioSource::stop)
        .method("Pause", &AudioSource::pause)
        .method("UnPause", &AudioSource::unPause);
}
