/*
 * Keeps one audio output and one listener volume per world, held in a world service, and
 * implements the output that only records. Each report to the headless output passes through
 * record(), which logs it and hands back the source's state for the caller to update; state() and
 * audible() then answer from that state, eventsFor() from the log.
 */
#include "platform/media/audio_output.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/time.hpp"
#include "platform/core/world.hpp"
#include "platform/media/audio_source.hpp"

namespace arbook::engine {

namespace {
// `output` is never null: it starts headless, and setAudioOutput() swaps a null for a new headless
// one, so audioOutput() can dereference it unchecked.
struct AudioOutputSlot : WorldService {
    std::unique_ptr<AudioOutput> output = std::make_unique<HeadlessAudioOutput>();
    float listenerVolume = 1.0f;
};
}  // namespace

// A source's first report creates its state with the defaults. The log and the states are
// separate, so clear() empties the log while state() still answers.
HeardState& HeadlessAudioOutput::record(const AudioSource& source, AudioEvent event, float value) {
    reports_.push_back({event, source.handle(), source.objectPath(), value, Time::frameCount()});
    return states_[source.handle()];
}

// Copies mute and volume too, as they may have been set before this output was installed.
void HeadlessAudioOutput::started(const AudioSource& source) {
    HeardState& s = record(source, AudioEvent::Started, source.time());
    s.playing = true;
    s.paused = false;
    s.muted = source.mute;
    s.volume = source.volume;
}

void HeadlessAudioOutput::stopped(const AudioSource& source) {
    HeardState& s = record(source, AudioEvent::Stopped, source.time());
    s.playing = false;
    s.paused = false;
}

void HeadlessAudioOutput::paused(const AudioSource& source) {
    record(source, AudioEvent::Paused, source.time()).paused = true;
}

void HeadlessAudioOutput::resumed(const AudioSource& source) {
    record(source, AudioEvent::Resumed, source.time()).paused = false;
}

void HeadlessAudioOutput::seeked(const AudioSource& source) {
    record(source, AudioEvent::Seeked, source.time());
}

void HeadlessAudioOutput::muted(const AudioSource& source, bool muted) {
    record(source, muted ? AudioEvent::Muted : AudioEvent::Unmuted, source.time()).muted = muted;
}

void HeadlessAudioOutput::volumeChanged(const AudioSource& source, float volume) {
    record(source, AudioEvent::VolumeChanged, volume).volume = volume;
}

std::vector<AudioEvent> HeadlessAudioOutput::eventsFor(const AudioSource& source) const {
    std::vector<AudioEvent> out;
    for (const AudioReport& r : reports_)
        if (r.source == source.handle()) out.push_back(r.event);
    return out;
}

HeardState HeadlessAudioOutput::state(const AudioSource& source) const {
    auto it = states_.find(source.handle());
    return it == states_.end() ? HeardState{} : it->second;
}

bool HeadlessAudioOutput::audible(const AudioSource& source) const {
    HeardState s = state(source);
    return s.playing && !s.paused && !s.muted && s.volume > 0.0f;
}

float audioListenerVolume() { return World::current().service<AudioOutputSlot>().listenerVolume; }

// NaN is tested first because clamp would pass it through; 1.5 becomes 1 and -0.2 becomes 0.
void setAudioListenerVolume(float volume) {
    World::current().service<AudioOutputSlot>().listenerVolume =
        std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

AudioOutput& audioOutput() { return *World::current().service<AudioOutputSlot>().output; }

// The caller owns the returned output; references taken from audioOutput() earlier still point to
// that one.
std::unique_ptr<AudioOutput> setAudioOutput(std::unique_ptr<AudioOutput> output) {
    if (!output) output = std::make_unique<HeadlessAudioOutput>();
    return std::exchange(World::current().service<AudioOutputSlot>().output, std::move(output));
}

HeadlessAudioOutput* headlessAudioOutput() { return dynamic_cast<HeadlessAudioOutput*>(&audioOutput()); }

}  // namespace arbook::engine
