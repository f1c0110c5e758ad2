// The program's one pool of worker threads.
#include "engine/platform/thread_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kalmor {

namespace {
thread_local bool InsideChunk = false;
thread_local unsigned Number = 0; // ThreadNumber
// Loops often follow one another at once (a block evaluated while the last is summed): a
// worker that finished one, and a caller waiting for its workers, look for the next event this
// long before they sleep, which saves the wake-up (a millisecond and more on a busy machine).
constexpr std::chrono::milliseconds SpinTime{2};

// Waits a while for done() without sleeping; true when it came.
template <class Done> bool SpinFor(const Done& done) {
    const auto until = std::chrono::steady_clock::now() + SpinTime;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::yield();
    }
    return true;
}
} // namespace

struct ThreadPool::State {
    std::mutex Mutex;
    // One per worker: a loop wakes only the workers it may use.
    std::vector<std::unique_ptr<std::condition_variable>> Wake;
    std::condition_variable Finished;
    std::mutex LoopMutex; // one loop at a time
    std::vector<std::thread> Workers;
    unsigned Threads = 1;
    unsigned LoopThreads = 1; // the threads of the current loop
    std::atomic<bool> Stopping{false};

    // The loop running now (changed under Mutex; read without it while spinning).
    std::atomic<std::uint64_t> Generation{0};
    const std::function<void(std::size_t)>* Body = nullptr;
    std::size_t Chunks = 0;
    std::atomic<std::size_t> Next{0};
    // Workers of the current loop that have not finished it: the loop ends when every one of
    // them has taken its last chunk, so none comes late to the next one.
    std::atomic<unsigned> Pending{0};
    std::exception_ptr Failure;
    std::atomic<bool> Failed{false};

    // Takes chunks until none is left.
    void RunChunks() {
        InsideChunk = true;
        for (;;) {
            const std::size_t c = Next.fetch_add(1, std::memory_order_relaxed);
            if (c >= Chunks || Failed.load(std::memory_order_relaxed))
                break;
            try {
                (*Body)(c);
            } catch (...) {
                std::lock_guard lock(Mutex);
                if (!Failure)
                    Failure = std::current_exception();
                Failed.store(true, std::memory_order_relaxed);
            }
        }
        InsideChunk = false;
    }

    void Work(unsigned number) {
        Number = number + 1;
        std::uint64_t seen = 0;
        for (;;) {
            SpinFor([&] { return Stopping.load() || Generation.load() != seen; });
            std::unique_lock lock(Mutex);
            Wake[number]->wait(
                lock, [&] { return Stopping || (Generation != seen && number + 1 < LoopThreads); });
            if (Stopping)
                return;
            seen = Generation;
            lock.unlock();
            RunChunks();
            lock.lock();
            if (--Pending == 0)
                Finished.notify_all();
        }
    }
};

ThreadPool& ThreadPool::Shared() {
    static ThreadPool pool(std::max(1U, std::thread::hardware_concurrency()));
    return pool;
}

ThreadPool::ThreadPool(unsigned threads) : State_(new State) {
    State_->Threads = std::max(1U, threads);
    // The workers are made once for the most threads a loop may ask for.
    const unsigned workers = std::max(1U, std::thread::hardware_concurrency());
    const unsigned count = std::max(workers, State_->Threads) - 1;
    for (unsigned i = 0; i < count; ++i)
        State_->Wake.push_back(std::make_unique<std::condition_variable>());
    for (unsigned i = 0; i < count; ++i)
        State_->Workers.emplace_back([this, i] { State_->Work(i); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(State_->Mutex);
        State_->Stopping = true;
    }
    for (auto& wake : State_->Wake)
        wake->notify_all();
    for (std::thread& t : State_->Workers)
        t.join();
    delete State_;
}

unsigned ThreadPool::Threads() const { return State_->Threads; }

unsigned ThreadPool::ThreadNumber() { return Number; }

unsigned ThreadPool::Slots() const { return static_cast<unsigned>(State_->Workers.size()) + 1; }

void ThreadPool::SetThreads(unsigned threads) {
    std::lock_guard loop(State_->LoopMutex);
    std::lock_guard lock(State_->Mutex);
    State_->Threads = std::clamp(threads, 1U, static_cast<unsigned>(State_->Workers.size()) + 1);
}

void ThreadPool::ParallelFor(std::size_t chunks, const std::function<void(std::size_t)>& body,
                             const std::function<void()>& meanwhile) {
    State& s = *State_;
    std::unique_lock loop(s.LoopMutex, std::defer_lock);
    if (chunks <= 1 || InsideChunk || s.Threads <= 1 || !loop.try_lock()) {
        if (meanwhile)
            meanwhile();
        for (std::size_t c = 0; c < chunks; ++c)
            body(c);
        return;
    }
    {
        std::lock_guard lock(s.Mutex);
        s.Body = &body;
        s.Chunks = chunks;
        s.Next.store(0, std::memory_order_relaxed);
        s.Pending = s.Threads - 1;
        s.Failed.store(false, std::memory_order_relaxed);
        s.Failure = nullptr;
        s.LoopThreads = s.Threads;
        ++s.Generation;
    }
    for (unsigned i = 0; i + 1 < s.LoopThreads; ++i)
        s.Wake[i]->notify_one();
    std::exception_ptr failure;
    if (meanwhile) {
        try {
            meanwhile();
        } catch (...) {
            failure = std::current_exception();
            s.Failed.store(true, std::memory_order_relaxed); // the chunks are not wanted now
        }
    }
    if (!failure)
        s.RunChunks();
    SpinFor([&] { return s.Pending.load() == 0; });
    {
        std::unique_lock lock(s.Mutex);
        s.Finished.wait(lock, [&] { return s.Pending == 0; });
        if (!failure)
            failure = s.Failure;
        s.Failure = nullptr;
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace kalmor
