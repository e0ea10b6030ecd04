#include "platform/media/audio_file.hpp"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace arbook::engine {
namespace {

constexpr sf_count_t kReadChunkFrames = 4096;

// Some damaged headers send libsndfile round a loop of seeks and reads that
// never ends. Real files need a handful of calls per chunk, so a budget far
// above that ends such a loop: once spent, reads give nothing and seeks fail.
struct MemoryFile {
    const std::uint8_t* data = nullptr;
    sf_count_t size = 0;
    sf_count_t position = 0;
    std::int64_t callsLeft = 0;

    bool spend() { return --callsLeft >= 0; }
};

std::int64_t ioBudget(sf_count_t size) { return 100000 + size / 16; }

sf_count_t memoryLength(void* user) { return static_cast<MemoryFile*>(user)->size; }

// Offsets come from the file's own headers, so they are checked for overflow
// before use. Seeking past the end is allowed, as on a real file.
sf_count_t memorySeek(sf_count_t offset, int whence, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    if (!file->spend()) return -1;
    sf_count_t base = 0;
    switch (whence) {
        case SEEK_SET:
            base = 0;
            break;
        case SEEK_CUR:
            base = file->position;
            break;
        case SEEK_END:
            base = file->size;
            break;
        default:
            return -1;
    }
    sf_count_t target = 0;
    if (__builtin_add_overflow(base, offset, &target) || target < 0) {
        return -1;
    }
    file->position = target;
    return target;
}

sf_count_t memoryRead(void* destination, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    if (!file->spend() || count <= 0 || file->position >= file->size) {
        return 0;
    }
    const sf_count_t available = std::min(count, file->size - file->position);
    std::memcpy(destination, file->data + file->position, static_cast<std::size_t>(available));
    file->position += available;
    return available;
}

sf_count_t memoryWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t memoryTell(void* user) { return static_cast<MemoryFile*>(user)->position; }

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

bool looksLikeWav(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        return false;
    }
    return std::memcmp(bytes.data(), "RIFF", 4) == 0 || std::memcmp(bytes.data(), "RIFX", 4) == 0 ||
           std::memcmp(bytes.data(), "RF64", 4) == 0;
}

std::uint32_t readChunkSize(const std::uint8_t* p, bool bigEndian) {
    if (bigEndian) {
        return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
    }
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

// What is wrong with a WAV's chunk layout, or null. libsndfile quietly
// shortens a WAV whose sound data was cut off; a cut-off asset is a broken
// download or copy, and it should be reported, not played short. A chunk
// before the sound data that claims to run past the end of the file is
// damage too, and some such headers send libsndfile into a loop that never
// ends, so they never reach it. RF64 keeps its real sizes elsewhere and is
// left to libsndfile, as are files without a data chunk.
const char* wavLayoutProblem(std::span<const std::uint8_t> bytes) {
    if (std::memcmp(bytes.data(), "RF64", 4) == 0) {
        return nullptr;
    }
    const bool bigEndian = std::memcmp(bytes.data(), "RIFX", 4) == 0;
    std::size_t offset = 12;
    while (bytes.size() - offset >= 8) {
        const std::uint8_t* chunk = bytes.data() + offset;
        const std::uint64_t size = readChunkSize(chunk + 4, bigEndian);
        const std::uint64_t available = bytes.size() - offset - 8;
        if (std::memcmp(chunk, "data", 4) == 0) {
            // All ones is what a streaming writer leaves while it writes: in a
            // finished asset it is a claim of 4 GB like any other, whatever
            // the sample format.
            return size > available ? "file ends before its sound data does" : nullptr;
        }
        if (size > available) {
            return "a chunk runs past the end of the file";
        }
        const std::uint64_t padded = size + (size & 1);
        if (padded >= available) {
            return nullptr;
        }
        offset += 8 + static_cast<std::size_t>(padded);
    }
    // A data chunk whose own header is cut off.
    if (bytes.size() - offset >= 4 && std::memcmp(bytes.data() + offset, "data", 4) == 0) {
        return "file ends before its sound data does";
    }
    return nullptr;
}

bool looksLikeOgg(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
}

bool looksLikeFlac(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "fLaC", 4) == 0;
}

bool isAcceptedFormat(int format) {
    switch (format & SF_FORMAT_TYPEMASK) {
        case SF_FORMAT_WAV:
        case SF_FORMAT_WAVEX:
        case SF_FORMAT_RF64:
        case SF_FORMAT_FLAC:
            return true;
        case SF_FORMAT_OGG:
            return (format & SF_FORMAT_SUBMASK) == SF_FORMAT_VORBIS;
        default:
            return false;
    }
}

std::string damaged(const char* detail) { return std::string("damaged audio data: ") + detail; }

// Opens the file and checks what every caller relies on. `file` must outlive
// the returned handle, which reads from it.
SndfilePtr openChecked(std::span<const std::uint8_t> bytes, MemoryFile& file, SF_INFO& info,
                       std::string& error) {
    error.clear();
    if (!looksLikeWav(bytes) && !looksLikeOgg(bytes) && !looksLikeFlac(bytes)) {
        error = "not a WAV, Ogg Vorbis or FLAC file";
        return nullptr;
    }
    if (looksLikeWav(bytes)) {
        if (const char* problem = wavLayoutProblem(bytes)) {
            error = damaged(problem);
            return nullptr;
        }
    }
    file.data = bytes.data();
    file.size = static_cast<sf_count_t>(bytes.size());
    file.callsLeft = ioBudget(file.size);
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    info = SF_INFO{};
    SndfilePtr handle(sf_open_virtual(&io, SFM_READ, &info, &file));
    if (!handle) {
        // libsndfile keeps the reason for a failed open in a process-wide slot.
        error = damaged(sf_error_number(sf_error(nullptr)));
        return nullptr;
    }
    if (!isAcceptedFormat(info.format)) {
        error = "unsupported audio encoding";
        return nullptr;
    }
    if (info.channels <= 0) {
        error = damaged("no channels");
        return nullptr;
    }
    if (info.samplerate <= 0) {
        error = damaged("sample rate is zero");
        return nullptr;
    }
    if (info.frames < 0) {
        error = damaged("negative length");
        return nullptr;
    }
    // The decoder's answer when it cannot find the end: an Ogg file cut off
    // part way.
    if (info.frames == SF_COUNT_MAX) {
        error = damaged("the length cannot be read (the file is cut off or damaged)");
        return nullptr;
    }
    return handle;
}

}  // namespace

std::optional<AudioInfo> readAudioInfo(std::span<const std::uint8_t> bytes, std::string& error) {
    MemoryFile file;
    SF_INFO info;
    SndfilePtr handle = openChecked(bytes, file, info, error);
    if (!handle) {
        return std::nullopt;
    }
    AudioInfo result;
    result.channels = info.channels;
    result.sampleRate = info.samplerate;
    result.frames = info.frames;
    result.lengthSeconds = static_cast<double>(info.frames) / static_cast<double>(info.samplerate);
    return result;
}

std::optional<std::vector<float>> decodeAudioSamples(std::span<const std::uint8_t> bytes, std::string& error,
                                                     std::int64_t maxFrames) {
    MemoryFile file;
    SF_INFO info;
    SndfilePtr handle = openChecked(bytes, file, info, error);
    if (!handle) {
        return std::nullopt;
    }
    if (info.channels > kMaxDecodedAudioChannels) {
        error = "too many channels (" + std::to_string(info.channels) + ")";
        return std::nullopt;
    }
    const auto tooLong = [&](std::int64_t frames) {
        error = "audio too long (" + std::to_string(frames) + " frames)";
        return std::nullopt;
    };
    if (info.frames > maxFrames) {
        return tooLong(info.frames);
    }

    // Grown as frames actually arrive: a header's frame count is only a claim.
    std::vector<float> samples;
    const auto channels = static_cast<std::size_t>(info.channels);
    std::int64_t decoded = 0;
    try {
        for (;;) {
            // One frame beyond the cap is asked for, so a file longer than its
            // header says is still caught.
            const std::int64_t remaining = maxFrames - decoded;
            const sf_count_t want = remaining >= kReadChunkFrames ? kReadChunkFrames : remaining + 1;
            const std::size_t start = samples.size();
            samples.resize(start + static_cast<std::size_t>(want) * channels);
            const sf_count_t got = sf_readf_float(handle.get(), samples.data() + start, want);
            samples.resize(start + static_cast<std::size_t>(std::max<sf_count_t>(got, 0)) * channels);
            if (got <= 0) {
                break;
            }
            decoded += got;
            if (decoded > maxFrames) {
                return tooLong(decoded);
            }
        }
    } catch (const std::bad_alloc&) {
        error = "out of memory";
        return std::nullopt;
    }
    if (const int code = sf_error(handle.get()); code != SF_ERR_NO_ERROR) {
        error = damaged(sf_error_number(code));
        return std::nullopt;
    }
    return samples;
}

struct AudioFileReader::Impl {
    std::shared_ptr<const std::string> bytes;
    MemoryFile file;
    SndfilePtr handle;
};

AudioFileReader::AudioFileReader(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
AudioFileReader::~AudioFileReader() = default;

std::unique_ptr<AudioFileReader> AudioFileReader::open(std::shared_ptr<const std::string> bytes,
                                                       std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->bytes = std::move(bytes);
    const std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(impl->bytes->data()),
                                             impl->bytes->size());
    SF_INFO info;
    impl->handle = openChecked(view, impl->file, info, error);
    if (!impl->handle) return nullptr;
    if (info.channels > kMaxDecodedAudioChannels) {
        error = "too many channels (" + std::to_string(info.channels) + ")";
        return nullptr;
    }
    std::unique_ptr<AudioFileReader> reader(new AudioFileReader(std::move(impl)));
    reader->info_ = {info.channels, info.samplerate, info.frames,
                     static_cast<double>(info.frames) / static_cast<double>(info.samplerate)};
    return reader;
}

bool AudioFileReader::seek(std::int64_t frame) {
    // A long stream would spend the budget meant to stop a looping header,
    // so each call has an allowance of its own.
    impl_->file.callsLeft = ioBudget(impl_->file.size);
    return sf_seek(impl_->handle.get(), frame, SEEK_SET) == frame;
}

std::int64_t AudioFileReader::read(float* out, std::int64_t frames) {
    impl_->file.callsLeft = ioBudget(impl_->file.size);
    const sf_count_t got = sf_readf_float(impl_->handle.get(), out, frames);
    return got > 0 ? got : 0;
}

}  // namespace arbook::engine
