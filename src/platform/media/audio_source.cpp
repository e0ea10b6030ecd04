#include "platform/media/audio_source.hpp"

#include <cmath>

#include "platform/core/reflection.hpp"
#include "platform/core/time.hpp"

namespace arbook::engine {

void AudioSource::awake() {
    if (playOnAwake && clip) play();
}

void AudioSource::play() {
    playing_ = true;
    paused_ = false;
    time_ = 0.0f;
    ++playCount_;
}

void AudioSource::stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0.0f;
}

void AudioSource::pause() {
    if (playing_) paused_ = true;
}

void AudioSource::unPause() { paused_ = false; }

void AudioSource::setTime(float seconds) { time_ = seconds < 0.0f ? 0.0f : seconds; }

void AudioSource::update() {
    if (!isPlaying()) return;
    time_ += Time::deltaTime();
    // Without a clip nothing is heard, and the source stops at once.
    float length = clip ? clip->length() : 0.0f;
    if (time_ < length) return;
    if (loop && length > 0.0f) {
        time_ = std::fmod(time_, length);
    } else {
        stop();
    }
}

// A disabled source falls silent, as engines do.
void AudioSource::onDisable() { stop(); }

}  // namespace arbook::engine

ARBOOK_REGISTER(arbook::engine::AudioSource, "arbook::engine::AudioSource") {
    using arbook::engine::AudioSource;
    t.component()
        .base<arbook::engine::Behaviour>()
        .field("clip", &AudioSource::clip)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("loop", &AudioSource::loop)
        .field("mute", &AudioSource::mute)
        .field("volume", &AudioSource::volume)
        .property("isPlaying", &AudioSource::isPlaying)
        .property("time", &AudioSource::time, &AudioSource::setTime)
        .property("playCount", &AudioSource::playCount)
        .method("play", &AudioSource::play)
        .method("stop", &AudioSource::stop)
        .method("pause", &AudioSource::pause)
        .method("unPause", &AudioSource::unPause);
}
