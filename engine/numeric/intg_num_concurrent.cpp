// Simpson's rule on every core: the points, values and pieces of many chunks computed at once
// on the thread pool, summed in the order and the chunks of one thread.
#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include "engine/numeric/intg_num_function.h"
#include "engine/platform/thread_pool.h"

namespace kalmor {

namespace {
// Prepared chunks wait in a ring for their turn to be summed: a thread prepares a chunk only
// when its place is free, so the ring bounds what is held (about half a megabyte).
constexpr std::int64_t RingChunks = 256;

// Waits on a flag another thread sets; on a busy machine the thread gives its core away.
inline void Pause() { std::this_thread::yield(); }
} // namespace

std::int64_t TKaMathIntgNumFunction::ConcurrentPieces(int index, Extended lower, Extended w,
                                                      std::int64_t first, std::int64_t count,
                                                      Extended& a, Extended& fb, Extended& sum,
                                                      TKaProgressMeter& meter, THalving& halving) {
    ThreadPool& pool = ThreadPool::Shared();
    std::optional<ExtendedProgram::ThreadCopies> copies =
        pool.Threads() > 1 && count >= 4 * ChunkPieces ? ThreadCopies() : std::nullopt;
    if (!copies)
        return Pieces(index, lower, w, first, std::min(count, ChunkPieces), a, fb, sum, meter,
                      halving);
    // Every thread, this one included, takes the next chunk while its place in the ring is
    // free and prepares its points, values, pieces and pairs there; this thread also sums the
    // chunks in their order, as Pieces sums them, as soon as each is ready. No thread waits
    // for a whole block.
    const std::int64_t chunks = (count + ChunkPieces - 1) / ChunkPieces;
    // A place of the ring: Ready is 1 + the number of the chunk last prepared there.
    struct alignas(64) Place {
        TPreparedChunk Chunk;
        std::atomic<std::int64_t> Ready{0};
    };
    std::vector<Place> ring(static_cast<std::size_t>(RingChunks));
    // Each counter on a cache line of its own: taken changes with every chunk a thread takes,
    // consumed with every chunk this thread sums.
    struct alignas(64) Counter {
        std::atomic<std::int64_t> Value{0};
    };
    Counter taken;    // chunks taken by a thread
    Counter consumed; // chunks summed (their places free again)
    std::atomic<bool> quit{false};
    const Extended start = a;
    // Takes and prepares the next chunk whose place is free; false when there is none now.
    const auto prepareNext = [&]() -> bool {
        std::int64_t c = taken.Value.load(std::memory_order_relaxed);
        do {
            if (c >= chunks || c >= consumed.Value.load(std::memory_order_acquire) + RingChunks)
                return false;
        } while (!taken.Value.compare_exchange_weak(c, c + 1, std::memory_order_relaxed));
        Place& place = ring[static_cast<std::size_t>(c % RingChunks)];
        TPreparedChunk& chunk = place.Chunk;
        chunk.Count = 0; // not prepared: Pieces takes it
        try {
            const std::int64_t j = c * ChunkPieces;
            const std::int64_t pieces = std::min(ChunkPieces, count - j);
            Extended ends[ChunkPieces + 1];
            Extended points[2 * ChunkPieces];
            Extended values[2 * ChunkPieces];
            // The chunk's start as the chunk before computes its last end.
            ends[0] = c == 0 ? start : PieceEnd(lower, first + j - 1, w);
            if (PiecePoints(lower, w, first + j, pieces, ends[0], ends + 1, points) == pieces &&
                copies->RunAt(points, values, static_cast<std::size_t>(2 * pieces)) ==
                    static_cast<std::size_t>(2 * pieces))
                PrepareChunk(w, ends, values, pieces, chunk);
        } catch (...) {
            chunk.Count = 0;
        }
        place.Ready.store(c + 1, std::memory_order_release);
        return true;
    };
    std::int64_t done = 0;
    // The end of the last chunk summed as prepared (its place may be taken again meanwhile).
    bool left = false;
    Extended leftEnd = 0.0L, leftValue = 0.0L;
    const auto sumInOrder = [&] {
        // However this ends (a stop raises here), the other threads take no further chunk.
        struct Quit {
            std::atomic<bool>& Flag;
            ~Quit() { Flag.store(true, std::memory_order_release); }
        } guard{quit};
        for (std::int64_t c = 0; c < chunks;) {
            const Place& place = ring[static_cast<std::size_t>(c % RingChunks)];
            if (place.Ready.load(std::memory_order_acquire) != c + 1) {
                if (!prepareNext())
                    Pause();
                continue;
            }
            // A next chunk ready comes from another core's cache: fetched while this one is
            // summed (one still being written is left to its thread).
            const Place& next = ring[static_cast<std::size_t>((c + 1) % RingChunks)];
            if (next.Ready.load(std::memory_order_relaxed) == c + 2)
                for (std::size_t line = 0; line < sizeof(Place); line += 64)
                    __builtin_prefetch(reinterpret_cast<const char*>(&next) + line);
            const TPreparedChunk& chunk = place.Chunk;
            if (chunk.Count == 0)
                break; // Pieces reports what fails in it
            left = SumPrepared(chunk, a, fb, sum, meter, halving);
            if (left) {
                leftEnd = chunk.End;
                leftValue = chunk.EndValue;
            } else {
                Pieces(index, lower, w, first + done, chunk.Count, a, fb, sum, meter, halving);
            }
            done += chunk.Count;
            ++c;
            consumed.Value.store(c, std::memory_order_release);
        }
    };
    const unsigned threads = pool.Threads();
    pool.ParallelFor(
        threads,
        [&](std::size_t) {
            while (!quit.load(std::memory_order_acquire))
                if (!prepareNext()) {
                    if (taken.Value.load(std::memory_order_relaxed) >= chunks)
                        return;
                    Pause();
                }
        },
        sumInOrder);
    if (left) // a chunk summed by Pieces left the function at its end itself
        LeaveAt(leftEnd, leftValue);
    if (done == 0)
        return Pieces(index, lower, w, first, std::min(count, ChunkPieces), a, fb, sum, meter,
                      halving);
    return done;
}

} // namespace kalmor
