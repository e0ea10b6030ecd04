// What sound and film cost the device: the mixer with 32 playing sources at
// 48 kHz stereo (some resampled, some looping, one streamed), reported as the
// share of one core per second of sound; and decoding the intro film at its
// size as the share of one core its real-time playback takes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio_mix/mixer.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/world.hpp"
#include "platform/media/video_clip.hpp"
#include "platform/media/video_playback.hpp"
#include "platform/media/video_player.hpp"
#include "platform/scene/asset_database.hpp"
#include "platform/ui/raw_image.hpp"

namespace {

using namespace arbook::engine;

constexpr int kRate = 48000;
constexpr int kBlock = 1024;

std::shared_ptr<const std::vector<float>> tone(double hz, int rate, double seconds, int channels) {
    auto out = std::make_shared<std::vector<float>>();
    const auto frames = static_cast<std::size_t>(seconds * rate);
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out->push_back(static_cast<float>(0.02 * std::sin(2 * std::numbers::pi * hz * double(i) / rate)));
    return out;
}

// state.range(0) sources: a third at the device's rate, a third at 44.1 kHz,
// a third at 22.05 kHz mono; every other one loops; a few play at a pitch.
void BM_MixerCoreShare(benchmark::State& state) {
    const int sources = static_cast<int>(state.range(0));
    Mixer mixer(kRate);
    std::vector<VoiceId> voices;
    for (int i = 0; i < sources; ++i) {
        const int rate = i % 3 == 0 ? 48000 : i % 3 == 1 ? 44100 : 22050;
        VoiceSound sound;
        sound.channels = i % 3 == 2 ? 1 : 2;
        sound.rate = rate;
        sound.samples = tone(220 + 10 * i, rate, 4.0, sound.channels);
        VoiceSettings settings;
        settings.loop = true;
        settings.pitch = i % 5 == 0 ? 1.1f : 1.0f;
        settings.volume = 0.5f;
        voices.push_back(mixer.start(std::move(sound), settings));
    }
    std::vector<float> out(kBlock * 2);
    for (auto _ : state) {
        mixer.render(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    // Seconds of sound made per second of work; its inverse is the share.
    const double soundSeconds = double(state.iterations()) * kBlock / kRate;
    state.counters["core_share_pct"] =
        benchmark::Counter(soundSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["pct_per_source"] = benchmark::Counter(
        soundSeconds * sources / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixerCoreShare)->Arg(1)->Arg(32)->UseRealTime();

// The whole film decoded and shown, picture by picture, as fast as it goes
// (the player waits for each picture). Decoding runs on the player's worker
// thread; the benchmark's own thread only waits, so the wall time is the
// worker's time.
void BM_IntroFilmCoreShare(benchmark::State& state) {
    AssetDatabase assets;
    assets.setContentRoot(ARBOOK_CONTENT_DIR);
    std::string error;
    auto clip = assets.load<VideoClip>("video/intro.webm", error);
    if (!clip) {
        state.SkipWithError(error.c_str());
        return;
    }
    setVideoPicturesWait(true);
    double filmSeconds = 0;
    for (auto _ : state) {
        World world;
        GameObject& object = GameObject::create("Intro");
        auto& raw = object.addComponent<RawImage>();
        auto& player = object.addComponent<VideoPlayer>();
        player.playOnAwake = false;
        player.clip = Ref<VideoClip>(clip.get());
        player.targetRawImage = Ref<Component>(&raw);
        player.play();
        while (player.isPlaying()) world.step(1.0 / clip->frameRate());
        filmSeconds += clip->duration();
    }
    setVideoPicturesWait(false);
    state.counters["core_share_pct"] =
        benchmark::Counter(filmSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["width"] = clip->width();
    state.counters["height"] = clip->height();
}
BENCHMARK(BM_IntroFilmCoreShare)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
