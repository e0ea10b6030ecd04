#include "platform/jobs/job_system.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace arbook::engine {

namespace detail {

struct JobState {
    std::function<void(std::size_t, std::size_t)> range;
    std::size_t length = 0;
    std::size_t batchSize = 1;
    std::size_t batchCount = 0;
    // Threads that may run its batches: the workers and the one completing it.
    std::size_t participants = 1;
    std::shared_ptr<JobState> dependency;
    // Every thread claims and reports batches here: a line each, so claiming
    // does not stall on the reports.
    alignas(64) std::atomic<std::size_t> next{0};
    alignas(64) std::atomic<std::size_t> finished{0};
    alignas(64) std::atomic<bool> done{false};
    std::mutex errorMutex;
    std::exception_ptr error;
    std::function<void()> onDone;

    bool ready() const { return !dependency || dependency->done.load(std::memory_order_acquire); }
    bool exhausted() const { return next.load(std::memory_order_relaxed) >= batchCount; }

    // Claims a run of consecutive batches and runs them one by one; false
    // when none is left to claim. A run is a share of what is left, so small
    // batches cost few claims while the last ones still spread over every
    // thread.
    bool runBatch() {
        const std::size_t seen = next.load(std::memory_order_relaxed);
        if (seen >= batchCount) return false;
        const std::size_t share = std::max<std::size_t>(1, (batchCount - seen) / (4 * participants));
        const std::size_t first = next.fetch_add(share, std::memory_order_relaxed);
        if (first >= batchCount) return false;
        const std::size_t last = std::min(batchCount, first + share);
        for (std::size_t batch = first; batch < last; ++batch) {
            const std::size_t begin = batch * batchSize;
            const std::size_t end = std::min(length, begin + batchSize);
            try {
                range(begin, end);
            } catch (...) {
                std::lock_guard lock(errorMutex);
                if (!error) error = std::current_exception();
            }
        }
        const std::size_t ran = last - first;
        if (finished.fetch_add(ran, std::memory_order_acq_rel) + ran == batchCount) finish();
        return true;
    }

    void finish() {
        done.store(true, std::memory_order_release);
        done.notify_all();
        if (onDone) onDone();
    }
};

}  // namespace detail

using detail::JobState;

namespace {

inline void spinPause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

void waitDone(JobState& state) {
    // The last batches are usually a few microseconds from done: a short spin
    // saves the sleep and the wake-up, which cost more than that.
    for (int i = 0; i < 4000 && !state.done.load(std::memory_order_acquire); ++i) spinPause();
    while (!state.done.load(std::memory_order_acquire)) state.done.wait(false, std::memory_order_acquire);
}

// Runs what a job waits on, then the job's own batches, on this thread.
void help(JobState& state) {
    if (state.dependency) {
        help(*state.dependency);
        waitDone(*state.dependency);
    }
    while (state.runBatch()) {
    }
}

}  // namespace

struct JobSystem::Pool {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<JobState>> queue;
    std::uint64_t generation = 0;
    std::atomic<std::uint64_t> published{0};
    bool stopping = false;
    std::vector<std::thread> workers;

    void publish() {
        {
            std::lock_guard lock(mutex);
            ++generation;
            published.store(generation, std::memory_order_release);
        }
        wake.notify_all();
    }

    // The first job with batches left whose dependency is done; drops the
    // exhausted ones. Called with the mutex held.
    std::shared_ptr<JobState> pick() {
        while (!queue.empty() && queue.front()->exhausted()) queue.pop_front();
        for (const auto& job : queue)
            if (!job->exhausted() && job->ready()) return job;
        return nullptr;
    }

    void work() {
        std::uint64_t seen = 0;
        for (;;) {
            std::shared_ptr<JobState> job;
            {
                std::unique_lock lock(mutex);
                job = pick();
                if (!job) {
                    if (stopping) return;
                    seen = generation;
                    lock.unlock();
                    // Frames schedule back to back: a short spin catches the
                    // next job without a sleep and wake-up in between.
                    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
                    while (published.load(std::memory_order_acquire) == seen &&
                           std::chrono::steady_clock::now() < until)
                        std::this_thread::yield();
                    lock.lock();
                    wake.wait(lock, [&] { return stopping || generation != seen; });
                    continue;
                }
            }
            while (job->runBatch()) {
            }
        }
    }
};

JobSystem& JobSystem::shared() {
    static JobSystem system(std::max(1u, std::thread::hardware_concurrency()) - 1);
    return system;
}

JobSystem::JobSystem(unsigned workers) : pool_(std::make_unique<Pool>()) {
    pool_->workers.reserve(workers);
    for (unsigned i = 0; i < workers; ++i)
        pool_->workers.emplace_back([pool = pool_.get()] { pool->work(); });
}

JobSystem::~JobSystem() {
    {
        std::lock_guard lock(pool_->mutex);
        pool_->stopping = true;
        ++pool_->generation;
    }
    pool_->wake.notify_all();
    for (auto& worker : pool_->workers) worker.join();
}

unsigned JobSystem::workerCount() const { return static_cast<unsigned>(pool_->workers.size()); }

JobHandle JobSystem::scheduleBatches(std::size_t length, std::size_t batchSize,
                                     std::function<void(std::size_t, std::size_t)> range,
                                     JobHandle dependsOn) {
    auto state = std::make_shared<JobState>();
    state->range = std::move(range);
    state->length = length;
    state->batchSize = std::max<std::size_t>(1, batchSize);
    state->batchCount = (length + state->batchSize - 1) / state->batchSize;
    state->participants = pool_->workers.size() + 1;
    if (dependsOn.state_ && !dependsOn.state_->done.load(std::memory_order_acquire))
        state->dependency = dependsOn.state_;
    if (state->batchCount == 0) {
        state->done.store(true);
        return JobHandle(std::move(state));
    }
    if (pool_->workers.empty()) return JobHandle(std::move(state));
    // Workers skip a job until its dependency is done, so finishing one must wake them.
    Pool* pool = pool_.get();
    state->onDone = [pool] { pool->publish(); };
    {
        std::lock_guard lock(pool->mutex);
        pool->queue.push_back(state);
    }
    pool->publish();
    return JobHandle(std::move(state));
}

void JobHandle::complete() const {
    if (!state_) return;
    help(*state_);
    waitDone(*state_);
    std::exception_ptr failure;
    {
        std::lock_guard lock(state_->errorMutex);
        failure = std::exchange(state_->error, nullptr);
    }
    if (failure) std::rethrow_exception(failure);
}

bool JobHandle::isCompleted() const { return !state_ || state_->done.load(std::memory_order_acquire); }

}  // namespace arbook::engine
