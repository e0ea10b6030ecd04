/*
 * Checks AudioClip in two forms: loaded from a file through AssetDatabase, and made in memory with
 * create(). The file tests write bytes into a content folder, load them by a path relative to it,
 * and read failures from a null result plus an error string. Both forms put off their sample data:
 * the clip knows its format at once but stays Unloaded until the samples are asked for. samples()
 * counts frames, so the buffer holds samples() * channels() floats.
 */
#include "platform/media/audio_clip.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/reflection.hpp"
#include "platform/media/audio_file.hpp"
#include "platform/media/wav_bytes.hpp"
#include "support/content_folder.hpp"

namespace arbook::engine {
namespace {

class AudioClipTest : public ::testing::Test {
protected:
    AudioClipTest() { assets.setContentRoot(folder.root()); }

    void write(const std::string& path, const std::string& bytes) { folder.write(path, bytes); }

    // Declared before assets, so the folder exists first and outlives the database that reads from
    // it.
    scene_test::ContentFolder folder;
    AssetDatabase assets;
};

TEST_F(AudioClipTest, WavLoadsItsHeaderAndDecodesOnFirstUse) {
    // 44100 frames at 44100 Hz last exactly 1 second. The two marked samples sit at the ends, so a
    // shift or a lost tail would show.
    std::vector<std::int16_t> samples(44100, 0);
    samples[0] = 16384;
    samples[44099] = -32768;
    write("sounds/beep.wav", media_test::makeWav<std::string>(1, 44100, samples));
    std::string error;
    auto clip = assets.load<AudioClip>("sounds/beep.wav", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name(), "beep");
    EXPECT_EQ(clip->samples(), 44100);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 44100);
    EXPECT_EQ(clip->length(), 1.0f);
    // This check must come before data(), whose first call decodes and turns the state to Loaded.
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Unloaded);

    auto data = clip->data();
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Loaded);
    ASSERT_EQ(data.size(), 44100u);
    // 16-bit values are divided by 32768: 16384 gives 0.5 and -32768 gives -1.
    EXPECT_EQ(data[0], 0.5f);
    EXPECT_EQ(data[1], 0.0f);
    EXPECT_EQ(data[44099], -1.0f);
}

TEST_F(AudioClipTest, StereoSamplesStayInterleaved) {
    write("sounds/pair.wav", media_test::makeWav<std::string>(2, 8000, {16384, -8192, 0, 32767}));
    std::string error;
    auto clip = assets.load<AudioClip>("sounds/pair.wav", error);
    ASSERT_TRUE(clip) << error;
    // Four values over two channels are two frames, so the length is 2 / 8000 seconds, not 4 /
    // 8000.
    EXPECT_EQ(clip->samples(), 2);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->length(), 2.0f / 8000.0f);
    ASSERT_TRUE(clip->loadAudioData());
    auto data = clip->data();
    ASSERT_EQ(data.size(), 4u);
    EXPECT_EQ(data[0], 0.5f);
    EXPECT_EQ(data[1], -0.25f);
    EXPECT_EQ(data[2], 0.0f);
}

TEST_F(AudioClipTest, FilesThatCannotBeClips) {
    // The buffer holds four frames of nine channels. Nine is one above the limit, and the number
    // also stands in the expected error text.
    std::string wide = media_test::makeWav<std::string>(kMaxDecodedAudioChannels + 1, 8000,
                                                        std::vector<std::int16_t>(9 * 4, 0));
    write("sounds/wide.wav", wide);
    write("sounds/noise.ogg", "not a sound at all");
    write("sounds/noise.wav", "RIFF");
    struct Case {
        const char* path;
        const char* error;
    };
    for (const Case& c :
         {Case{"sounds/wide.wav", "\"sounds/wide.wav\": too many channels (9)"},
          Case{"sounds/noise.ogg", "\"sounds/noise.ogg\": not a WAV, Ogg Vorbis or FLAC file"},
          Case{"sounds/absent.ogg", "file \"sounds/absent.ogg\" does not exist"}}) {
        std::string error;
        EXPECT_EQ(assets.load<AudioClip>(c.path, error), nullptr) << c.path;
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    EXPECT_EQ(assets.load<AudioClip>("sounds/noise.wav", error), nullptr);
    // Only the path in front is checked, and the wording after it is left open. rfind with
    // position 0 can match at the start alone.
    EXPECT_EQ(error.rfind("\"sounds/noise.wav\": ", 0), 0u) << error;
}

// The first three fields go into create() and the last two are the results expected of it. The
// refusal test fills those two with 0 and does not read them.
struct MadeCase {
    float seconds;
    int channels;
    int frequency;
    std::int64_t frames;
    float length;
};

TEST(AudioClip, MadeInMemoryIsSilent) {
    // The length comes from the whole frames, not from the seconds asked for: 0.25 s at 22050 Hz
    // is 5512.5 frames, rounded to 5513, which lasts slightly more than 0.25 s.
    const MadeCase cases[] = {
        {1.0f, 1, 44100, 44100, 1.0f},
        {0.5f, 2, 48000, 24000, 0.5f},
        {0.0f, 1, 8000, 0, 0.0f},
        // 14700.0003 frames round to 14700.
        {1.0f / 3.0f, 1, 44100, 14700, static_cast<float>(14700.0 / 44100.0)},
        {0.25f, 8, 22050, 5513, static_cast<float>(5513.0 / 22050.0)},
    };
    for (const MadeCase& c : cases) {
        auto clip = AudioClip::create("tone", c.seconds, c.channels, c.frequency);
        EXPECT_EQ(clip->name(), "tone");
        EXPECT_EQ(clip->samples(), c.frames) << c.seconds;
        EXPECT_EQ(clip->length(), c.length) << c.seconds;
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), c.frequency);
        EXPECT_EQ(clip->loadState(), AudioDataLoadState::Unloaded);
        // The case with 0 frames gives an empty buffer, for which all_of is true, and it still
        // ends up Loaded.
        auto data = clip->data();
        EXPECT_EQ(data.size(), static_cast<std::size_t>(c.frames * c.channels));
        EXPECT_TRUE(std::all_of(data.begin(), data.end(), [](float s) { return s == 0.0f; }));
        EXPECT_EQ(clip->loadState(), AudioDataLoadState::Loaded);
    }
}

TEST(AudioClip, CreateRefusesImpossibleClips) {
    // NaN is not less than 0, so a plain check for negative seconds would let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // About one second, or 8000 frames, beyond the frame limit at this rate.
    const float tooLong = static_cast<float>(kDefaultMaxAudioFrames) / 8000.0f + 1.0f;
    const MadeCase cases[] = {
        {-1.0f, 1, 8000, 0, 0}, {nan, 1, 8000, 0, 0}, {1.0f, 0, 8000, 0, 0},
        {1.0f, 9, 8000, 0, 0},  {1.0f, 1, 0, 0, 0},   {tooLong, 1, 8000, 0, 0},
    };
    for (const MadeCase& c : cases)
        EXPECT_THROW(AudioClip::create("x", c.seconds, c.channels, c.frequency), std::invalid_argument)
            << c.seconds << " s, " << c.channels << " channels, " << c.frequency << " Hz";
}

TEST(AudioClip, SetDataWritesInsideTheClip) {
    auto clip = AudioClip::create("tone", 4.0f / 8000.0f, 2, 8000);
    ASSERT_EQ(clip->samples(), 4);
    // The offset counts frames, not floats: frame 2 of a stereo clip starts at float 4, so the
    // first four floats stay 0.
    EXPECT_TRUE(clip->setData(std::vector<float>{0.5f, -0.5f, 1.0f, -1.0f}, 2));
    EXPECT_EQ(std::vector<float>(clip->data().begin(), clip->data().end()),
              (std::vector<float>{0, 0, 0, 0, 0.5f, -0.5f, 1.0f, -1.0f}));
    // Two frames written from frame 3 would end at 5 in a clip of 4.
    EXPECT_FALSE(clip->setData(std::vector<float>{1, 1, 1, 1}, 3)) << "past the end";
    EXPECT_FALSE(clip->setData(std::vector<float>{1, 1, 1}, 0)) << "half a frame";
    EXPECT_FALSE(clip->setData(std::vector<float>{1, 1}, -1));
    EXPECT_EQ(clip->data()[6], 1.0f) << "refused writes change nothing";
    // Writing nothing at offset 4, the very end, is allowed.
    EXPECT_TRUE(clip->setData(std::vector<float>{}, 4));
}

TEST(AudioClip, IsRegisteredWithItsLength) {
    const TypeInfo* type = TypeRegistry::instance().findByName("AudioClip");
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->isA(TypeRegistry::instance().find<Asset>()));
    auto clip = AudioClip::create("tone", 2.0f, 1, 8000);
    EXPECT_EQ(type->findField("length")->get(clip.get()), Value(2.0f));
    // The registry's fields read the live clip: 2 s at 8000 Hz is 16000 frames.
    EXPECT_EQ(type->findField("samples")->get(clip.get()), Value(16000));
    EXPECT_FALSE(type->findField("length")->writable);
}

}  // namespace
}  // namespace arbook::engine
