// Per-item cost of tearing a scene down one piece at a time, at 1,000 and at
// 100,000 items: the cost per item should not grow with the count. Creating
// the same roots is the figure that stays flat, for comparison.
#include <benchmark/benchmark.h>

#include <iterator>
#include <new>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/tween/tween.hpp"

namespace {

using namespace arbook::engine;

void perItem(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["ns_per_item"] =
        benchmark::Counter(static_cast<double>(state.range(0)) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

struct Waiter : Behaviour {
    Routine wait() {
        for (;;) co_await nextFrame();
    }
};

enum class Setup { Roots, Siblings, WithRoutines };

std::vector<GameObject*> make(int count, Setup setup) {
    std::vector<GameObject*> made;
    made.reserve(static_cast<std::size_t>(count));
    GameObject* parent = setup == Setup::Siblings ? &GameObject::create("parent") : nullptr;
    for (int i = 0; i < count; ++i) {
        auto& go = GameObject::create("item");
        if (parent) go.transform().setParent(&parent->transform());
        if (setup == Setup::WithRoutines) {
            auto& waiter = go.addComponent<Waiter>();
            waiter.startCoroutine(waiter.wait());
        }
        made.push_back(&go);
    }
    return made;
}

void destroyOneByOne(benchmark::State& state, Setup setup) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        {
            World world;
            const auto made = make(count, setup);
            world.step(1.0 / 60);
            state.ResumeTiming();
            for (GameObject* go : made) Object::destroyImmediate(go);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    perItem(state);
}

void BM_DestroyRootsOneByOne(benchmark::State& state) { destroyOneByOne(state, Setup::Roots); }
BENCHMARK(BM_DestroyRootsOneByOne)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_DestroySiblingsOneByOne(benchmark::State& state) { destroyOneByOne(state, Setup::Siblings); }
BENCHMARK(BM_DestroySiblingsOneByOne)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_DestroyWithRoutinesOneByOne(benchmark::State& state) { destroyOneByOne(state, Setup::WithRoutines); }
BENCHMARK(BM_DestroyWithRoutinesOneByOne)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_CancelTweensByObject(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        {
            World world;
            auto& engine = world.service<TweenEngine>();
            const auto made = make(count, Setup::Roots);
            for (GameObject* go : made) engine.scale(*go, {2.0f, 2.0f, 2.0f}, 1e6f);
            state.ResumeTiming();
            for (GameObject* go : made) engine.cancel(*go);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    perItem(state);
}
BENCHMARK(BM_CancelTweensByObject)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The floor under the teardown of objects with routines: per item the same
// number of heap blocks of about the same sizes (an object with one routine
// holds ten: a few names and anchors, its objects and their lists), taken item
// by item and given back in the same order, each read before it goes. What
// this grows from 1k to 100k items is what cold memory costs by itself.
void BM_DestroyWithRoutinesOneByOne_PlainBlocks(benchmark::State& state) {
    static constexpr std::size_t sizes[] = {16, 16, 16, 16, 32, 32, 32, 200, 200, 200};
    constexpr std::size_t blocksPerItem = std::size(sizes);
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<void*> blocks(count * blocksPerItem);
    long sum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < count; ++i)
            for (std::size_t b = 0; b < blocksPerItem; ++b) {
                void* block = ::operator new(sizes[b]);
                *static_cast<long*>(block) = static_cast<long>(i);
                blocks[i * blocksPerItem + b] = block;
            }
        state.ResumeTiming();
        for (void* block : blocks) {
            sum += *static_cast<long*>(block);
            ::operator delete(block);
        }
    }
    benchmark::DoNotOptimize(sum);
    perItem(state);
}
BENCHMARK(BM_DestroyWithRoutinesOneByOne_PlainBlocks)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The flat figure: making the same roots.
void BM_CreateRoots(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        {
            World world;
            state.ResumeTiming();
            benchmark::DoNotOptimize(make(count, Setup::Roots));
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    perItem(state);
}
BENCHMARK(BM_CreateRoots)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
