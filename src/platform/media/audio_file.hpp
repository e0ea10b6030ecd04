#pragma once
// WAV, Ogg Vorbis and FLAC files read from memory. Other formats libsndfile
// knows are refused: sounds ship in these three, and every extra parser is
// more surface for a damaged file to reach.
#include <cstdint>
#include <memory>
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

// Reads a file held in memory piece by piece, for sounds too long to decode
// whole. Used from one thread at a time; the bytes are shared, not copied.
class AudioFileReader {
public:
    // Null with `error` set, as readAudioInfo() refuses.
    static std::unique_ptr<AudioFileReader> open(std::shared_ptr<const std::string> bytes,
                                                 std::string& error);
    ~AudioFileReader();
    AudioFileReader(const AudioFileReader&) = delete;
    AudioFileReader& operator=(const AudioFileReader&) = delete;

    const AudioInfo& info() const { return info_; }
    // False when the file cannot go there.
    bool seek(std::int64_t frame);
    // Up to `frames` interleaved frames into `out`; the frames read, 0 at the
    // end or on damage.
    std::int64_t read(float* out, std::int64_t frames);

private:
    struct Impl;
    explicit AudioFileReader(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    AudioInfo info_;
};

}  // namespace arbook::engine
