// The program's one pool of worker threads: a parallel loop over fixed chunks. Which thread
// runs a chunk varies; what a chunk computes may not, so a caller that writes each chunk's
// result to its own place and combines them in chunk order gets the same result whatever the
// number of threads.
#pragma once

#include <cstddef>
#include <functional>

namespace kalmor {

class ThreadPool {
  public:
    // The shared pool, with as many threads as the machine has cores (made at first use).
    static ThreadPool& Shared();

    explicit ThreadPool(unsigned threads);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // The threads a loop may use, the caller's included; at least 1.
    unsigned Threads() const;
    // Changes the threads a loop may use (1: the caller alone). Not while a loop runs.
    void SetThreads(unsigned threads);
    // The number of the calling thread among those that may run a chunk: 0 for any thread not
    // the pool's, 1 and on for the pool's; always below Slots(). A place per number gives
    // each thread of a loop its own.
    static unsigned ThreadNumber();
    unsigned Slots() const;

    // body(c) for every chunk c in [0, chunks), on the caller's thread and the pool's; returns
    // when all are done. A loop started inside a chunk, or while another thread's loop runs,
    // runs on its caller alone. When a chunk raises, the chunks not started yet are skipped
    // and the first exception is raised again here.
    // meanwhile, when given, runs on the caller's thread first, while the pool's threads start
    // on the chunks (its exception is raised after the chunks are done).
    void ParallelFor(std::size_t chunks, const std::function<void(std::size_t)>& body,
                     const std::function<void()>& meanwhile = {});

  private:
    struct State;
    State* State_;
};

} // namespace kalmor
