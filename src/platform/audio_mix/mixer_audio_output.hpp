#pragma once
// The audio output that is heard: each playing audio source becomes a voice
// of the mixer, following the source's clock, clip, loop, mute, volume and
// pitch. Clips longer than the stream threshold are streamed from their file
// rather than decoded whole.
//
// A clip that cannot be played (it fails to decode, is empty or every voice
// is busy) writes one error line naming its file; the source itself carries
// on as if it were heard, like every other behaviour.
#include <map>

#include "platform/audio_mix/mixer.hpp"
#include "platform/core/object.hpp"
#include "platform/media/audio_output.hpp"

namespace arbook::engine {

class AudioClip;

class MixerAudioOutput final : public AudioOutput {
public:
    static constexpr double kDefaultStreamSeconds = 20.0;

    explicit MixerAudioOutput(Mixer& mixer, double streamSeconds = kDefaultStreamSeconds)
        : mixer_(mixer), streamSeconds_(streamSeconds) {}
    ~MixerAudioOutput() override;

    void started(const AudioSource& source) override;
    void stopped(const AudioSource& source) override;
    void paused(const AudioSource& source) override;
    void resumed(const AudioSource& source) override;
    void seeked(const AudioSource& source) override;
    void muted(const AudioSource& source, bool muted) override;
    void volumeChanged(const AudioSource& source, float volume) override;
    void pitchChanged(const AudioSource& source, float pitch) override;

    // The voice a source plays on; invalid when it is not heard.
    VoiceId voiceOf(const AudioSource& source) const;

private:
    struct Playing {
        VoiceId voice;
        ObjectHandle clip;
    };
    VoiceSound soundOf(AudioClip& clip, bool loop);
    VoiceId find(const AudioSource& source) const;
    void startVoice(const AudioSource& source, bool paused);

    Mixer& mixer_;
    double streamSeconds_;
    std::map<ObjectHandle, Playing> voices_;
};

}  // namespace arbook::engine
