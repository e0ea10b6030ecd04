// Films decoded and shown: the picture at a known time, the end with the
// last picture, loops, the sound in step with the pictures, and films that
// cannot be played. The films come from tools/demo-content/test_films.py:
// frame k is one solid colour, and a 1 kHz tone starts with frame 6.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio_mix/signal_measures.hpp"
#include "platform/audio_mix/sound_system.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/media/video_clip.hpp"
#include "platform/media/video_playback.hpp"
#include "platform/media/video_player.hpp"
#include "platform/render/texture.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/ui/raw_image.hpp"

namespace arbook::engine {
namespace {

namespace fs = std::filesystem;

// The index is the frame number, and twelve frames at 10 per second make the 1.2 seconds the tests
// count on. Two colours must stay at least 24 apart in one channel, or frameShown could take one
// for the other. The closest pairs, such as frames 7 and 9, differ by 30 in red.
constexpr std::array<std::array<int, 3>, 12> kColours = {{{230, 30, 30},
                                                          {30, 200, 40},
                                                          {40, 60, 220},
                                                          {240, 220, 30},
                                                          {220, 40, 210},
                                                          {30, 210, 210},
                                                          {250, 250, 250},
                                                          {120, 60, 20},
                                                          {255, 140, 0},
                                                          {90, 90, 90},
                                                          {150, 200, 100},
                                                          {20, 20, 60}}};
constexpr const char* kFilms[] = {"colours_vp8.webm", "colours_vp9.webm", "colours_theora.ogv",
                                  "colours_h264.mp4"};

// Reads the file as raw bytes. A file that cannot be opened gives an empty string, which then
// fails when it is loaded as a film.
std::string dataFile(const std::string& name) {
    std::ifstream in(std::string(ARBOOK_TEST_DATA) + "/films/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Which frame's colour the picture shows; -1 for none of them.
int frameShown(const RawImage& raw) {
    // The cast gives null both when there is no texture yet and when it is of another kind, and
    // both count as no frame.
    auto* texture = dynamic_cast<Texture2D*>(raw.texture().get());
    if (!texture) return -1;
    const Color c = texture->getPixel(texture->width() / 2, texture->height() / 2);
    for (std::size_t k = 0; k < kColours.size(); ++k) {
        const auto& want = kColours[k];
        // Lossy coding shifts the colours a little, so each channel may be off by less than 12 of
        // 255. The centre pixel will do because a frame has a single colour.
        if (std::abs(c.r * 255 - want[0]) < 12 && std::abs(c.g * 255 - want[1]) < 12 &&
            std::abs(c.b * 255 - want[2]) < 12)
            return static_cast<int>(k);
    }
    return -1;
}

class FilmTest : public ::testing::Test {
protected:
    // The picture-wait setting is not part of this object, so the destructor has to switch it back
    // for the tests that follow. The process id in the folder's name keeps test processes that run
    // side by side out of each other's files.
    FilmTest() {
        setVideoPicturesWait(true);
        folder = fs::temp_directory_path() / ("arbook-films-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        assets.setContentRoot(folder);
    }
    ~FilmTest() override {
        setVideoPicturesWait(false);
        fs::remove_all(folder);
    }

    // The stream is a temporary that is destroyed at the end of its statement, which flushes and
    // closes the file before the database opens it. On failure the result is null and error holds
    // the message.
    std::shared_ptr<VideoClip> load(const std::string& name, const std::string& bytes, std::string& error) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return assets.load<VideoClip>(name, error);
    }
    // playOnAwake is off so that a test can add its end listener before it calls play() itself.
    // Every call points raw at the new object's image, so frameShown(*raw) refers to the player
    // made last.
    VideoPlayer& player(const std::shared_ptr<VideoClip>& clip, bool loop = false) {
        GameObject& object = GameObject::create("Film");
        raw = &object.addComponent<RawImage>();
        VideoPlayer& p = object.addComponent<VideoPlayer>();
        p.playOnAwake = false;
        p.isLooping = loop;
        p.clip = Ref<VideoClip>(clip.get());
        p.targetRawImage = Ref<Component>(raw);
        return p;
    }

    World world;
    fs::path folder;
    AssetDatabase assets;
    // Belongs to the film's GameObject, not to the fixture. It must not be used after that object
    // is destroyed, until player() sets it again.
    RawImage* raw = nullptr;
};

TEST_F(FilmTest, EachCodecShowsThePictureOfItsTimeAndEndsWithTheLastOne) {
    for (const char* name : kFilms) {
        SCOPED_TRACE(name);
        std::string error;
        auto clip = load(name, dataFile(name), error);
        ASSERT_TRUE(clip) << error;
        EXPECT_NEAR(clip->duration(), 1.2, 0.05);
        EXPECT_EQ(clip->width(), 64);
        EXPECT_EQ(clip->height(), 48);
        EXPECT_DOUBLE_EQ(clip->frameRate(), 10.0);

        VideoPlayer& p = player(clip);
        // -2 can come neither from a frame nor from frameShown's -1, so it would mean that the end
        // was never reported.
        int shownAtEnd = -2;
        int ends = 0;
        p.endReached().add({}, [&](VideoPlayer&) {
            shownAtEnd = frameShown(*raw);
            ++ends;
        });
        p.play();
        EXPECT_EQ(frameShown(*raw), 0) << "the first picture is there as playback starts";
        std::vector<int> wrong;
        while (p.isPlaying()) {
            world.step(0.025);
            // The small addition keeps a time such as 0.3, stored a hair too low, from being
            // floored to frame 2. The cap is for the end: 1.2 s would give frame 12, but the last
            // one is 11. Steps of 0.025 s look at each 0.1 s frame about four times.
            const int expected = std::min(11, static_cast<int>(std::floor(p.time() * 10 + 1e-9)));
            if (frameShown(*raw) != expected) wrong.push_back(static_cast<int>(std::lround(p.time() * 1000)));
        }
        // The message, wrong[0] included, is evaluated just when the check fails, and then the
        // list has at least one entry.
        EXPECT_TRUE(wrong.empty()) << wrong.size() << " times (ms) show the wrong picture, the first at "
                                   << wrong[0];
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(shownAtEnd, 11);
        EXPECT_EQ(frameShown(*raw), 11) << "a film that ended keeps its last picture";
        // Removes the player before the next codec, and with it the listener's tie to the locals
        // of this round.
        Object::destroyImmediate(&p.gameObject());
    }
}

TEST_F(FilmTest, ALoopStartsOverWithTheFirstPicture) {
    std::string error;
    auto clip = load("loop.webm", dataFile("colours_vp8.webm"), error);
    ASSERT_TRUE(clip) << error;
    VideoPlayer& p = player(clip, true);
    p.play();
    // 26 steps of 0.05 s make 1.3 s, which is 0.1 s into the second round and so frame 1. Eight
    // more add 0.4 s and reach 0.5 s, frame 5.
    for (int i = 0; i < 26; ++i) world.step(0.05);
    EXPECT_TRUE(p.isPlaying());
    EXPECT_NEAR(p.time(), 0.1, 1e-6);
    EXPECT_EQ(frameShown(*raw), 1);
    for (int i = 0; i < 8; ++i) world.step(0.05);
    EXPECT_EQ(frameShown(*raw), 5);
}

// The picture's time is the world clock at the first step that shows frame 6, due at 0.6 s. The
// sound's time is the place in the recording where the tone begins. Sixty steps make one second,
// enough to hold both.
TEST_F(FilmTest, TheSoundTrackKeepsStepWithThePictures) {
    const fs::path wav = folder / "heard.wav";
    SoundOptions options;
    options.wavPath = wav.string();
    std::string error;
    auto sound = SoundSystem::start(world, options, error);
    ASSERT_TRUE(sound) << error;
    auto clip = load("sync.webm", dataFile("colours_vp8.webm"), error);
    ASSERT_TRUE(clip) << error;
    VideoPlayer& p = player(clip);
    p.play();
    double pictureAt = -1;
    for (int i = 0; i < 60; ++i) {
        world.step(1.0 / 60);
        if (pictureAt < 0 && frameShown(*raw) == 6) pictureAt = world.clock().unscaledTime;
    }
    // The recording has to be finished before it is read back.
    ASSERT_TRUE(sound->finish(error)) << error;
    const auto heard = testing::readWav(wav.string());
    std::size_t onset = 0;
    while (onset < heard.samples.size() / 2 && std::fabs(heard.samples[2 * onset]) < 0.05f) ++onset;
    // The samples alternate between two channels, so 2 * onset walks along the first one, and
    // dividing by the 48000 rate gives seconds. If nothing passes the threshold, onset ends at the
    // length of the recording, far from pictureAt.
    const double soundAt = double(onset) / 48000;
    EXPECT_GT(pictureAt, 0.55);
    EXPECT_NEAR(soundAt, pictureAt, 0.1) << "within one frame of the film";
    // Samples 36000 to 48000 are the stretch from 0.75 s to 1 s, well after the tone's start at
    // 0.6 s, so its beginning does not pull the measured level down.
    EXPECT_NEAR(testing::amplitudeAt(testing::channel(heard.samples, 0, 36000, 48000), 1000, 48000), 0.49,
                0.05);
}

// The four films in the table must fail on loading, while the damaged one must load and fail, if
// at all, during playback.
TEST_F(FilmTest, FilmsThatCannotBePlayedNameTheFileAndNothingElseStops) {
    const std::string good = dataFile("colours_vp8.webm");
    std::string damaged = good;
    // Starts two thirds of the way in, so the header stays whole, and changes every seventh byte.
    // XOR with a non-zero value is sure to alter each byte it touches.
    for (std::size_t i = damaged.size() * 2 / 3; i < damaged.size(); i += 7)
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
    struct Case {
        const char* name;
        std::string bytes;
        const char* error;
    };
    const Case cases[] = {
        {"text.webm", "this is not a film", "\"text.webm\": not a film FFmpeg can read"},
        {"half.webm", good.substr(0, 200), "\"half.webm\": "},
        {"wide.webm", dataFile("too_wide.webm"),
         "\"wide.webm\": pictures of 4112x16 are larger than the limit"},
        {"empty.mp4", "", "\"empty.mp4\": not a film FFmpeg can read"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(load(c.name, c.bytes, error)) << c.name;
        // rfind with position 0 matches at the start alone, so the expected text is a prefix. For
        // "half.webm" just the file's name is fixed, because the words after it are left open.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
    // Damage past the header shows only while playing: one error line, and
    // the player still reaches its end.
    LogCapture log;
    std::string error;
    auto clip = load("damaged.webm", damaged, error);
    ASSERT_TRUE(clip) << error;
    VideoPlayer& p = player(clip);
    int ends = 0;
    p.endReached().add({}, [&](VideoPlayer&) { ++ends; });
    p.play();
    // 40 steps of 0.05 s are 2 s, well past the film's 1.2 s, so a second report of the end would
    // be counted too.
    for (int i = 0; i < 40; ++i) world.step(0.05);
    EXPECT_EQ(ends, 1) << "the damaged film lasts " << clip->duration() << " s";
    // At most one line, not exactly one: a decoder may get over the damage without reporting it,
    // but it must not report it for every picture.
    EXPECT_LE(log.count("error: video damaged.webm: "), 1u);
}

}  // namespace
}  // namespace arbook::engine
