// The job system: every index runs exactly once whatever the batch size and
// pool size, dependencies order jobs, failures come back through complete().
#include "platform/jobs/job_system.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "platform/jobs/native_array.hpp"

namespace arbook::engine::job_system_test {
namespace {

// Execute is const yet writes, because the job holds a handle whose copies share one buffer. A
// skipped index keeps the 0 the array starts with and a repeated one counts past 1.
struct CountJob {
    NativeArray<int> hits;
    void Execute(int index) const { hits[static_cast<std::size_t>(index)] += 1; }
};

TEST(JobSystemTest, ParallelJobRunsEveryIndexOnceForAnyBatchAndPoolSize) {
    struct Case {
        unsigned workers;
        int length;
        int batch;
    };
    // With 0 workers the thread that calls complete() has to do the work. 1001 in batches of 100
    // leaves a last batch of one index, a batch of 1000 exceeds the 7 indices, a batch of 0 still
    // runs every index, and a length of 0 completes with nothing to run.
    const Case cases[] = {{0, 1000, 100}, {3, 1000, 100}, {3, 1001, 100}, {3, 7, 1000},
                          {8, 100000, 1}, {2, 5, 0},      {4, 0, 10},     {1, 64, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.workers << " workers, " << c.length << " / " << c.batch);
        JobSystem system(c.workers);
        NativeArray<int> hits(static_cast<std::size_t>(c.length), Allocator::Persistent);
        JobHandle handle = system.scheduleParallel(CountJob{hits}, c.length, c.batch);
        handle.complete();
        EXPECT_TRUE(handle.isCompleted());
        for (std::size_t i = 0; i < hits.length(); ++i) ASSERT_EQ(hits[i], 1) << i;
        // The job holds a copy of this handle, so the buffer may go only after complete() has
        // returned.
        hits.dispose();
    }
}

TEST(JobSystemTest, WorkersShareTheBatchesAndTheWaitingThreadHelps) {
    JobSystem system(4);
    std::atomic<int> batches{0};
    std::mutex mutex;
    std::vector<std::thread::id> threads;
    // The lambda captures locals by reference, so they must stay alive until complete() returns.
    // 4000 items in batches of 10 make 400 calls.
    JobHandle handle = system.scheduleBatches(4000, 10, [&](std::size_t, std::size_t) {
        ++batches;
        // The sleep stands outside the lock, so threads can overlap here. One thread alone would
        // need at least 400 * 50 microseconds = 20 ms, which leaves the others time to claim
        // batches.
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        std::lock_guard lock(mutex);
        if (std::find(threads.begin(), threads.end(), std::this_thread::get_id()) == threads.end())
            threads.push_back(std::this_thread::get_id());
    });
    handle.complete();
    EXPECT_EQ(batches.load(), 400);
    // Which threads get a batch is up to the scheduler, so only two of the five possible ones,
    // four workers and the waiting thread, are demanded.
    EXPECT_GE(threads.size(), 2u);
}

TEST(JobSystemTest, ADependentJobStartsAfterItsDependencyCompleted) {
    for (unsigned workers : {0u, 1u, 6u}) {
        SCOPED_TRACE(workers);
        JobSystem system(workers);
        NativeArray<int> values(2000, Allocator::Persistent);
        struct Fill {
            NativeArray<int> values;
            void Execute(int i) const {
                // Yielding stretches the first job, which gives a dependent job that starts too
                // early a chance to show.
                std::this_thread::yield();
                values[static_cast<std::size_t>(i)] = i;
            }
        };
        struct Double {
            NativeArray<int> values;
            // The order shows in the result: run before Fill, this doubles 0, and Fill then leaves
            // i instead of 2 * i.
            void Execute(int i) const { values[static_cast<std::size_t>(i)] *= 2; }
        };
        JobHandle first = system.scheduleParallel(Fill{values}, 2000, 10);
        JobHandle second = system.scheduleParallel(Double{values}, 2000, 10, first);
        // Waiting on the second handle alone is enough to finish both jobs.
        second.complete();
        EXPECT_TRUE(first.isCompleted());
        for (std::size_t i = 0; i < values.length(); ++i) ASSERT_EQ(values[i], static_cast<int>(2 * i)) << i;
        values.dispose();
    }
}

// Threads claim several batches at a time when many are left, yet each call
// still gets exactly one batch, and a failing batch does not take the other
// batches of its claim with it.
TEST(JobSystemTest, EachCallIsOneBatchAndAFailureSparesTheRest) {
    for (unsigned workers : {0u, 3u, 8u}) {
        SCOPED_TRACE(workers);
        JobSystem system(workers);
        const std::size_t length = 10000, batch = 7;
        std::mutex mutex;
        std::vector<std::pair<std::size_t, std::size_t>> ranges;
        JobHandle handle = system.scheduleBatches(length, batch, [&](std::size_t begin, std::size_t end) {
            {
                // The range is recorded before the throw below, so the failing batch is counted
                // too.
                std::lock_guard lock(mutex);
                ranges.emplace_back(begin, end);
            }
            // Exactly one batch holds index 5000: batch 714, from 4998 to 5005.
            if (begin <= 5000 && 5000 < end) throw std::runtime_error("batch failed");
        });
        EXPECT_THROW(handle.complete(), std::runtime_error);
        // Batches finish in any order; once sorted, range k must start at k * 7. 10000 / 7 rounds
        // up to 1429 ranges, and the last one is short, from 9996 to 10000.
        std::sort(ranges.begin(), ranges.end());
        ASSERT_EQ(ranges.size(), (length + batch - 1) / batch);
        for (std::size_t k = 0; k < ranges.size(); ++k)
            ASSERT_EQ(ranges[k], std::make_pair(k * batch, std::min(length, k * batch + batch))) << k;
    }
}

TEST(JobSystemTest, SingleJobRunsOnceAndAFailureComesBackThroughComplete) {
    JobSystem system(2);
    struct Once {
        NativeArray<int> counter;
        void Execute() const { counter[0] += 1; }
    };
    NativeArray<int> counter(1, Allocator::Persistent);
    system.schedule(Once{counter}).complete();
    EXPECT_EQ(counter[0], 1);
    counter.dispose();

    struct Failing {
        void Execute() const { throw std::runtime_error("job failed"); }
    };
    JobHandle failing = system.schedule(Failing{});
    EXPECT_THROW(failing.complete(), std::runtime_error);
    // A failed job still counts as completed, and its exception is delivered once: the second
    // complete() returns quietly.
    EXPECT_TRUE(failing.isCompleted());
    EXPECT_NO_THROW(failing.complete());
}

TEST(JobSystemTest, DefaultHandleIsCompleteAndTheSharedPoolFitsTheMachine) {
    JobHandle none;
    EXPECT_TRUE(none.isCompleted());
    EXPECT_NO_THROW(none.complete());
    // hardware_concurrency() may return 0 when it cannot tell, so it is raised to 1, which expects
    // a pool of 0 workers. The pool is one short of the hardware, 7 workers for 8 threads, which
    // leaves a place for the thread that waits and helps.
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    EXPECT_EQ(JobSystem::shared().workerCount(), hardware - 1);
}

}  // namespace
}  // namespace arbook::engine::job_system_test
