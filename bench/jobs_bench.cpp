// The helix frame: 100000 instance matrices in batches of 100, computed on
// the job system with 0 to 14 workers (plus the main thread, which helps),
// each batch copying its matrices into the array handed to the draw call. Compared with the same
// work through the job machinery on one thread and with a plain loop; the
// kernel alone gives the cost per matrix, next to the sin/cos pair it is
// built on. Efficiency per core = time on one thread / (threads x time).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include "platform/jobs/job_system.hpp"
#include "platform/jobs/native_array.hpp"
#include "rendering/JobRender.hpp"

namespace {

using namespace arbook::engine;
using arbook::JobRender;

constexpr int kInstances = 100000;
constexpr int kBatch = 100;

struct Frame {
    NativeArray<Matrix4x4> output{kInstances, Allocator::Persistent};
    std::vector<Matrix4x4> matrices = std::vector<Matrix4x4>(kInstances);
    float time = 0.0f;
    ~Frame() { output.dispose(); }

    JobRender::RenderJob job() {
        time += 1.0f / 60.0f;
        return {time, output, 3.0f};
    }
    void copy() {
        auto computed = output.span();
        std::copy(computed.begin(), computed.end(), matrices.begin());
        benchmark::DoNotOptimize(matrices.data());
    }
};

// The whole frame as JobRender runs it (schedule, complete, the copy done
// by the batches) on a pool of `range(0)` workers.
void BM_JobRenderFrame_JobSystem(benchmark::State& state) {
    JobSystem system(static_cast<unsigned>(state.range(0)));
    Frame frame;
    for (auto _ : state) {
        JobRender::scheduleFrame(system, frame.job(), frame.output, frame.matrices, kBatch).complete();
        benchmark::DoNotOptimize(frame.matrices.data());
    }
    state.counters["threads"] = static_cast<double>(state.range(0) + 1);
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_JobRenderFrame_JobSystem)
    ->Arg(0)
    ->Arg(1)
    ->Arg(3)
    ->Arg(7)
    ->Arg(14)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// Only the job (schedule and complete), without the serial copy.
void BM_RenderJobCompute_JobSystem(benchmark::State& state) {
    JobSystem system(static_cast<unsigned>(state.range(0)));
    Frame frame;
    for (auto _ : state) {
        system.scheduleParallel(frame.job(), kInstances, kBatch).complete();
        benchmark::DoNotOptimize(frame.output.span().data());
    }
    state.counters["threads"] = static_cast<double>(state.range(0) + 1);
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_RenderJobCompute_JobSystem)
    ->Arg(0)
    ->Arg(1)
    ->Arg(3)
    ->Arg(7)
    ->Arg(14)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// The floor for the compute: oneTBB's parallel_for over the same kernel, on
// an arena of `range(0)` + 1 threads.
void BM_RenderJobCompute_TbbParallelFor(benchmark::State& state) {
    tbb::task_arena arena(static_cast<int>(state.range(0)) + 1);
    Frame frame;
    for (auto _ : state) {
        const JobRender::RenderJob job = frame.job();
        arena.execute([&] {
            tbb::parallel_for(tbb::blocked_range<int>(0, kInstances, kBatch),
                              [&job](const tbb::blocked_range<int>& r) {
                                  for (int i = r.begin(); i != r.end(); ++i) job.Execute(i);
                              });
        });
        benchmark::DoNotOptimize(frame.output.span().data());
    }
    state.counters["threads"] = static_cast<double>(state.range(0) + 1);
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_RenderJobCompute_TbbParallelFor)->Arg(0)->Arg(7)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The simple way: one thread, a plain loop over Execute, then the copy.
void BM_JobRenderFrame_PlainLoop(benchmark::State& state) {
    Frame frame;
    for (auto _ : state) {
        const JobRender::RenderJob job = frame.job();
        for (int i = 0; i < kInstances; ++i) job.Execute(i);
        frame.copy();
    }
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_JobRenderFrame_PlainLoop)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The single-thread kernel: ns per matrix (time per item).
void BM_RenderJobKernel(benchmark::State& state) {
    Frame frame;
    for (auto _ : state) {
        const JobRender::RenderJob job = frame.job();
        for (int i = 0; i < kInstances; ++i) job.Execute(i);
        benchmark::DoNotOptimize(frame.output.span().data());
    }
    state.SetItemsProcessed(state.iterations() * kInstances);
    state.counters["ns_per_matrix"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kInstances,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RenderJobKernel)->Unit(benchmark::kMicrosecond);

// What the kernel cannot avoid: a sin and a cos per matrix for the position
// (the rotation's half angle needs a second pair).
void BM_SinCosPair(benchmark::State& state) {
    std::vector<float> out(kInstances);
    float time = 0.0f;
    for (auto _ : state) {
        time += 1.0f / 60.0f;
        for (int i = 0; i < kInstances; ++i) {
            const float a = time + static_cast<float>(i) / 100.0f;
            out[static_cast<std::size_t>(i)] = std::sin(a) + std::cos(a);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kInstances);
    state.counters["ns_per_pair"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kInstances,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SinCosPair)->Unit(benchmark::kMicrosecond);

}  // namespace
