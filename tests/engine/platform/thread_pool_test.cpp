// The thread pool: every chunk once, whatever the threads; failures; loops inside loops.
#include "engine/platform/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace kalmor {
namespace {

// Drives ParallelFor with varying thread and chunk counts and checks what its callers rely on:
// complete loops, distinct thread numbers, exceptions that reach the caller, and nesting.
// ParallelFor returns only when the loop is over, so the results are read right after it without a
// lock. The test of thread numbers borrows the shared pool and must put its thread count back; the
// others build their own.
TEST(ThreadPool, RunsEveryChunkOnceForAnyNumberOfThreads) {
    ThreadPool pool(4);
    for (const unsigned threads : {1U, 2U, 4U}) {
        pool.SetThreads(threads);
        for (const std::size_t chunks : {0U, 1U, 3U, 1000U}) {
            // Plain integers are enough, as each chunk increments only its own element.
            std::vector<int> runs(chunks, 0);
            pool.ParallelFor(chunks, [&](std::size_t c) { ++runs[c]; });
            for (std::size_t c = 0; c < chunks; ++c)
                EXPECT_EQ(runs[c], 1) << threads << " threads, chunk " << c;
        }
    }
}

TEST(ThreadPool, GivesEachThreadOfALoopANumberOfItsOwn) {
    ThreadPool& pool = ThreadPool::Shared();
    const unsigned saved = pool.Threads();
    pool.SetThreads(4);
    std::mutex mutex;
    std::map<std::thread::id, std::set<unsigned>> numbers;
    pool.ParallelFor(2000, [&](std::size_t) {
        const unsigned number = ThreadPool::ThreadNumber();
        // Makes the chunks slow enough for other threads to take some before the caller has run
        // all 2000.
        std::this_thread::sleep_for(std::chrono::microseconds(20));
        std::lock_guard lock(mutex);
        numbers[std::this_thread::get_id()].insert(number);
    });
    pool.SetThreads(saved);
    // Had the caller run no chunk, operator[] would add an empty set here and the comparison would
    // fail, so this also requires the caller to take part.
    EXPECT_EQ(numbers[std::this_thread::get_id()], std::set<unsigned>{0}); // the caller's
    std::set<unsigned> seen;
    for (const auto& [thread, theirs] : numbers) {
        // A thread keeps one number for the whole loop. The assertion also ensures that begin()
        // can be dereferenced below.
        ASSERT_EQ(theirs.size(), 1U);
        EXPECT_LT(*theirs.begin(), pool.Slots());
        EXPECT_TRUE(seen.insert(*theirs.begin()).second) << "a number shared by two threads";
    }
}

TEST(ThreadPool, RaisesTheFailureAfterTheLoopAndStaysUsable) {
    ThreadPool pool(4);
    std::atomic<int> started{0};
    EXPECT_THROW(pool.ParallelFor(10000,
                                  [&](std::size_t c) {
                                      ++started;
                                      if (c == 5)
                                          throw std::runtime_error("chunk");
                                      // At 50 microseconds a chunk the loop holds half a second of
                                      // work in total, so chunk 5 fails long before all 10000
                                      // could have started.
                                      std::this_thread::sleep_for(std::chrono::microseconds(50));
                                  }),
                 std::runtime_error);
    EXPECT_LT(started.load(), 10000); // the rest was skipped
    std::atomic<int> count{0};
    pool.ParallelFor(100, [&](std::size_t) { ++count; });
    EXPECT_EQ(count.load(), 100);
}

TEST(ThreadPool, LoopInsideAChunkRunsOnItsCaller) {
    ThreadPool pool(4);
    std::atomic<int> count{0};
    pool.ParallelFor(8, [&](std::size_t) { pool.ParallelFor(8, [&](std::size_t) { ++count; }); });
    EXPECT_EQ(count.load(), 64);
}

} // namespace
} // namespace kalmor
