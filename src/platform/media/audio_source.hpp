#pragma once
// Plays an audio clip. The source keeps the playback clock: time advances
// with scaled game time in the source's frame update, and the source stops at
// the clip's end unless it loops (then it wraps). Every change a listener
// would notice goes to the world's AudioOutput (audio_output.hpp): the
// headless one records it, a sound device follows it.
//
// Assigning `clip` a different clip while the source plays (or is paused)
// keeps it playing (or paused) from the start of the new clip; assigning the
// clip it already has changes nothing.
// A disabled source, or one on an inactive object, falls silent: it stops.
// Mute and volume leave playback running; volume is kept within 0..1.
// Pitch plays the clip faster (and higher) or slower, the clock with it; it
// is kept within kMinPitch..kMaxPitch.
#include <type_traits>
#include <utility>

#include "platform/core/component.hpp"
#include "platform/core/reflection_fwd.hpp"
#include "platform/media/fwd.hpp"

namespace arbook::engine {

class AudioSource : public Behaviour {
public:
    // A setting that reads like a plain field and hands every assignment to
    // its source, so `source.mute = true` reaches the output at once.
    template <class T>
    class Setting {
    public:
        Setting(AudioSource& owner, void (AudioSource::*setter)(T), T initial)
            : owner_(owner), setter_(setter), value_(std::move(initial)) {}
        Setting(const Setting&) = delete;
        Setting& operator=(const Setting& other) { return *this = other.value_; }
        Setting& operator=(T value) {
            (owner_.*setter_)(std::move(value));
            return *this;
        }

        operator const T&() const { return value_; }
        const T& value() const { return value_; }
        // What a reference setting (the clip) reads like.
        auto get() const requires requires(const T& v) { v.get(); }
        { return value_.get(); }
        auto operator->() const requires requires(const T& v) { v.operator->(); }
        { return value_.operator->(); }
        explicit operator bool() const requires(!std::is_same_v<T, bool>) {
            return static_cast<bool>(value_);
        }

    private:
        friend class AudioSource;
        AudioSource& owner_;
        void (AudioSource::*setter_)(T);
        T value_;
    };

    Setting<Ref<AudioClip>> clip{*this, &AudioSource::setClip, nullptr};
    bool playOnAwake = true;
    bool loop = false;
    Setting<bool> mute{*this, &AudioSource::setMute, false};
    Setting<float> volume{*this, &AudioSource::setVolume, 1.0f};
    Setting<float> pitch{*this, &AudioSource::setPitch, 1.0f};
    static constexpr float kMinPitch = 0.05f;
    static constexpr float kMaxPitch = 3.0f;

    // Plays from the start (again, when already playing).
    void play();
    void stop();
    // Only a playing source pauses; unPause resumes a paused one.
    void pause();
    void unPause();

    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    // Seconds into the clip.
    float time() const { return time_; }
    // Kept within the clip's length; a playing source jumps there.
    void setTime(float seconds);
    // Times play() was called; handy for checking one-shot sounds.
    int playCount() const { return playCount_; }

    void setClip(Ref<AudioClip> clip);
    void setMute(bool mute);
    void setVolume(float volume);
    void setPitch(float pitch);

    void awake() override;
    void update() override;
    void onDisable() override;

private:
    ARBOOK_REFLECTION_ACCESS(AudioSource);
    Ref<AudioClip> clipValue() const { return clip; }
    bool muteValue() const { return mute; }
    float volumeValue() const { return volume; }
    float pitchValue() const { return pitch; }

    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0.0f;
    int playCount_ = 0;
};

}  // namespace arbook::engine
