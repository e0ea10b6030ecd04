// Per-item costs of the frame loop's hot paths: behaviour updates, routine
// resumes and notification dispatch. Each reports items per second; the
// "plain" variants are the simple way (a direct loop) to compare against.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/notification.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/world.hpp"

namespace {

using namespace arbook::engine;

struct Spinner : Behaviour {
    int counter = 0;
    void update() override { ++counter; }
};

void BM_FrameUpdate10k(benchmark::State& state) {
    World world;
    const int count = 10000;
    for (int i = 0; i < count; ++i) GameObject::create("s").addComponent<Spinner>();
    world.step(1.0 / 60);  // start them all
    for (auto _ : state) world.step(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameUpdate10k);

// The same work through a plain vector of virtual calls.
void BM_PlainVirtualLoop10k(benchmark::State& state) {
    World world;
    std::vector<Behaviour*> list;
    for (int i = 0; i < 10000; ++i) list.push_back(&GameObject::create("s").addComponent<Spinner>());
    for (auto _ : state)
        for (Behaviour* b : list) b->update();
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_PlainVirtualLoop10k);

struct Ticker : Behaviour {
    long ticks = 0;
    Routine tick() {
        for (;;) {
            co_await nextFrame();
            ++ticks;
        }
    }
};

void BM_RoutineResume10k(benchmark::State& state) {
    World world;
    const int count = 10000;
    std::vector<Ticker*> hosts;
    for (int i = 0; i < 100; ++i) hosts.push_back(&GameObject::create("t").addComponent<Ticker>());
    for (int i = 0; i < count; ++i) hosts[static_cast<std::size_t>(i % 100)]->startCoroutine(hosts[0]->tick());
    world.step(1.0 / 60);
    for (auto _ : state) world.step(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RoutineResume10k);

struct Handler : Behaviour {
    long hits = 0;
    void onNotify(int v) { hits += v; }
};

void BM_Notify1kListeners(benchmark::State& state) {
    World world;
    Notification<int> notification;
    for (int i = 0; i < 1000; ++i)
        notification.add(&GameObject::create("h").addComponent<Handler>(), &Handler::onNotify);
    for (auto _ : state) notification.raise(1);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Notify1kListeners);

void BM_PlainFunctionList1k(benchmark::State& state) {
    long hits = 0;
    std::vector<std::function<void(int)>> list(1000, [&hits](int v) { hits += v; });
    for (auto _ : state) {
        auto snapshot = list;
        for (auto& f : snapshot) f(1);
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PlainFunctionList1k);

}  // namespace
