/*
 * Makes sound clips from a length or from a file's bytes, and puts off producing samples until
 * they are needed. Both factories fix the frame count, channels and frequency up front;
 * loadAudioData() later fills the sample buffer once, with silence or by decoding the kept file.
 * data(), sharedData() and setData() all go through it, so callers need not load first. The end
 * registers the file loader, the load state enum and the clip's properties.
 */
#include "platform/media/audio_clip.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/reflection.hpp"
#include "platform/media/audio_file.hpp"

namespace arbook::engine {

namespace {

std::span<const std::uint8_t> asBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Copies the bytes because the clip keeps the file until it is decoded. One loader serves all
// three extensions, since the format is recognised from the content.
std::shared_ptr<Asset> loadAudio(const AssetLoadContext&, std::string_view bytes, std::string& error) {
    return AudioClip::fromFile(std::string(bytes), error);
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::create(std::string name, float lengthSeconds, int channels,
                                             int frequency) {
    // NaN compares false with everything, so the sign test alone would let it through.
    if (!std::isfinite(lengthSeconds) || lengthSeconds < 0.0f)
        throw std::invalid_argument("an audio clip's length must be a number of seconds, not negative");
    if (channels < 1 || channels > kMaxDecodedAudioChannels)
        throw std::invalid_argument("an audio clip has 1 to " + std::to_string(kMaxDecodedAudioChannels) +
                                    " channels, not " + std::to_string(channels));
    if (frequency < 1) throw std::invalid_argument("an audio clip's frequency must be positive");
    // Worked out and compared as a double, so a huge length is refused before the cast to an
    // integer could overflow. 0.5 seconds at 44100 gives 22050 frames.
    const double frames = std::round(static_cast<double>(lengthSeconds) * frequency);
    if (frames > static_cast<double>(kDefaultMaxAudioFrames))
        throw std::invalid_argument("an audio clip holds at most " + std::to_string(kDefaultMaxAudioFrames) +
                                    " frames");
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->setName(std::move(name));
    clip->frames_ = static_cast<std::int64_t>(frames);
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::fromFile(std::string bytes, std::string& error) {
    auto info = readAudioInfo(asBytes(bytes), error);
    if (!info) return nullptr;
    // Refused now rather than when the sound is first played.
    if (info->channels > kMaxDecodedAudioChannels) {
        error = "too many channels (" + std::to_string(info->channels) + ")";
        return nullptr;
    }
    if (info->frames > kDefaultMaxAudioFrames) {
        error = "too long (" + std::to_string(info->frames) + " frames, at most " +
                std::to_string(kDefaultMaxAudioFrames) + ")";
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->frames_ = info->frames;
    clip->channels_ = info->channels;
    clip->frequency_ = info->sampleRate;
    // Moved only now, since the header was read through a view of these bytes.
    clip->encoded_ = std::make_shared<const std::string>(std::move(bytes));
    return clip;
}

// Both factories refuse a frequency below 1, so this never divides by zero.
float AudioClip::length() const {
    return static_cast<float>(static_cast<double>(frames_) / static_cast<double>(frequency_));
}

bool AudioClip::loadAudioData() {
    // A failed decode is final: later calls return false without trying again.
    if (state_ != AudioDataLoadState::Unloaded) return state_ == AudioDataLoadState::Loaded;
    const std::size_t count = static_cast<std::size_t>(frames_) * static_cast<std::size_t>(channels_);
    // Without a file in the unloaded state, the clip came from create().
    if (!encoded_) {
        samples_ = std::make_shared<std::vector<float>>(count, 0.0f);
        state_ = AudioDataLoadState::Loaded;
        return true;
    }
    auto decoded = decodeAudioSamples(asBytes(*encoded_), loadError_);
    // Dropped on failure too; a player holding its own pointer from encodedFile() keeps the bytes
    // alive.
    encoded_.reset();
    if (!decoded) {
        state_ = AudioDataLoadState::Failed;
        return false;
    }
    // The header's length is the clip's length; a body that says otherwise
    // is cut or padded with silence to match it.
    samples_ = std::make_shared<std::vector<float>>(std::move(*decoded));
    // A stereo header claiming 1000 frames needs 2000 floats: 1900 decoded ones gain 100 zeros,
    // 2100 lose the last 100.
    samples_->resize(count, 0.0f);
    state_ = AudioDataLoadState::Loaded;
    return true;
}

std::span<const float> AudioClip::data() {
    if (!loadAudioData()) return {};
    return *samples_;
}

std::shared_ptr<const std::vector<float>> AudioClip::sharedData() {
    if (!loadAudioData()) return nullptr;
    return samples_;
}

bool AudioClip::setData(std::span<const float> interleaved, std::int64_t offsetFrames) {
    if (offsetFrames < 0 || interleaved.size() % static_cast<std::size_t>(channels_) != 0) return false;
    const auto frames = static_cast<std::int64_t>(interleaved.size() / static_cast<std::size_t>(channels_));
    // Subtracting avoids the overflow that offset plus frames could cause. With 100 frames and
    // offset 90, 10 frames fit and 11 do not. The range is tested first, so a bad request never
    // triggers a decode.
    if (frames > frames_ - offsetFrames || !loadAudioData()) return false;
    // A player may be reading the samples on the audio thread.
    if (samples_.use_count() > 1) samples_ = std::make_shared<std::vector<float>>(*samples_);
    // Offsets count frames, the buffer counts floats: frame 90 of a stereo clip starts at element
    // 180.
    std::copy(interleaved.begin(), interleaved.end(),
              samples_->begin() + static_cast<std::ptrdiff_t>(offsetFrames * channels_));
    return true;
}

ARBOOK_REGISTER_ASSET_LOADER(".wav", &loadAudio);
ARBOOK_REGISTER_ASSET_LOADER(".ogg", &loadAudio);
ARBOOK_REGISTER_ASSET_LOADER(".flac", &loadAudio);

}  // namespace arbook::engine

ARBOOK_ENUM(arbook::engine::AudioDataLoadState, "AudioDataLoadState",
            {{"Unloaded", arbook::engine::AudioDataLoadState::Unloaded},
             {"Loaded", arbook::engine::AudioDataLoadState::Loaded},
             {"Failed", arbook::engine::AudioDataLoadState::Failed}});

ARBOOK_REGISTER(arbook::engine::AudioClip) {
    using arbook::engine::AudioClip;
    t.object()
        .base<arbook::engine::Asset>()
        .property("length", &AudioClip::length)
        .property("samples", &AudioClip::samples)
        .property("channels", &AudioClip::channels)
        .property("frequency", &AudioClip::frequency)
        .property("loadState", &AudioClip::loadState);
}
