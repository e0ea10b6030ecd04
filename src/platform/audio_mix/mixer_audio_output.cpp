/*
 * Turns the playback events of audio sources into mixer commands. voices_ maps a source's handle
 * to the voice last started for it and to the clip that voice was made from; startVoice() fills
 * it, and the other events look the voice up and pass the change on. Nothing here removes an entry
 * when the mixer finishes a voice by itself, so voiceOf() also asks the mixer whether the voice is
 * still busy. A source without an entry yields an invalid VoiceId, which goes to the mixer as it
 * is.
 */
#include "platform/audio_mix/mixer_audio_output.hpp"

#include "platform/audio_mix/streamed_clip.hpp"
#include "platform/core/log.hpp"
#include "platform/media/audio_clip.hpp"
#include "platform/media/audio_file.hpp"
#include "platform/media/audio_source.hpp"

namespace arbook::engine {

namespace {

std::string nameOf(const AudioClip& clip) {
    if (!clip.assetPath().empty()) return clip.assetPath();
    return clip.name().empty() ? std::string("an audio clip made at run time") : clip.name();
}

}  // namespace

// The mixer is only referenced and has to outlive this object; the ids of voices still sounding
// are lost with voices_, so they are stopped first.
MixerAudioOutput::~MixerAudioOutput() {
    for (const auto& [handle, playing] : voices_) mixer_.stop(playing.voice);
}

// With the default threshold of 20 seconds, an encoded clip of 20.0 s is held whole and one of
// 20.1 s is streamed. When neither way works, the returned sound has no samples and no stream,
// which is what startVoice() tests.
VoiceSound MixerAudioOutput::soundOf(AudioClip& clip, bool loop) {
    VoiceSound sound;
    sound.channels = clip.channels();
    sound.rate = clip.frequency();
    std::string error;
    if (clip.samples() == 0) {
        error = "the clip is empty";
    } else if (auto file = clip.encodedFile(); file && clip.length() > streamSeconds_) {
        sound.stream = StreamedClip::open(std::move(file), loop, error);
    } else {
        sound.samples = clip.sharedData();
        if (!sound.samples) error = clip.loadError();
    }
    if (!error.empty()) Log::error("cannot play " + nameOf(clip) + ": " + error);
    return sound;
}

VoiceId MixerAudioOutput::find(const AudioSource& source) const {
    auto it = voices_.find(source.handle());
    return it == voices_.end() ? VoiceId{} : it->second.voice;
}

VoiceId MixerAudioOutput::voiceOf(const AudioSource& source) const {
    const VoiceId voice = find(source);
    return mixer_.busy(voice) ? voice : VoiceId{};
}

void MixerAudioOutput::started(const AudioSource& source) { startVoice(source, false); }

void MixerAudioOutput::startVoice(const AudioSource& source, bool paused) {
    // Played again: the old voice fades out under the new one.
    if (auto it = voices_.find(source.handle()); it != voices_.end()) {
        mixer_.stop(it->second.voice);
        // Erased before the checks below, so a restart that fails leaves the source without a
        // voice instead of with the id of a stopped one.
        voices_.erase(it);
    }
    AudioClip* clip = source.clip.get();
    if (!clip) return;
    VoiceSound sound = soundOf(*clip, source.loop);
    if (!sound.samples && !sound.stream) return;
    VoiceSettings settings;
    settings.startSeconds = source.time();
    settings.loop = source.loop;
    settings.muted = source.mute;
    settings.volume = source.volume;
    settings.pitch = source.pitch;
    settings.paused = paused;
    const VoiceId voice = mixer_.start(std::move(sound), settings);
    if (!voice.valid()) {
        Log::error("cannot play " + nameOf(*clip) + ": all " + std::to_string(Mixer::kVoices) +
                   " voices are playing");
        return;
    }
    // The clip's handle is kept so that seeked() can tell a jump within the same clip from a
    // swapped clip.
    voices_[source.handle()] = {voice, clip->handle()};
}

void MixerAudioOutput::stopped(const AudioSource& source) {
    auto it = voices_.find(source.handle());
    if (it == voices_.end()) return;
    mixer_.stop(it->second.voice);
    voices_.erase(it);
}

void MixerAudioOutput::paused(const AudioSource& source) { mixer_.pause(find(source)); }
void MixerAudioOutput::resumed(const AudioSource& source) { mixer_.resume(find(source), source.time()); }
// A clip swapped on a playing or paused source arrives as a jump to the
// start: the voice is made again with the new clip.
void MixerAudioOutput::seeked(const AudioSource& source) {
    auto it = voices_.find(source.handle());
    const AudioClip* clip = source.clip.get();
    // A source without an entry, such as one whose start failed, gets a new attempt here too.
    // Passing isPaused() on keeps a paused source paused.
    if (it == voices_.end() || !clip || it->second.clip != clip->handle()) {
        startVoice(source, source.isPaused());
        return;
    }
    mixer_.seek(it->second.voice, source.time());
}
void MixerAudioOutput::muted(const AudioSource& source, bool muted) { mixer_.setMuted(find(source), muted); }
void MixerAudioOutput::volumeChanged(const AudioSource& source, float volume) {
    mixer_.setVolume(find(source), volume);
}
void MixerAudioOutput::pitchChanged(const AudioSource& source, float pitch) {
    mixer_.setPitch(find(source), pitch);
}

}  // namespace arbook::engine
