#pragma once
// Jobs: work handed to a pool of worker threads, sized to the machine (one
// worker per hardware thread, less the main thread). A job is a value type:
// it is copied when scheduled, so everything it uses travels with it (plain
// values and native-array handles).
//
//   struct Single   { void Execute(); };            schedule(job)
//   struct Parallel { void Execute(int index) const; };   scheduleParallel(job, length, batchSize)
//
// Batches of a parallel job share one copy of it, hence its const Execute:
// a job writes only through its arrays.
// A parallel job is cut into batches of `batchSize` consecutive indices; each
// batch runs on one thread, batches run in any order and at the same time.
// complete() waits for a job, and the waiting thread runs batches of that job
// (and of what it depends on) itself instead of sleeping, so completing at
// once costs no more than a plain loop. A job with a dependency starts only
// after that one has completed.
//
// A failure inside a job is kept and thrown again by complete(); the job's
// other batches still run.
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace arbook::engine {

class JobSystem;

namespace detail {
struct JobState;
}

class JobHandle {
public:
    JobHandle() = default;
    // Waits for the job (helping it along); a default handle is complete.
    void complete() const;
    bool isCompleted() const;

private:
    friend class JobSystem;
    explicit JobHandle(std::shared_ptr<detail::JobState> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::JobState> state_;
};

class JobSystem {
public:
    // The process's pool, made on first use with one worker per hardware
    // thread less one.
    static JobSystem& shared();

    // A pool of its own; 0 workers runs every job on the thread that completes it.
    explicit JobSystem(unsigned workers);
    ~JobSystem();
    JobSystem(const JobSystem&) = delete;
    JobSystem& operator=(const JobSystem&) = delete;

    unsigned workerCount() const;

    // Runs `range(begin, end)` over [0, length) in batches; the building
    // block under the typed schedule functions.
    JobHandle scheduleBatches(std::size_t length, std::size_t batchSize,
                              std::function<void(std::size_t, std::size_t)> range, JobHandle dependsOn = {});

    template <class Job>
    JobHandle schedule(Job job, JobHandle dependsOn = {}) {
        return scheduleBatches(
            1, 1, [job = std::move(job)](std::size_t, std::size_t) mutable { job.Execute(); },
            std::move(dependsOn));
    }

    template <class Job>
    JobHandle scheduleParallel(Job job, int length, int batchSize, JobHandle dependsOn = {}) {
        const std::size_t n = length > 0 ? static_cast<std::size_t>(length) : 0;
        const std::size_t batch = batchSize > 0 ? static_cast<std::size_t>(batchSize) : 1;
        return scheduleBatches(
            n, batch,
            [job = std::move(job)](std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i) job.Execute(static_cast<int>(i));
            },
            std::move(dependsOn));
    }

private:
    struct Pool;
    std::unique_ptr<Pool> pool_;
};

// The shared pool's schedule calls, as app code writes them.
template <class Job>
JobHandle schedule(Job job, JobHandle dependsOn = {}) {
    return JobSystem::shared().schedule(std::move(job), std::move(dependsOn));
}
template <class Job>
JobHandle scheduleParallel(Job job, int length, int batchSize, JobHandle dependsOn = {}) {
    return JobSystem::shared().scheduleParallel(std::move(job), length, batchSize, std::move(dependsOn));
}

}  // namespace arbook::engine
