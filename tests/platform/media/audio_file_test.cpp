/*
 * Feeds byte buffers to readAudioInfo and decodeAudioSamples and checks the format, length and
 * samples they return, or the error text when they refuse. WAV input comes from makeWav and is in
 * places cut or patched by byte offset; other formats are encoded by libsndfile into a MemoryOut
 * through its virtual I/O callbacks. Several tests pass the same bytes to both functions, since
 * decoding has limits of its own, a frame cap and a channel limit, on top of what reading the
 * header refuses.
 */
#include "platform/media/audio_file.hpp"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/media/wav_bytes.hpp"

namespace arbook::engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

using media_test::makeWav;

// Channels may be 0: no samples are then written whatever the frame count, and the test for
// impossible headers relies on that.
Bytes makeSilentWav(std::uint16_t channels, std::uint32_t sampleRate, std::size_t frames) {
    return makeWav(channels, sampleRate, std::vector<std::int16_t>(frames * channels, 0));
}

// A growable in-memory file for libsndfile to write into; it seeks back to
// patch headers, so writes may land anywhere.
struct MemoryOut {
    Bytes data;
    // May lie past the end of data after a seek; outRead then returns 0 and outWrite grows the
    // buffer.
    sf_count_t position = 0;
};

// The callbacks get the MemoryOut back as the untyped pointer given to sf_open_virtual, so this
// cast holds only while writeWithSndfile passes that very type.
sf_count_t outLength(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryOut*>(user)->data.size());
}

sf_count_t outSeek(sf_count_t offset, int whence, void* user) {
    auto* file = static_cast<MemoryOut*>(user);
    // Any whence other than SEEK_SET and SEEK_CUR counts from the end: offset -10 in a 100-byte
    // file goes to 90.
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file->position : outLength(user);
    // A target before the start becomes 0, since a negative position would make the copies in
    // outRead and outWrite point outside the buffer.
    file->position = std::max<sf_count_t>(0, base + offset);
    return file->position;
}

sf_count_t outRead(void* destination, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryOut*>(user);
    // Bytes left, held between 0 and count: with 100 bytes, position 90 and count 20 it is 10.
    // Past the end the difference is negative and becomes 0, so nothing is copied.
    const sf_count_t available =
        std::clamp<sf_count_t>(static_cast<sf_count_t>(file->data.size()) - file->position, 0, count);
    if (available > 0) {
        std::memcpy(destination, file->data.data() + file->position, static_cast<std::size_t>(available));
        file->position += available;
    }
    return available;
}

sf_count_t outWrite(const void* source, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryOut*>(user);
    const auto end = static_cast<std::size_t>(file->position + count);
    // Grows the buffer but never shrinks it, so patching 4 bytes at offset 40 of a long file
    // leaves the rest alone. A gap left by a seek is filled with zeros by resize.
    if (file->data.size() < end) {
        file->data.resize(end);
    }
    std::memcpy(file->data.data() + file->position, source, static_cast<std::size_t>(count));
    file->position += count;
    return count;
}

sf_count_t outTell(void* user) { return static_cast<MemoryOut*>(user)->position; }

// Asks libsndfile whether it accepts this mix of format, channels and rate; the codec tests skip
// when it says no.
bool formatAvailable(int format, int channels, int sampleRate) {
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = sampleRate;
    return sf_format_check(&info) != 0;
}

// The MemoryOut must outlive the handle, since the callbacks work on it until the close. ASSERT
// macros need a function that returns void, so a failed open is recorded with EXPECT and the
// function leaves by hand with an empty buffer.
Bytes writeWithSndfile(int format, int channels, int sampleRate, const std::vector<float>& interleaved) {
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = sampleRate;
    MemoryOut file;
    // SF_VIRTUAL_IO is filled by position: length, seek, read, write, tell.
    SF_VIRTUAL_IO io{outLength, outSeek, outRead, outWrite, outTell};
    SNDFILE* handle = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    EXPECT_NE(handle, nullptr) << sf_strerror(nullptr);
    if (handle == nullptr) {
        return {};
    }
    // sf_writef_float counts frames, not floats: 1600 stereo floats are 800 frames. A short write
    // shows as a smaller return value.
    EXPECT_EQ(
        sf_writef_float(handle, interleaved.data(), static_cast<sf_count_t>(interleaved.size()) / channels),
        static_cast<sf_count_t>(interleaved.size()) / channels);
    // Closing lets the encoder finish and the header be brought up to date, so the bytes are
    // complete only after this and must not be taken earlier.
    sf_close(handle);
    return file.data;
}

// Left gets the sine and right the cosine of one 440 Hz tone. As sin^2 + cos^2 = 1, each frame has
// a mean square of amplitude^2 / 2, so the overall level does not depend on where the tone stops.
std::vector<float> stereoSine(int sampleRate, int frames, float amplitude) {
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i) {
        const float phase = 2.0f * std::numbers::pi_v<float> * 440.0f * static_cast<float>(i) /
                            static_cast<float>(sampleRate);
        samples.push_back(amplitude * std::sin(phase));
        samples.push_back(amplitude * std::cos(phase));
    }
    return samples;
}

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The seconds are frames / sampleRate, and channels play no part: 2205 / 22050 = 0.1 with six
// channels.
struct LengthCase {
    std::uint16_t channels;
    std::uint32_t sampleRate;
    std::size_t frames;
    double seconds;
};

class WavLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(WavLength, ReportsExactLength) {
    const LengthCase& testCase = GetParam();
    std::string error;
    const auto info =
        readAudioInfo(makeSilentWav(testCase.channels, testCase.sampleRate, testCase.frames), error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->channels, testCase.channels);
    EXPECT_EQ(info->sampleRate, static_cast<int>(testCase.sampleRate));
    EXPECT_EQ(info->frames, static_cast<std::int64_t>(testCase.frames));
    EXPECT_DOUBLE_EQ(info->lengthSeconds, testCase.seconds);
}

// The last case has no frames at all: a WAV without samples is valid and 0 seconds long, not
// damaged.
INSTANTIATE_TEST_SUITE_P(Formats, WavLength,
                         ::testing::Values(LengthCase{1, 44100, 44100, 1.0}, LengthCase{2, 48000, 24000, 0.5},
                                           LengthCase{6, 22050, 2205, 0.1}, LengthCase{1, 8000, 0, 0.0}));

TEST(AudioFile, DecodesInterleavedNormalisedSamples) {
    std::string error;
    const auto samples = decodeAudioSamples(makeWav(2, 8000, {16384, -8192, -32768, 32767, 0, 1}), error);
    ASSERT_TRUE(samples) << error;
    // The divisor is 32768, so 32767 stops just short of 1 while -32768 reaches -1. Dividing a
    // 16-bit value by a power of two is exact in float, so the vectors can be compared with ==.
    const std::vector<float> expected = {0.5f, -0.25f, -1.0f, 32767.0f / 32768.0f, 0.0f, 1.0f / 32768.0f};
    EXPECT_EQ(*samples, expected);
}

TEST(AudioFile, DecodeHonoursFrameCap) {
    const Bytes file = makeSilentWav(2, 8000, 100);
    std::string error;
    // The cap counts frames and includes its own value: 100 frames fail at 99 and pass at 100,
    // giving 200 floats for two channels.
    EXPECT_FALSE(decodeAudioSamples(file, error, 99));
    EXPECT_EQ(error, "audio too long (100 frames)");
    const auto samples = decodeAudioSamples(file, error, 100);
    ASSERT_TRUE(samples) << error;
    EXPECT_EQ(samples->size(), 200u);
}

TEST(AudioFile, DecodeRefusesMoreChannelsThanItHolds) {
    const Bytes file = makeSilentWav(kMaxDecodedAudioChannels + 1, 8000, 10);
    std::string error;
    // Reading the header accepts nine channels; the limit belongs to decoding.
    ASSERT_TRUE(readAudioInfo(file, error)) << error;
    EXPECT_FALSE(decodeAudioSamples(file, error));
    EXPECT_EQ(error, "too many channels (9)");
}

TEST(AudioFile, RefusesHeadersWithoutChannelsOrRate) {
    // A rate of 0 would make the length a division by zero, and 0 channels would leave a frame
    // without a size, so both functions refuse such headers.
    for (const Bytes& file : {makeSilentWav(0, 8000, 10), makeSilentWav(1, 0, 10)}) {
        std::string error;
        EXPECT_FALSE(readAudioInfo(file, error));
        EXPECT_TRUE(startsWith(error, "damaged audio data: ")) << error;
        EXPECT_FALSE(decodeAudioSamples(file, error));
    }
}

TEST(AudioFile, TruncatedWavIsDamaged) {
    // 44 header bytes plus 44100 samples of 2 bytes make 88244. Keeping 44 + 1001 cuts through the
    // middle of a sample, and dropping a single byte from the end already counts as damage.
    const Bytes file = makeSilentWav(1, 44100, 44100);
    // Inside the header, at the data chunk's size, right after the header,
    // and part way through the samples.
    for (const std::size_t keep : {std::size_t{12}, std::size_t{20}, std::size_t{36}, std::size_t{42},
                                   std::size_t{44}, std::size_t{44 + 1001}, file.size() - 1}) {
        SCOPED_TRACE(keep);
        // A view, not a copy: the header still claims the full size while the span ends early.
        const std::span<const std::uint8_t> cut(file.data(), keep);
        std::string error;
        EXPECT_FALSE(readAudioInfo(cut, error));
        EXPECT_TRUE(startsWith(error, "damaged audio data: ")) << error;
        EXPECT_FALSE(decodeAudioSamples(cut, error));
    }
}

// A data chunk claiming more than the file holds is damage for every sample
// format, the all-ones size of 4 GB included.
TEST(AudioFile, ADataChunkClaimingMoreThanTheFileIsDamagedInEveryFormat) {
    for (const bool floating : {false, true}) {
        for (const std::uint32_t claim : {0xFFFFFFFFu, 0xFFFFFFF0u, 1000u}) {
            SCOPED_TRACE(std::string(floating ? "float " : "16-bit ") + std::to_string(claim));
            Bytes file = makeSilentWav(1, 8000, 100);
            // Turns the 16-bit mono header into a 32-bit float one. Fields are little-endian: 100
            // frames * 4 bytes = 400 = 0x190 is stored as 90 01, and the RIFF size is 444 - 8 =
            // 436 = 0x1B4. The higher bytes of these fields are already 0 from the 16-bit header.
            if (floating) {
                file[20] = 3;                      // IEEE float
                file[32] = 4, file[34] = 32;       // block align, bits
                file[28] = 0x00, file[29] = 0x7D;  // 32000 bytes a second
                file.resize(44 + 400, 0);
                file[40] = 0x90, file[41] = 0x01;  // 400 bytes of data
                file[4] = 0xB4, file[5] = 0x01;    // and 436 in the RIFF chunk
            }
            std::string error;
            // The file has to read well before the patch, so that the refusal below can come only
            // from the claimed size.
            ASSERT_TRUE(readAudioInfo(file, error)) << error;
            // Writes the claim low byte first; each cast drops the higher bits. 1000 = 0x3E8
            // becomes E8 03 00 00, more than the 200 or 400 bytes present.
            file[40] = static_cast<std::uint8_t>(claim), file[41] = static_cast<std::uint8_t>(claim >> 8);
            file[42] = static_cast<std::uint8_t>(claim >> 16),
            file[43] = static_cast<std::uint8_t>(claim >> 24);
            EXPECT_FALSE(readAudioInfo(file, error));
            EXPECT_EQ(error, "damaged audio data: file ends before its sound data does");
        }
    }
}

TEST(AudioFile, AChunkRunningPastTheEndIsDamagedBeforeTheDecoderSeesIt) {
    // Found by fuzzing: a header whose chunk sizes overrun the file sent the
    // decoder into a loop that never ended.
    const Bytes looping{
        0x52, 0x49, 0x46, 0x46, 0x4f, 0x67, 0x67, 0x52, 0x57, 0x41, 0x56, 0x45, 0x57, 0x41, 0x56,
        0x45, 0x01, 0x00, 0x00, 0x00, 0x00, 0x52, 0x49, 0x4e, 0x46, 0x4f, 0x67, 0x67, 0xff, 0xff,
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xf7, 0xff, 0xff,
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
        0xff, 0xff, 0xff, 0xff, 0x52, 0x57, 0x41, 0x41, 0x41, 0x56, 0x45, 0x01, 0x00, 0x00, 0x52,
    };
    std::string error;
    EXPECT_FALSE(readAudioInfo(looping, error));
    EXPECT_EQ(error, "damaged audio data: a chunk runs past the end of the file");
    // A well-formed file with an extra chunk before its data still reads.
    Bytes withList = makeSilentWav(1, 8000, 80);
    // A chunk is a name of four letters, a 4-byte size and its content. The size 4 covers just
    // INFO, so the insert is 12 bytes long.
    const Bytes list{'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'};
    // Offset 36 is where the header of the data chunk starts, after 12 bytes of RIFF header and 24
    // of format chunk.
    withList.insert(withList.begin() + 36, list.begin(), list.end());
    // The RIFF size must grow as well. It goes from 44 + 160 - 8 = 196 to 208, which still fits
    // the lowest byte, so changing one byte is enough.
    withList[4] = static_cast<std::uint8_t>(withList[4] + list.size());
    EXPECT_TRUE(readAudioInfo(withList, error)) << error;
}

TEST(AudioFile, GarbageIsRefused) {
    // The fixed seed gives the same noise on each run, so the noise cannot start with a known
    // signature on one run and not on another.
    std::mt19937 random(99);
    Bytes noise(2048);
    for (auto& byte : noise) {
        byte = static_cast<std::uint8_t>(random());
    }
    std::string error;
    EXPECT_FALSE(readAudioInfo({}, error));
    EXPECT_EQ(error, "not a WAV, Ogg Vorbis or FLAC file");
    EXPECT_FALSE(readAudioInfo(noise, error));
    EXPECT_EQ(error, "not a WAV, Ogg Vorbis or FLAC file");

    // These forgeries carry a real signature, so the parsing behind it has to refuse them. The
    // RIFF text needs its explicit length of 12 because it contains zero bytes, which would end a
    // plain C string.
    for (const std::string_view magic :
         {std::string_view("RIFF\x10\0\0\0WAVE", 12), std::string_view("OggS")}) {
        Bytes forged = noise;
        std::copy(magic.begin(), magic.end(), forged.begin());
        SCOPED_TRACE(magic.substr(0, 4));
        EXPECT_FALSE(readAudioInfo(forged, error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(decodeAudioSamples(forged, error));
    }
}

TEST(AudioFile, OtherFormatsAreRefused) {
    const std::vector<float> samples = stereoSine(8000, 800, 0.5f);
    // libsndfile can read AIFF itself, so this refusal is the reader's own.
    const Bytes aiff = writeWithSndfile(SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, 8000, samples);
    std::string error;
    EXPECT_FALSE(readAudioInfo(aiff, error));
    EXPECT_EQ(error, "not a WAV, Ogg Vorbis or FLAC file");

    // Placed after the AIFF checks, because GTEST_SKIP leaves the test and would drop them too.
    if (!formatAvailable(SF_FORMAT_OGG | SF_FORMAT_OPUS, 2, 48000)) {
        GTEST_SKIP() << "this libsndfile cannot write Ogg Opus";
    }
    const Bytes opus =
        writeWithSndfile(SF_FORMAT_OGG | SF_FORMAT_OPUS, 2, 48000, stereoSine(48000, 4800, 0.5f));
    // Opus shares the Ogg container with Vorbis, so the file is not taken for an unknown type and
    // the error names the encoding instead.
    EXPECT_FALSE(readAudioInfo(opus, error));
    EXPECT_EQ(error, "unsupported audio encoding");
}

TEST(AudioFile, OggVorbisLengthAndSamples) {
    constexpr int kFormat = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    if (!formatAvailable(kFormat, 2, 44100)) {
        GTEST_SKIP() << "this libsndfile cannot write Ogg Vorbis";
    }
    const Bytes file = writeWithSndfile(kFormat, 2, 44100, stereoSine(44100, 44100, 0.5f));
    std::string error;
    const auto info = readAudioInfo(file, error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->channels, 2);
    EXPECT_EQ(info->sampleRate, 44100);
    EXPECT_EQ(info->frames, 44100);
    EXPECT_DOUBLE_EQ(info->lengthSeconds, 1.0);

    const auto samples = decodeAudioSamples(file, error);
    ASSERT_TRUE(samples) << error;
    ASSERT_EQ(samples->size(), 88200u);
    // Vorbis is lossy: the tone's level survives, its exact samples don't.
    double sumOfSquares = 0.0;
    for (const float sample : *samples) {
        sumOfSquares += static_cast<double>(sample) * sample;
    }
    // The root mean square of a tone of amplitude 0.5 is 0.5 / sqrt(2), about 0.354; the 0.02
    // leaves room for what the codec changes.
    EXPECT_NEAR(std::sqrt(sumOfSquares / static_cast<double>(samples->size())), 0.5 / std::numbers::sqrt2,
                0.02);

    // One frame under the true length: the cap applies to compressed files just as to WAV.
    EXPECT_FALSE(decodeAudioSamples(file, error, 44099));
    EXPECT_EQ(error, "audio too long (44100 frames)");

    // Cut off part way, its length cannot be found: damage, not a length.
    for (const std::size_t keep : {file.size() / 2, file.size() - 10}) {
        SCOPED_TRACE(keep);
        const std::span<const std::uint8_t> cut(file.data(), keep);
        EXPECT_FALSE(readAudioInfo(cut, error));
        EXPECT_TRUE(startsWith(error, "damaged audio data: ")) << error;
    }
}

}  // namespace
}  // namespace arbook::engine
