#pragma once
// Where audio sources send what a listener would notice change. The source
// keeps the playback clock itself (see audio_source.hpp); an output only
// follows, so a sound device can replace the headless one without touching a
// behaviour. Each world has one output, a HeadlessAudioOutput until another
// is installed.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.hpp"

namespace arbook::engine {

class AudioSource;

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Playback begins at source.time() with the source's clip, loop, mute and
    // volume; also when a playing source is played again from the start.
    virtual void started(const AudioSource& source) = 0;
    // By stop(), at the clip's end, by a clip swap or by disabling.
    virtual void stopped(const AudioSource& source) = 0;
    virtual void paused(const AudioSource& source) = 0;
    virtual void resumed(const AudioSource& source) = 0;
    // A playing source jumped to source.time().
    virtual void seeked(const AudioSource& source) = 0;
    virtual void muted(const AudioSource& source, bool muted) = 0;
    virtual void volumeChanged(const AudioSource& source, float volume) = 0;
    virtual void pitchChanged(const AudioSource&, float) {}
};

enum class AudioEvent { Started, Stopped, Paused, Resumed, Seeked, Muted, Unmuted, VolumeChanged };

struct AudioReport {
    AudioEvent event;
    ObjectHandle source;
    std::string path;        // the source's object path when reported
    float value = 0.0f;      // the volume for VolumeChanged, else the source's time
    std::int64_t frame = 0;  // the frame it was reported in
};

// What each source would sound like right now.
struct HeardState {
    bool playing = false;
    bool paused = false;
    bool muted = false;
    float volume = 1.0f;
};

// Records every report and keeps each source's state; plays nothing.
class HeadlessAudioOutput final : public AudioOutput {
public:
    void started(const AudioSource& source) override;
    void stopped(const AudioSource& source) override;
    void paused(const AudioSource& source) override;
    void resumed(const AudioSource& source) override;
    void seeked(const AudioSource& source) override;
    void muted(const AudioSource& source, bool muted) override;
    void volumeChanged(const AudioSource& source, float volume) override;

    const std::vector<AudioReport>& reports() const { return reports_; }
    std::vector<AudioEvent> eventsFor(const AudioSource& source) const;
    void clear() { reports_.clear(); }

    // A source never reported reads as silent, unmuted, at full volume.
    HeardState state(const AudioSource& source) const;
    // Playing, not paused, not muted and above zero volume.
    bool audible(const AudioSource& source) const;

private:
    HeardState& record(const AudioSource& source, AudioEvent event, float value);

    std::vector<AudioReport> reports_;
    std::map<ObjectHandle, HeardState> states_;
};

// What every source passes through on its way out: the listener's volume,
// 0..1, for the current world (1 until set).
float audioListenerVolume();
void setAudioListenerVolume(float volume);

// The current world's output.
AudioOutput& audioOutput();
// Installs an output for the current world (null: a fresh headless one);
// returns the one it replaces.
std::unique_ptr<AudioOutput> setAudioOutput(std::unique_ptr<AudioOutput> output);
// The current world's output when it is the headless one, else null.
HeadlessAudioOutput* headlessAudioOutput();

}  // namespace arbook::engine
