// The mixer heard as a listener would: level, pitch at every clip rate,
// seamless loops, pause and resume, ramps instead of clicks, streams that
// sound like clips held whole.
#include "platform/audio_mix/mixer.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_mix/signal_measures.hpp"
#include "platform/audio_mix/streamed_clip.hpp"
#include "platform/media/audio_file.hpp"

namespace arbook::engine {
namespace {

using namespace engine::testing;

// Mixers here run at this output rate, which makes the 5 ms ramp 240 frames and kSettled's 480
// frames 10 ms, twice the ramp.
constexpr int kRate = 48000;
// Frames past a gain ramp (5 ms) and the interpolation's start.
constexpr std::size_t kSettled = 480;

// The samples are moved into shared, read-only storage that the returned sound keeps alive. An
// empty vector still gives a non-null pointer, which makes it a different case from a default
// VoiceSound.
VoiceSound memory(std::vector<float> samples, int rate, int channels = 1) {
    VoiceSound sound;
    sound.samples = std::make_shared<const std::vector<float>>(std::move(samples));
    sound.rate = rate;
    sound.channels = channels;
    return sound;
}

// Returns interleaved stereo, so the buffer holds two floats a frame. The length is rounded to
// whole frames: 0.0123 s is 590.4 frames and gives 590. A length that is no multiple of 1000 ends
// in a shorter piece, as 14400 frames are fourteen calls of 1000 and one of 400. The mixer keeps
// its state between calls, so successive results can be joined.
std::vector<float> render(Mixer& mixer, double seconds) {
    std::vector<float> out(static_cast<std::size_t>(std::llround(seconds * mixer.rate())) * 2);
    // In pieces of a device's size, as a callback asks.
    for (std::size_t at = 0; at < out.size() / 2; at += 1000)
        mixer.render(out.data() + 2 * at, static_cast<int>(std::min<std::size_t>(1000, out.size() / 2 - at)));
    return out;
}

void append(std::vector<float>& to, const std::vector<float>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

TEST(Mixer, ToneAtHalfVolumeHasItsLevelAndFrequencyOnBothSides) {
    Mixer mixer(kRate);
    VoiceSettings settings;
    settings.volume = 0.5f;
    ASSERT_TRUE(mixer.start(memory(sine(440, 1.0, kRate, 1.0), kRate), settings).valid());
    const std::vector<float> out = render(mixer, 0.5);
    // The clip is mono, and both sides must carry it at the full 0.5, not share it between them. A
    // sine's rms is its peak over the square root of 2, here about 0.354.
    for (int side : {0, 1}) {
        const std::vector<float> s = channel(out, side, kSettled);
        EXPECT_NEAR(peak(s), 0.5, 0.002);
        EXPECT_NEAR(rms(s), 0.5 / std::sqrt(2.0), 0.002);
        EXPECT_NEAR(frequency(s, kRate), 440.0, 0.2);
    }
}

TEST(Mixer, ClipsAtEveryRateSoundAtTheirPitchAndLength) {
    struct Case {
        int rate;
        float pitch;
        double hz;
    };
    // The clip has to advance by rate * pitch / 48000 samples for each output frame: 44100 at
    // pitch 2 is 1.8375, which doubles 440 Hz to 880 and halves the 0.5 s to 0.25 s.
    for (const Case c : {Case{22050, 1, 440}, Case{44100, 1, 440}, Case{48000, 1, 440}, Case{8000, 1, 440},
                         Case{44100, 2, 880}, Case{22050, 0.5f, 220}}) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz at pitch " + std::to_string(c.pitch));
        Mixer mixer(kRate);
        VoiceSettings settings;
        settings.pitch = c.pitch;
        mixer.start(memory(sine(440, 0.8, c.rate, 0.5), c.rate), settings);
        // The slowest case, pitch 0.5, lasts 1.0 s, so 1.2 s leaves silence after the end of each
        // clip.
        const std::vector<float> out = render(mixer, 1.2);
        const std::vector<float> left = channel(out, 0);
        // The clip lasts 0.5 s / pitch of output time.
        std::size_t lastHeard = 0;
        for (std::size_t i = 0; i < left.size(); ++i)
            if (std::fabs(left[i]) > 0.01f) lastHeard = i;
        EXPECT_NEAR(lastHeard / double(kRate), 0.5 / c.pitch, 0.002);
        // The ramp at the start and the last 100 frames are cut off so that neither edge disturbs
        // the measures. The range needs lastHeard to be above 580; the shortest case ends near
        // frame 12000.
        const std::vector<float> body(left.begin() + kSettled,
                                      left.begin() + static_cast<long>(lastHeard) - 100);
        EXPECT_NEAR(frequency(body, kRate), c.hz, c.hz * 0.001);
        EXPECT_NEAR(peak(body), 0.8, 0.01);
        // What is not the tone is small: interpolation stays clean.
        EXPECT_NEAR(rms(body), 0.8 / std::sqrt(2.0), 0.005);
    }
}

TEST(Mixer, LoopsJoinWithoutASeam) {
    // 0.1 s of 440 Hz is 44 whole cycles, so the loop's end meets its start.
    for (int rate : {48000, 22050}) {
        SCOPED_TRACE(rate);
        Mixer mixer(kRate);
        VoiceSettings settings;
        settings.loop = true;
        mixer.start(memory(sine(440, 0.5, rate, 0.1), rate), settings);
        // In 0.55 s the 0.1 s loop comes round five times. The first kSettled frames are dropped
        // here, so the ideal tone is read at i + kSettled to stay in step.
        const std::vector<float> left = channel(render(mixer, 0.55), 0, kSettled);
        const std::vector<float> ideal = sine(440, 0.5, kRate, 0.55);
        double worst = 0;
        for (std::size_t i = 0; i < left.size(); ++i)
            worst = std::max(worst, double(std::fabs(left[i] - ideal[i + kSettled])));
        // At the mixer's own rate the samples can come through unchanged, so only rounding is
        // allowed for. At 22050 the values between samples are interpolated, hence the wider
        // limit.
        EXPECT_LT(worst, rate == kRate ? 1e-5 : 2e-3);
    }
}

TEST(Mixer, PauseHoldsThePlaceAndResumeGoesOnFromIt) {
    Mixer mixer(kRate);
    const std::vector<float> clip = sine(440, 0.5, kRate, 2.0);
    const VoiceId voice = mixer.start(memory(clip, kRate), {});
    std::vector<float> before = render(mixer, 0.25);
    mixer.pause(voice);
    const std::vector<float> paused = render(mixer, 0.3);
    // The place is given in seconds: 0.25 s is 12000 frames, so frame i after resuming is compared
    // with clip[i + 12000]. What was rendered during the pause does not count towards it.
    mixer.resume(voice, 0.25);
    const std::vector<float> after = render(mixer, 0.25);

    EXPECT_LT(peak(channel(paused, 0, kSettled)), 1e-6);
    // Once the ramp is up, the sound is the clip from 0.25 s on.
    const std::vector<float> left = channel(after, 0);
    double worst = 0;
    for (std::size_t i = kSettled; i < left.size(); ++i)
        worst = std::max(worst, double(std::fabs(left[i] - clip[i + kRate / 4])));
    EXPECT_LT(worst, 1e-5);
    // The tone's own steepest step is 0.5 * 2 pi * 440 / 48000 = 0.029; a
    // click would jump by up to 0.5.
    EXPECT_LT(largestStep(channel(paused, 0)), 0.03) << "pausing clicked";
    EXPECT_LT(largestStep(left), 0.03) << "resuming clicked";
}

TEST(Mixer, StartStopAndMuteRampInsteadOfClicking) {
    Mixer mixer(kRate);
    // A full-scale square wave would click on any sudden gain change.
    std::vector<float> square(kRate);
    // The level is flat for 200 frames at a time, so edges fall only on multiples of 200. The
    // 48000 samples hold 240 such stretches, an even number, so the loop's join is an ordinary
    // edge too.
    for (int i = 0; i < kRate; ++i) square[i] = (i / 200) % 2 ? 0.9f : -0.9f;
    VoiceSettings settings;
    settings.loop = true;
    const VoiceId voice = mixer.start(memory(square, kRate), settings);
    // The uneven lengths put the gain changes between edges: mute at frame 590, unmute at 2083 and
    // stop at 3077, which are 190, 83 and 77 frames into their stretches. Each piece is also
    // longer than the 240-frame ramp, so one ramp ends before the next begins.
    std::vector<float> out = render(mixer, 0.0123);
    mixer.setMuted(voice, true);
    append(out, render(mixer, 0.0311));
    mixer.setMuted(voice, false);
    append(out, render(mixer, 0.0207));
    mixer.stop(voice);
    append(out, render(mixer, 0.02));
    // The wave's own edges are 1.8; every gain change moves 0.9 at most by
    // 0.9 / 240 a frame.
    std::vector<float> left = channel(out, 0);
    double worstOffEdge = 0;
    // Edge frames are skipped because their 1.8 jump would hide a click. The pieces were joined in
    // order, so a jump between two render calls is measured as well.
    for (std::size_t i = 1; i < left.size(); ++i)
        if (i % 200 != 0) worstOffEdge = std::max(worstOffEdge, double(std::fabs(left[i] - left[i - 1])));
    EXPECT_LT(worstOffEdge, 0.9 / 240 + 1e-4);
    // The 960 frames rendered after the stop cover its ramp, so the voice has finished before it
    // is collected and counted.
    mixer.collect();
    EXPECT_EQ(mixer.busyVoices(), 0) << "a stopped voice is given back";
    EXPECT_FALSE(mixer.busy(voice));
}

TEST(Mixer, MutedVoiceRunsOnSilentlyAndComesBackWhereItHasGot) {
    Mixer mixer(kRate);
    const std::vector<float> clip = sine(300, 0.5, kRate, 1.0);
    const VoiceId voice = mixer.start(memory(clip, kRate), {});
    render(mixer, 0.1);
    mixer.setMuted(voice, true);
    const std::vector<float> muted = render(mixer, 0.2);
    mixer.setMuted(voice, false);
    const std::vector<float> back = channel(render(mixer, 0.1), 0);
    EXPECT_LT(peak(channel(muted, 0, kSettled)), 1e-6);
    double worst = 0;
    // The muted 0.2 s counts as played: 0.1 s + 0.2 s is 14400 frames, which is kRate * 3 / 10.
    for (std::size_t i = kSettled; i < back.size(); ++i)
        worst = std::max(worst, double(std::fabs(back[i] - clip[i + kRate * 3 / 10])));
    EXPECT_LT(worst, 1e-5);
}

TEST(Mixer, VoicesAddUpAndMasterVolumeScalesTheWhole) {
    Mixer mixer(kRate);
    VoiceSettings quiet;
    quiet.volume = 0.25f;
    mixer.start(memory(sine(440, 1.0, kRate, 1.0), kRate), quiet);
    mixer.start(memory(sine(1000, 1.0, kRate, 1.0), kRate), quiet);
    mixer.setMasterVolume(0.5f);
    const std::vector<float> left = channel(render(mixer, 0.5), 0, kSettled);
    // Each tone is measured at its own frequency, so the other does not disturb it: 0.25 * 0.5 =
    // 0.125.
    EXPECT_NEAR(amplitudeAt(left, 440, kRate), 0.125, 0.002);
    EXPECT_NEAR(amplitudeAt(left, 1000, kRate), 0.125, 0.002);
}

TEST(Mixer, EmptySoundsAndAFullHouseStartNothing) {
    Mixer mixer(kRate);
    EXPECT_FALSE(mixer.start(memory({}, kRate), {}).valid());
    EXPECT_FALSE(mixer.start(VoiceSound{}, {}).valid());
    for (int i = 0; i < Mixer::kVoices; ++i)
        ASSERT_TRUE(mixer.start(memory(sine(440, 0.01, kRate, 1), kRate), {}).valid());
    // Nothing has been rendered, so the voices are all still busy. One more sound is refused with
    // an invalid id rather than taking a voice from another.
    EXPECT_FALSE(mixer.start(memory(sine(440, 0.01, kRate, 1), kRate), {}).valid());
    EXPECT_EQ(mixer.busyVoices(), Mixer::kVoices);
}

// A file long enough for several blocks, made with libsndfile.
std::shared_ptr<const std::string> wavFile(const std::vector<float>& mono, int rate) {
    // The callbacks capture nothing, since libsndfile takes plain function pointers. The bytes and
    // the position reach them through the user pointer instead.
    struct Memory {
        std::string bytes;
        sf_count_t at = 0;
    } memory;
    SF_VIRTUAL_IO io{
        [](void* m) -> sf_count_t { return static_cast<sf_count_t>(static_cast<Memory*>(m)->bytes.size()); },
        [](sf_count_t offset, int whence, void* m) -> sf_count_t {
            auto* f = static_cast<Memory*>(m);
            f->at = (whence == SEEK_SET   ? 0
                     : whence == SEEK_CUR ? f->at
                                          : sf_count_t(f->bytes.size())) +
                    offset;
            return f->at;
        },
        [](void* out, sf_count_t n, void* m) -> sf_count_t {
            auto* f = static_cast<Memory*>(m);
            // A read is cut to what is left, and to 0 if the position lies past the end: with 100
            // bytes and the position at 90, asking for 32 gives 10.
            n = std::max<sf_count_t>(0, std::min<sf_count_t>(n, sf_count_t(f->bytes.size()) - f->at));
            std::memcpy(out, f->bytes.data() + f->at, size_t(n));
            f->at += n;
            return n;
        },
        [](const void* in, sf_count_t n, void* m) -> sf_count_t {
            auto* f = static_cast<Memory*>(m);
            // The buffer grows only when a write passes its end. Writes after a seek back must
            // overwrite in place, because libsndfile returns to the header to fill in the sizes.
            if (f->bytes.size() < size_t(f->at + n)) f->bytes.resize(size_t(f->at + n));
            std::memcpy(f->bytes.data() + f->at, in, size_t(n));
            f->at += n;
            return n;
        },
        [](void* m) -> sf_count_t { return static_cast<Memory*>(m)->at; }};
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    // Float samples are stored without rounding to integers, so the file adds no error to the
    // comparison.
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &memory);
    sf_writef_float(file, mono.data(), static_cast<sf_count_t>(mono.size()));
    // Closing completes the header, so it must come before the bytes are moved out.
    sf_close(file);
    return std::make_shared<const std::string>(std::move(memory.bytes));
}

TEST(Mixer, StreamedSoundIsTheSameAsTheSoundHeldWhole) {
    // A chirp: any block out of place or repeated shows.
    std::vector<float> chirp(kRate * 3 / 2 + 77);
    for (std::size_t i = 0; i < chirp.size(); ++i) {
        const double t = double(i) / 44100;
        // The pitch at time t is 200 + 600t Hz, rising from 200 to about 1180 Hz over the clip's
        // 1.63 s.
        chirp[i] = static_cast<float>(0.6 * std::sin(2 * std::numbers::pi * (200 * t + 300 * t * t)));
    }
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        VoiceSettings settings;
        settings.loop = loop;
        // Starting at 0.3 s, sample 13230, makes the stream begin partway into the file as well.
        settings.startSeconds = 0.3;
        Mixer whole(kRate);
        whole.start(memory(chirp, 44100), settings);
        Mixer streamed(kRate);
        std::string error;
        VoiceSound sound;
        sound.stream = StreamedClip::open(wavFile(chirp, 44100), loop, error);
        ASSERT_TRUE(sound.stream) << error;
        sound.channels = 1;
        streamed.start(std::move(sound), settings);
        std::vector<float> a, b;
        std::vector<float> piece(2 * 1024);
        // 200 turns of 1024 frames are about 4.27 s. The once case runs on into silence, and the
        // looping one passes the clip's end twice, near 1.33 s and 2.97 s.
        for (int i = 0; i < 200; ++i) {
            whole.render(piece.data(), 1024);
            append(a, piece);
            // Streams are filled outside render, so this comes before each piece to have decoded
            // samples ready for it.
            streamed.fillStreams();
            streamed.render(piece.data(), 1024);
            append(b, piece);
        }
        ASSERT_EQ(a.size(), b.size());
        double worst = 0;
        for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, double(std::fabs(a[i] - b[i])));
        EXPECT_LT(worst, 1e-4);
        // Two silent outputs would also agree, so the stream must be heard too.
        EXPECT_GT(peak(b), 0.5);
    }
}

}  // namespace
}  // namespace arbook::engine
