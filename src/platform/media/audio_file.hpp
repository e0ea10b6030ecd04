#pragma once
// WAV and Ogg Vorbis files read from memory. Other formats libsndfile knows
// are refused: sounds ship in these two, and every extra parser is more
// surface for a damaged file to reach.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace arbook::engine {

struct AudioInfo {
    int channels = 0;
    int sampleRate = 0;
    std::int64_t frames = 0;
    double lengthSeconds = 0.0;
};

// Ten minutes at 48 kHz.
inline constexpr std::int64_t kDefaultMaxAudioFrames = std::int64_t{48000} * 600;
// Decoding holds every sample in memory, so 7.1 is as wide as it goes.
inline constexpr int kMaxDecodedAudioChannels = 8;

// On failure `error` holds a short message for a person.
std::optional<AudioInfo> readAudioInfo(std::span<const std::uint8_t> bytes, std::string& error);

// Interleaved samples in [-1, 1] for integer encodings. Refuses files longer
// than `maxFrames` or wider than kMaxDecodedAudioChannels.
std::optional<std::vector<float>> decodeAudioSamples(std::span<const std::uint8_t> bytes, std::string& error,
                                                     std::int64_t maxFrames = kDefaultMaxAudioFrames);

}  // namespace arbook::engine
