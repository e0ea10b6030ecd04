#pragma once
// Sounds: ".wav", ".ogg" and ".flac" content files, or clips made in memory.
//
// Loading a file reads its header only; the samples are decoded the first
// time they are asked for (loadAudioData() or data()), so a scene that names
// many sounds does not pay for the ones it never plays. Clips made in memory
// get their silent samples on first use too.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/asset_database.hpp"

namespace arbook::engine {

enum class AudioDataLoadState { Unloaded, Loaded, Failed };

class AudioClip : public Asset {
public:
    // A silent clip of round(lengthSeconds * frequency) frames. Throws
    // std::invalid_argument for a negative or non-finite length, channels
    // outside 1..8, a frequency that is not positive, or more frames than a
    // decoded file may hold.
    static std::shared_ptr<AudioClip> create(std::string name, float lengthSeconds, int channels,
                                             int frequency);
    // The bytes of a WAV, Ogg Vorbis or FLAC file; nullptr with `error` set
    // when its header is unusable.
    static std::shared_ptr<AudioClip> fromFile(std::string bytes, std::string& error);

    // Seconds: samples() / frequency().
    float length() const;
    // Frames, one sample per channel each.
    std::int64_t samples() const { return frames_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }

    AudioDataLoadState loadState() const { return state_; }
    // Why decoding failed; empty unless loadState() is Failed.
    const std::string& loadError() const { return loadError_; }
    // Decodes now if that has not happened; true once the samples are there.
    bool loadAudioData();
    // Interleaved samples, samples() * channels() of them; decoded on first
    // use, empty when decoding failed.
    std::span<const float> data();
    // Writes interleaved samples starting at frame `offsetFrames`; false
    // (and nothing written) unless they fit inside the clip and the clip's
    // samples could be had.
    bool setData(std::span<const float> interleaved, std::int64_t offsetFrames);

    // The decoded samples, shared with a player that may outlive the clip;
    // null unless loadState() is Loaded. setData() never changes samples
    // handed out: it writes a copy.
    std::shared_ptr<const std::vector<float>> sharedData();
    // The file while it is still undecoded, so a player can stream it
    // instead; null once decoded or for a clip made in memory.
    std::shared_ptr<const std::string> encodedFile() const { return encoded_; }

private:
    AudioClip() = default;

    std::int64_t frames_ = 0;
    int channels_ = 0;
    int frequency_ = 0;
    AudioDataLoadState state_ = AudioDataLoadState::Unloaded;
    std::string loadError_;
    std::shared_ptr<const std::string> encoded_;  // the file, until it is decoded
    std::shared_ptr<std::vector<float>> samples_;
};

}  // namespace arbook::engine
