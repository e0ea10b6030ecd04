// The tween step at the scale of a busy page: 100,000 live tweens of every
// kind (scale, world y, local x and y, rotation, image alpha, value), against
// the UI transition kit and a bare loop that only evaluates eases and stores
// the results. Reported as ns per tween per frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/tween/ease.hpp"
#include "platform/tween/tween.hpp"
#include "platform/tween/ui_transition.hpp"
#include "platform/ui/image.hpp"

namespace {

using namespace arbook::engine;

constexpr int liveTweens = 100000;
constexpr float frameDelta = 1.0f / 60.0f;

void reportPerTween(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * liveTweens);
    state.counters["ns_per_tween"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * liveTweens * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

Ease easeFor(int i) { return static_cast<Ease>(i % easeCount); }

// Argument: the kind (0 scale, 1 world y, 2 local x, 3 local y, 4 rotation,
// 5 image alpha, 6 value through a setter, 8 value of a plain float), 7 for
// the mix of kinds 0 to 6, 9 for the same mix with plain-float values in
// place of setters. A setter is app code, so a step with one in it keeps the
// start order across kinds; without one, each kind runs in its own loop.
constexpr int mixOfKinds = 7;
constexpr int fieldValue = 8;
constexpr int mixOfKindsWithFields = 9;

void BM_TweenStep100k(benchmark::State& state) {
    World world;
    auto& engine = world.service<TweenEngine>();
    std::vector<float> sink(liveTweens);
    const int kind = static_cast<int>(state.range(0));
    const bool mix = kind == mixOfKinds || kind == mixOfKindsWithFields;
    for (int i = 0; i < liveTweens; ++i) {
        auto& go = GameObject::create("t");
        const float duration = 0.5f + static_cast<float>(i % 5) * 0.25f;
        TweenHandle h;
        int thisKind = mix ? i % 7 : kind;
        if (kind == mixOfKindsWithFields && thisKind == 6) thisKind = fieldValue;
        switch (thisKind) {
            case 0:
                h = engine.scale(go, {2.0f, 2.0f, 2.0f}, duration);
                break;
            case 1:
                h = engine.moveY(go, 3.0f, duration);
                break;
            case 2:
                h = engine.moveLocalX(go, -3.0f, duration);
                break;
            case 3:
                h = engine.moveLocalY(go, 3.0f, duration);
                break;
            case 4:
                h = engine.rotateAround(go, Vector3::up(), 90.0f, duration);
                break;
            case 5:
                h = engine.alpha(go.addComponent<Image>(), 0.0f, duration);
                break;
            case 6:
                h = engine.value(go, 0.0f, 1.0f, duration, [&sink, i](float v) { sink[i] = v; });
                break;
            default:
                h = engine.value(go, sink[static_cast<std::size_t>(i)], 1.0f, duration);
                break;
        }
        // Endless loops keep the count steady across iterations.
        h.setEase(easeFor(i));
        if (i % 2)
            h.setLoopPingPong();
        else
            h.setLoopRestart();
    }
    for (auto _ : state) {
        engine.advance(frameDelta);
        benchmark::ClobberMemory();
    }
    if (engine.liveCount() != static_cast<std::size_t>(liveTweens)) state.SkipWithError("tweens ended");
    reportPerTween(state);
}
BENCHMARK(BM_TweenStep100k)
    ->Arg(mixOfKinds)
    ->Arg(mixOfKindsWithFields)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Arg(5)
    ->Arg(6)
    ->Arg(fieldValue)
    ->ArgName("kind")
    ->Unit(benchmark::kMillisecond);

// The floor for a transform tween: a minimal scale tween (times, from/to,
// ease, a Transform pointer) writing the same kind of Transforms.
void BM_TweenStep100k_MinimalTransform(benchmark::State& state) {
    struct MinimalTween {
        Transform* transform;
        float elapsed, duration;
        Vector3 from, to;
        Ease ease;
    };
    World world;
    std::vector<MinimalTween> tweens;
    tweens.reserve(liveTweens);
    for (int i = 0; i < liveTweens; ++i) {
        auto& go = GameObject::create("t");
        const float duration = 0.5f + static_cast<float>(i % 5) * 0.25f;
        tweens.push_back(
            {&go.transform(), 0.0f, duration, go.transform().localScale(), {2.0f, 2.0f, 2.0f}, easeFor(i)});
    }
    for (auto _ : state) {
        for (MinimalTween& t : tweens) {
            float e = t.elapsed + frameDelta;
            if (e > t.duration) e -= t.duration;
            t.elapsed = e;
            t.transform->setLocalScale(
                Vector3::lerpUnclamped(t.from, t.to, evaluate(t.ease, e / t.duration)));
        }
        benchmark::ClobberMemory();
    }
    reportPerTween(state);
}
BENCHMARK(BM_TweenStep100k_MinimalTransform)->Unit(benchmark::kMillisecond);

void BM_UITransitionStep(benchmark::State& state) {
    World world;
    auto& kit = world.service<UITransitions>();
    constexpr TransitionEase eases[] = {TransitionEase::Linear, TransitionEase::Smooth, TransitionEase::Back};
    for (int i = 0; i < liveTweens; ++i) {
        auto& go = GameObject::create("t");
        // Long enough never to end while measured.
        if (i % 2)
            kit.startMoveLocalX(go, 5.0f, 1e6f, eases[i % 3]);
        else
            kit.startScale(go, {2.0f, 0.5f}, 1e6f, eases[i % 3]);
    }
    for (auto _ : state) {
        kit.advance(frameDelta);
        benchmark::ClobberMemory();
    }
    if (kit.activeCount() != static_cast<std::size_t>(liveTweens)) state.SkipWithError("transitions ended");
    reportPerTween(state);
}
BENCHMARK(BM_UITransitionStep)->Unit(benchmark::kMillisecond);

// The floor for a float tween: advance a time, evaluate the ease, write one
// float per tween.
void BM_TweenStep100k_MinimalFloat(benchmark::State& state) {
    std::vector<float> elapsed(liveTweens), duration(liveTweens), out(liveTweens);
    std::vector<Ease> ease(liveTweens);
    for (int i = 0; i < liveTweens; ++i) {
        duration[i] = 0.5f + static_cast<float>(i % 7) * 0.25f;
        ease[i] = easeFor(i);
    }
    for (auto _ : state) {
        for (int i = 0; i < liveTweens; ++i) {
            float t = elapsed[i] + frameDelta;
            if (t > duration[i]) t -= duration[i];
            elapsed[i] = t;
            out[i] = 3.0f * evaluate(ease[i], t / duration[i]);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    reportPerTween(state);
}
BENCHMARK(BM_TweenStep100k_MinimalFloat)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The floor under BM_CancelTweensByObject (teardown_bench.cpp): the same
// objects, each with a tween, where the timed loop only reads one field of
// each object, as any cancel by object must. Its growth from 1,000 to
// 100,000 objects is the memory's, not the engine's.
void BM_CancelTweensByObject_ReadEachObject(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        {
            World world;
            auto& engine = world.service<TweenEngine>();
            std::vector<GameObject*> made;
            made.reserve(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i) {
                auto& go = GameObject::create("item");
                engine.scale(go, {2.0f, 2.0f, 2.0f}, 1e6f);
                made.push_back(&go);
            }
            state.ResumeTiming();
            std::uint32_t marks = 0;
            for (GameObject* go : made) marks += go->destructionMark();
            benchmark::DoNotOptimize(marks);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["ns_per_item"] =
        benchmark::Counter(static_cast<double>(state.range(0)) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CancelTweensByObject_ReadEachObject)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
