/*
 * Ties a mixer to a world and drives it once per frame. start() opens the WAV file or the device
 * with its stream worker, then installs the audio output and hooks frameEnded() into the world's
 * Async step. The hook and the MixerSlot service hold weak references, so neither keeps the sound
 * system alive.
 */
#include "platform/audio_mix/sound_system.hpp"

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/audio_mix/mixer_audio_output.hpp"
#include "platform/audio_mix/sdl_audio_device.hpp"
#include "platform/audio_mix/wav_writer.hpp"
#include "platform/core/world.hpp"
#include "platform/media/audio_output.hpp"

namespace arbook::engine {

namespace {
struct MixerSlot : WorldService {
    std::weak_ptr<Mixer> mixer;
};
}  // namespace

// Members go in reverse order, so streamWorker, declared last, is joined before the mixer it uses
// is destroyed.
struct SoundSystem::State {
    World* world = nullptr;
    SoundOptions options;
    std::shared_ptr<Mixer> mixerOwner;
    Mixer& mixer;
    std::unique_ptr<SdlAudioDevice> device;
    WavWriter wav;
    std::vector<float> buffer;
    std::int64_t rendered = 0;
    float listener = 1.0f;
    std::chrono::steady_clock::time_point wallStart = std::chrono::steady_clock::now();
    std::jthread streamWorker;

    explicit State(int rate) : mixerOwner(std::make_shared<Mixer>(rate)), mixer(*mixerOwner) {}

    void frameEnded() {
        mixer.collect();
        if (const float volume = audioListenerVolume(); volume != listener) {
            listener = volume;
            mixer.setMasterVolume(volume);
        }
        const double gameSeconds = world->clock().unscaledTime;
        if (options.destination == SoundDestination::Device) {
            // A deadline already past returns at once, so a late frame is not held up further.
            std::this_thread::sleep_until(wallStart +
                                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                              std::chrono::duration<double>(gameSeconds)));
            return;
        }
        // Counted from the total game time, not the frame's length, so rounding errors do not add
        // up. If the clock moves from 0 to 0.1 s at 48000 Hz, 4800 frames are due and are made in
        // pieces of 4096 and 704.
        const auto target = static_cast<std::int64_t>(std::llround(gameSeconds * mixer.rate()));
        while (rendered < target) {
            const int frames = static_cast<int>(std::min<std::int64_t>(target - rendered, 4096));
            // Decoding comes first in each pass, since a stream block that is not ready is heard
            // as silence.
            mixer.fillStreams();
            mixer.render(buffer.data(), frames);
            wav.write(buffer.data(), frames);
            rendered += frames;
        }
    }
};

std::unique_ptr<SoundSystem> SoundSystem::start(World& world, const SoundOptions& options,
                                                std::string& error) {
    auto state = std::make_shared<State>(options.rate);
    state->world = &world;
    state->options = options;
    if (options.destination == SoundDestination::WavFile) {
        if (!state->wav.open(options.wavPath, options.rate, error)) return nullptr;
        state->buffer.resize(4096 * kMixChannels);
    } else {
        state->device = SdlAudioDevice::open(state->mixer, error);
        if (!state->device) return nullptr;
        state->streamWorker = std::jthread([mixer = &state->mixer](std::stop_token stop) {
            while (!stop.stop_requested()) {
                mixer->fillStreams();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    // The world and the global output are touched only once the destination is open, so a failed
    // start leaves both as they were.
    setAudioOutput(std::make_unique<MixerAudioOutput>(state->mixer, options.streamSeconds));
    world.service<MixerSlot>().mixer = state->mixerOwner;
    std::weak_ptr<State> weak = state;
    world.addHook(FrameStep::Async, [weak] {
        if (auto s = weak.lock()) s->frameEnded();
    });
    return std::unique_ptr<SoundSystem>(new SoundSystem(std::move(state)));
}

// The order matters: the audio output goes first because it stops its voices through the mixer,
// then the device is closed so that no callback renders any more. Assigning an empty jthread asks
// the worker to stop and joins it. The WAV file is closed last and its result is dropped.
SoundSystem::~SoundSystem() {
    setAudioOutput(nullptr);
    state_->world->service<MixerSlot>().mixer.reset();
    state_->device.reset();
    state_->streamWorker = {};
    std::string ignored;
    finish(ignored);
}

Mixer& SoundSystem::mixer() { return state_->mixer; }

// Also true when the WAV file was never opened or is already closed, so a failed write is reported
// by the first call only.
bool SoundSystem::finish(std::string& error) {
    if (state_->wav.close()) return true;
    error = "writing " + state_->options.wavPath + " failed";
    return false;
}

std::weak_ptr<Mixer> currentMixerRef() {
    World* world = World::tryCurrent();
    if (!world) return {};
    auto* slot = world->findService<MixerSlot>();
    return slot ? slot->mixer : std::weak_ptr<Mixer>();
}

// The temporary shared_ptr is gone on return, so the pointer does not keep the mixer alive.
Mixer* currentMixer() { return currentMixerRef().lock().get(); }

}  // namespace arbook::engine
