// Sources heard through the sound system's WAV file, made in step with game
// time: what a learner would hear from the book's own components.
#include "platform/audio_mix/sound_system.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_mix/mixer.hpp"
#include "platform/audio_mix/signal_measures.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/media/audio_clip.hpp"
#include "platform/media/audio_output.hpp"
#include "platform/media/audio_source.hpp"

namespace arbook::engine {
namespace {

using namespace engine::testing;
namespace fs = std::filesystem;

// Gives each test its own world and a sound system that writes to a WAV file. The process id in
// the file name keeps test programs running side by side from writing over each other.
class SoundSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        wavPath =
            (fs::temp_directory_path() / ("arbook-mix-" + std::to_string(::getpid()) + ".wav")).string();
        SoundOptions options;
        options.wavPath = wavPath;
        std::string error;
        sound = SoundSystem::start(world, options, error);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use `sound`
        // without checking it.
        ASSERT_TRUE(sound) << error;
    }
    void TearDown() override { fs::remove(wavPath); }

    // Makes a source with a one-channel clip whose length follows from its samples: 96000 samples
    // at 48000 Hz last 2 s. The fixture holds the clip in `clips`, since the source is given just
    // a Ref to it.
    AudioSource& speaker(const std::string& name, std::vector<float> mono, int rate = 48000) {
        clips.push_back(AudioClip::create(name, float(mono.size()) / rate, 1, rate));
        clips.back()->setData(mono, 0);
        auto& source = GameObject::create(name).addComponent<AudioSource>();
        source.playOnAwake = false;
        source.clip = Ref<AudioClip>(clips.back().get());
        return source;
    }
    void run(double seconds) {
        // Rounding gives whole frames of 1/60 s: 0.5 s is 30 steps, 1.0 s is 60.
        for (int i = 0; i < std::lround(seconds * 60); ++i) world.step(1.0 / 60);
    }
    // Left channel of what was heard between two game times.
    std::vector<float> heard(double from, double to) {
        std::string error;
        // The recording has to be finished before it is read, so a test does all its running
        // first. Asking for several stretches one after another is fine: finish() is expected to
        // succeed again.
        EXPECT_TRUE(sound->finish(error)) << error;
        const WavRead wav = readWav(wavPath);
        EXPECT_EQ(wav.rate, 48000);
        EXPECT_EQ(wav.channels, 2);
        return channel(wav.samples, 0, std::size_t(from * 48000), std::size_t(to * 48000));
    }

    // Declared before `sound`, so it is destroyed after the sound system that was started on it.
    World world;
    std::string wavPath;
    std::unique_ptr<SoundSystem> sound;
    std::vector<std::shared_ptr<AudioClip>> clips;
};

TEST_F(SoundSystemTest, TheFileLastsTheGameTimeRunAndHoldsTheToneAtItsVolume) {
    AudioSource& tone = speaker("tone", sine(440, 1.0, 48000, 2.0));
    tone.volume = 0.5f;
    tone.play();
    run(1.0);
    // The window stays 0.1 s away from both ends, so the start and the end of the recording do not
    // affect the measures.
    const std::vector<float> left = heard(0.1, 0.9);
    EXPECT_NEAR(peak(left), 0.5, 0.003);
    EXPECT_NEAR(frequency(left, 48000), 440.0, 0.2);
    // One second of game time is 48000 frames of two samples, although the clip itself has 2 s of
    // sound.
    EXPECT_EQ(readWav(wavPath).samples.size(), 48000u * 2);
}

TEST_F(SoundSystemTest, TheListenersVolumeScalesEverySource) {
    speaker("a", sine(440, 0.8, 48000, 2.0)).play();
    // Set after play(), so the new volume must also reach a source that has already been started.
    setAudioListenerVolume(0.25f);
    run(1.0);
    // 0.8 from the clip times 0.25 from the listener is 0.2.
    EXPECT_NEAR(peak(heard(0.1, 0.9)), 0.2, 0.003);
}

TEST_F(SoundSystemTest, MutingTheVoiceWhileAnEffectPlaysLeavesOnlyTheEffect) {
    // Neither clip has the file's rate of 48000 Hz. Finding both tones at their own frequencies
    // below shows that the rates are converted without a change of pitch.
    AudioSource& voice = speaker("voice", sine(300, 0.4, 22050, 3.0), 22050);
    AudioSource& effect = speaker("effect", sine(1000, 0.3, 44100, 0.5), 44100);
    // The clip lasts 0.5 s and has to sound for 2 s. It holds 500 whole periods of 1000 Hz, so the
    // loop joins without a jump.
    effect.loop = true;
    voice.play();
    effect.play();
    run(1.0);
    voice.mute = true;
    run(1.0);
    // In 0.7 s both tones complete whole periods, 210 and 700, so neither leaks into the other's
    // measure. The 0.8 s window below holds 240 and 800.
    const std::vector<float> both = heard(0.2, 0.9);
    const std::vector<float> effectOnly = heard(1.1, 1.9);
    EXPECT_NEAR(amplitudeAt(both, 300, 48000), 0.4, 0.01);
    EXPECT_NEAR(amplitudeAt(both, 1000, 48000), 0.3, 0.01);
    EXPECT_LT(amplitudeAt(effectOnly, 300, 48000), 0.001);
    EXPECT_NEAR(amplitudeAt(effectOnly, 1000, 48000), 0.3, 0.01);
    EXPECT_TRUE(voice.isPlaying()) << "the muted voice runs on silently";
}

TEST_F(SoundSystemTest, PauseAndResumeContinueWhereTheyWere) {
    // A tone that rises steadily: where it resumes shows in its pitch.
    std::vector<float> rising(48000 * 2);
    double phase = 0;
    for (std::size_t i = 0; i < rising.size(); ++i) {
        // The phase is summed step by step so that the pitch at time t really is 200 + 200t Hz:
        // 300 Hz at 0.5 s, where the pause comes.
        phase += 2 * std::numbers::pi * (200 + 200 * double(i) / 48000) / 48000;
        rising[i] = static_cast<float>(0.5 * std::sin(phase));
    }
    AudioSource& source = speaker("rising", rising);
    source.play();
    run(0.5);
    source.pause();
    run(0.5);
    source.unPause();
    run(0.5);
    EXPECT_LT(peak(heard(0.52, 0.98)), 1e-4) << "paused";
    // Just before the pause the tone was at 300 Hz; just after it, too.
    EXPECT_NEAR(frequency(heard(0.40, 0.5), 48000), 290, 3);
    // With 0.5 s spent paused, 1.01 to 1.11 s of the file is clip time 0.51 to 0.61 s, centred on
    // 312 Hz. A source that had run on silently would be near 412 Hz.
    EXPECT_NEAR(frequency(heard(1.01, 1.11), 48000), 312, 3);
}

TEST_F(SoundSystemTest, AClipThatCannotBePlayedNamesItsFileAndTheRestPlaysOn) {
    LogCapture log;
    std::string error;
    auto empty = AudioClip::create("silence", 0.0f, 1, 48000);
    empty->setAssetPath("audio/empty.wav");
    auto& quiet = GameObject::create("quiet").addComponent<AudioSource>();
    quiet.playOnAwake = false;
    quiet.clip = Ref<AudioClip>(empty.get());
    AudioSource& tone = speaker("tone", sine(440, 0.5, 48000, 1.0));
    // The clip that fails is started first, so the tone has to start after the failure.
    quiet.play();
    tone.play();
    run(0.5);
    EXPECT_TRUE(log.contains("error: cannot play audio/empty.wav: the clip is empty"));
    EXPECT_NEAR(peak(heard(0.1, 0.4)), 0.5, 0.003);
}

// The sound card through SDL's dummy driver, which pulls the mix in real
// time on its own thread like a real device does.
TEST(SoundSystemDevice, TheDeviceThreadPlaysTheMixAndTheFramesKeepToTheWallClock) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    World world;
    SoundOptions options;
    options.destination = SoundDestination::Device;
    std::string error;
    auto sound = SoundSystem::start(world, options, error);
    if (!sound) GTEST_SKIP() << "no SDL audio here: " << error;
    auto clip = AudioClip::create("blip", 0.05f, 1, 48000);
    clip->setData(sine(880, 0.5, 48000, 0.05), 0);
    auto& source = GameObject::create("blip").addComponent<AudioSource>();
    source.playOnAwake = false;
    source.clip = Ref<AudioClip>(clip.get());
    source.play();
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) world.step(1.0 / 60);
    // On a device the steps are held to real time: 20 / 60 is about 0.333 s, and the limit of 0.3
    // leaves room for timing that is slightly off.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_GE(wall, 0.3) << "20 frames of 1/60 s take a third of a second";
    sound->mixer().collect();
    // The blip lasts 0.05 s, far less than the time the steps took, so its voice should be free
    // again.
    EXPECT_EQ(sound->mixer().busyVoices(), 0) << "the device thread played the blip through";
}

}  // namespace
}  // namespace arbook::engine
