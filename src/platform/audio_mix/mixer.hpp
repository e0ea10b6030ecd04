#pragma once
// Mixes every playing sound into one stereo stream at the device's rate.
//
// The main thread starts voices and changes them through a queue of
// commands; the audio thread takes them at the start of each render() and
// reports back the voices it has finished with. render() takes no lock and
// allocates nothing: every voice, the commands and the reports live in
// fixed storage made with the mixer. The samples a voice reads are kept
// alive on the main thread's side until the audio thread has let the voice
// go, so unloading a clip never pulls samples from under the audio thread.
//
// A voice reads its clip at clip rate / device rate × pitch clip frames per
// output frame, interpolated (four-point cubic), so clips at any rate sound
// at their own pitch. Gain changes (start, stop, pause, mute, volume) move
// along a short ramp, so none of them clicks.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio_mix/fwd.hpp"
#include "platform/audio_mix/spsc_queue.hpp"

namespace arbook::engine {

inline constexpr int kMixChannels = 2;

struct VoiceId {
    int slot = -1;
    std::uint32_t generation = 0;
    bool valid() const { return slot >= 0; }
};

// Where a voice's samples come from: decoded samples held whole (any
// channel count: mono plays on both sides, the first two of more), or a
// stream.
struct VoiceSound {
    std::shared_ptr<const std::vector<float>> samples;
    int channels = 1;
    int rate = 48000;
    std::shared_ptr<StreamedClip> stream;
};

struct VoiceSettings {
    double startSeconds = 0.0;
    bool loop = false;
    bool muted = false;
    bool paused = false;
    float volume = 1.0f;
    float pitch = 1.0f;
};

class Mixer {
public:
    static constexpr int kVoices = 64;
    // Frames mixed per step of the inner loop.
    static constexpr int kChunkFrames = 256;
    // Seconds a gain change takes.
    static constexpr double kRampSeconds = 0.005;

    explicit Mixer(int rate = 48000);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int rate() const { return rate_; }

    // Main thread. An invalid id when every voice is busy or the sound is empty.
    VoiceId start(VoiceSound sound, const VoiceSettings& settings);
    void stop(VoiceId voice);
    void pause(VoiceId voice);
    // Playback goes on from `seconds` into the clip.
    void resume(VoiceId voice, double seconds);
    void seek(VoiceId voice, double seconds);
    void setMuted(VoiceId voice, bool muted);
    void setVolume(VoiceId voice, float volume);
    void setPitch(VoiceId voice, float pitch);
    void setMasterVolume(float volume);
    // Takes back the voices the audio thread has finished with.
    void collect();
    // Voices started and not yet taken back.
    int busyVoices() const;
    bool busy(VoiceId voice) const;
    // Commands dropped because the queue was full.
    long droppedCommands() const { return dropped_; }

    // Decodes ahead for every streamed voice: a worker thread's job, or the
    // rendering thread's own just before render() when the mix is offline.
    void fillStreams();

    // Audio thread: `frames` interleaved stereo frames into `out`.
    void render(float* out, int frames);

private:
    enum class Op : std::uint8_t { Start, Stop, Pause, Resume, Seek, Mute, Volume, Pitch, Master };
    struct Command {
        Op op = Op::Stop;
        int slot = -1;
        std::uint32_t generation = 0;
        double number = 0.0;
        bool flag = false;
        // Start only: what the voice reads, owned by the main thread's slot.
        const float* samples = nullptr;
        std::int64_t frames = 0;
        int channels = 0;
        int rate = 0;
        StreamedClip* stream = nullptr;
        VoiceSettings settings;
    };
    struct Released {
        int slot = -1;
        std::uint32_t generation = 0;
    };
    struct Voice {
        bool active = false;
        std::uint32_t generation = 0;
        const float* samples = nullptr;
        std::int64_t frames = 0;
        int channels = 0;
        int rate = 0;
        StreamedClip* stream = nullptr;
        double position = 0.0;
        float pitch = 1.0f;
        float volume = 1.0f;
        bool loop = false;
        bool muted = false;
        bool paused = false;
        bool stopping = false;
        float gain = 0.0f;
    };
    // The main thread's side of a voice.
    struct Owner {
        bool busy = false;
        std::uint32_t generation = 0;
        VoiceSound sound;
    };

    void send(const Command& command);
    void sendTo(VoiceId voice, Op op, double number = 0.0, bool flag = false);
    void apply(const Command& command);
    void release(int slot);
    void mixVoice(Voice& voice, float* out, int frames);
    // Stereo frames [first, first + count) of the voice's clip.
    void fetch(const Voice& voice, std::int64_t first, int count, float* out) const;

    int rate_;
    float rampStep_;
    std::array<Voice, kVoices> voices_{};
    std::array<Owner, kVoices> owners_{};
    SpscQueue<Command, 4096> commands_;
    SpscQueue<Released, 128> released_;
    std::vector<float> scratch_;
    std::vector<float> chunk_;
    float master_ = 1.0f;
    float masterTarget_ = 1.0f;
    long dropped_ = 0;
    // Held by the main thread and the stream worker, never by render().
    mutable std::mutex streamsMutex_;
    std::vector<std::shared_ptr<StreamedClip>> streams_;
};

}  // namespace arbook::engine
