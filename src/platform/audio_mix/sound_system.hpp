#pragma once
// What the app hears through: a mixer installed as the world's audio output,
// and where the mix goes.
//
// - Device: SDL's audio thread pulls the mix as the sound card needs it; the
//   frame loop is held to the wall clock so game time and sound keep pace.
//   A stream worker decodes long clips ahead.
// - WavFile: after every frame the mix of exactly that frame's game time is
//   made on the main thread and written out, so the file is the same on
//   every run and every machine.
//
// Made after the world and destroyed before it; while it lives, the world's
// audio output is the mixer's. Destroying it puts back a headless output.
#include <memory>
#include <optional>
#include <string>

#include "platform/audio_mix/fwd.hpp"

namespace arbook::engine {

class World;

enum class SoundDestination { Device, WavFile };

struct SoundOptions {
    SoundDestination destination = SoundDestination::WavFile;
    std::string wavPath;
    int rate = 48000;
    double streamSeconds = 20.0;
};

class SoundSystem {
public:
    // Null with `error` set when the device or the file cannot be opened.
    static std::unique_ptr<SoundSystem> start(World& world, const SoundOptions& options, std::string& error);
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    Mixer& mixer();
    // Ends the WAV file; false when writing it failed. Also done on destruction.
    bool finish(std::string& error);

    struct State;

private:
    explicit SoundSystem(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

// The mixer of the current world's sound system, or null when it has none
// (headless runs and tests): a video's sound track plays through it.
Mixer* currentMixer();
// The same, to keep: it expires with the sound system, and reading it never
// reaches into the world (which may be coming down by then).
std::weak_ptr<Mixer> currentMixerRef();

}  // namespace arbook::engine
