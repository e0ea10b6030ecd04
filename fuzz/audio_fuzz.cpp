// Feeds arbitrary bytes to the WAV / Ogg Vorbis reader. Besides not crashing,
// decoded samples must be whole frames and stay within the frame cap.
#include "platform/media/audio_file.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// libsndfile 1.2.0 leaks libvorbis's setup (about 6 KB) when it gives up on a
// damaged Vorbis header. It is not ours to fix and not a crash; left unmuted it
// stops every run within seconds.
extern "C" const char* __lsan_default_suppressions() { return "leak:vorbis_info_init\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace arbook::engine;
    const std::span<const std::uint8_t> bytes(data, size);
    // A small cap keeps runs fast and still reaches the too-long refusal.
    constexpr std::int64_t kMaxFrames = 1 << 15;
    std::string error;
    const auto info = readAudioInfo(bytes, error);
    if (!info) {
        if (error.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    if (info->channels <= 0 || info->sampleRate <= 0 || info->frames < 0) {
        __builtin_trap();
    }
    const auto samples = decodeAudioSamples(bytes, error, kMaxFrames);
    if (samples) {
        const auto channels = static_cast<std::size_t>(info->channels);
        if (samples->size() % channels != 0 ||
            samples->size() / channels > static_cast<std::size_t>(kMaxFrames)) {
            __builtin_trap();
        }
    } else if (error.empty()) {
        __builtin_trap();
    }
    return 0;
}
