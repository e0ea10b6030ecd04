#pragma once
// Plays an audio clip. The headless output keeps exact state: playback time
// advances with scaled game time in the source's frame update and the source
// stops at the clip's end unless it loops. A real sound device later listens
// to the same state.
#include "platform/core/component.hpp"
#include "platform/media/audio_clip.hpp"

namespace arbook::engine {

class AudioSource : public Behaviour {
public:
    Ref<AudioClip> clip;
    bool playOnAwake = true;
    bool loop = false;
    bool mute = false;
    float volume = 1.0f;

    void play();
    void stop();
    void pause();
    void unPause();
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    // Seconds into the clip.
    float time() const { return time_; }
    void setTime(float seconds);
    // Times play() was called; handy for checking one-shot sounds.
    int playCount() const { return playCount_; }

    void awake() override;
    void update() override;
    void onDisable() override;

private:
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0.0f;
    int playCount_ = 0;
};

}  // namespace arbook::engine
