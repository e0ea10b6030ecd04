// Per-item costs of the frame loop's hot paths: behaviour updates, routine
// resumes and notification dispatch. Each engine figure has its plain
// baseline beside it (same name with a suffix), so one run gives the ratio.
// The `threads` argument makes a thread exist first: from then on the C++
// runtime counts references atomically, so run each pair in a fresh process
// (scripts/bench --ratios does).
#include <benchmark/benchmark.h>

#include <coroutine>
#include <functional>
#include <thread>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/notification.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/world.hpp"

namespace {

using namespace arbook::engine;

// Once any thread has existed the process counts shared references atomically.
void makeAThreadExist(const benchmark::State& state) {
    if (state.range(0) != 0) std::thread([] {}).join();
}

struct Spinner : Behaviour {
    int counter = 0;
    void update() override { ++counter; }
};

void BM_Update10k(benchmark::State& state) {
    World world;
    const int count = 10000;
    for (int i = 0; i < count; ++i) GameObject::create("s").addComponent<Spinner>();
    world.step(1.0 / 60);  // start them all
    for (auto _ : state) world.step(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Update10k);

// The same work through a plain vector of virtual calls.
void BM_Update10k_BareVirtual(benchmark::State& state) {
    World world;
    std::vector<Behaviour*> list;
    for (int i = 0; i < 10000; ++i) list.push_back(&GameObject::create("s").addComponent<Spinner>());
    for (auto _ : state)
        for (Behaviour* b : list) b->update();
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Update10k_BareVirtual);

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
    makeAThreadExist(state);
    World world;
    const int count = 10000;
    std::vector<Ticker*> hosts;
    for (int i = 0; i < 100; ++i) hosts.push_back(&GameObject::create("t").addComponent<Ticker>());
    for (int i = 0; i < count; ++i)
        hosts[static_cast<std::size_t>(i % 100)]->startCoroutine(hosts[0]->tick());
    world.step(1.0 / 60);
    for (auto _ : state) world.step(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RoutineResume10k)->Arg(0)->Arg(1)->ArgName("threads");

// The floor: a coroutine that only suspends, resumed through its handle.
struct BareTask {
    struct promise_type {
        BareTask get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { throw; }
    };
    std::coroutine_handle<promise_type> handle;
};

BareTask bareTick(long& ticks) {
    for (;;) {
        co_await std::suspend_always{};
        ++ticks;
    }
}

void BM_RoutineResume10k_BareHandle(benchmark::State& state) {
    makeAThreadExist(state);
    const int count = 10000;
    long ticks = 0;
    std::vector<std::coroutine_handle<BareTask::promise_type>> handles;
    for (int i = 0; i < count; ++i) handles.push_back(bareTick(ticks).handle);
    for (auto _ : state)
        for (auto h : handles) h.resume();
    benchmark::DoNotOptimize(ticks);
    for (auto h : handles) h.destroy();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RoutineResume10k_BareHandle)->Arg(0)->Arg(1)->ArgName("threads");

struct Handler : Behaviour {
    long hits = 0;
    void onNotify(int v) { hits += v; }
};

void BM_Notify1k(benchmark::State& state) {
    makeAThreadExist(state);
    World world;
    Notification<int> notification;
    for (int i = 0; i < 1000; ++i)
        notification.add(&GameObject::create("h").addComponent<Handler>(), &Handler::onNotify);
    for (auto _ : state) notification.raise(1);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Notify1k)->Arg(0)->Arg(1)->ArgName("threads");

// The floor: a vector of std::function called in place.
void BM_Notify1k_FunctionVector(benchmark::State& state) {
    makeAThreadExist(state);
    long hits = 0;
    std::vector<std::function<void(int)>> list(1000, [&hits](int v) { hits += v; });
    for (auto _ : state)
        for (auto& f : list) f(1);
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Notify1k_FunctionVector)->Arg(0)->Arg(1)->ArgName("threads");

}  // namespace
