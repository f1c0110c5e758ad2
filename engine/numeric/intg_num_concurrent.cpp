// Simpson's rule on every core: the points of many pieces evaluated at once on the thread
// pool, summed in the order and the chunks of one thread.
#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/numeric/intg_num_function.h"
#include "engine/platform/thread_pool.h"

namespace kalmor {

namespace {
// The pieces of one block: from the first size on, doubled while a block takes less than
// the lower time and halved above the upper one. A stop request is seen after each block.
constexpr std::int64_t FirstBlockPieces = 16 * 64;
constexpr std::int64_t MaxBlockPieces = 1024 * 64;
constexpr std::chrono::milliseconds FastBlock{4};
constexpr std::chrono::milliseconds SlowBlock{20};
} // namespace

std::int64_t TKaMathIntgNumFunction::ConcurrentPieces(int index, Extended lower, Extended w,
                                                      std::int64_t first, std::int64_t count,
                                                      Extended& a, Extended& fb, Extended& sum,
                                                      TKaProgressMeter& meter, THalving& halving) {
    if (ThreadPool::Shared().Threads() <= 1 || count < 4 * ChunkPieces)
        return Pieces(index, lower, w, first, std::min(count, ChunkPieces), a, fb, sum, meter,
                      halving);
    // Two sets of buffers: the pieces of one block are summed on this thread while the
    // pool evaluates the next block's points.
    struct Block {
        std::vector<Extended> Ends, Points, Values;
    };
    Block blocks[2];
    int current = 0;
    std::int64_t done = 0;    // pieces summed
    std::int64_t planned = 0; // pieces evaluated, summed or waiting
    std::int64_t waiting = 0; // pieces of blocks[1 - current] not summed yet
    const auto sumWaiting = [&] {
        const Block& b = blocks[1 - current];
        for (std::int64_t j = 0; j < waiting; j += ChunkPieces) {
            const std::int64_t pieces = std::min(ChunkPieces, waiting - j);
            meter.Steps(static_cast<std::uint64_t>(2 * pieces)); // as ValuesAt counts them
            SumPieces(index, w, &b.Ends[j], &b.Values[2 * j], pieces, a, fb, sum, meter, halving);
        }
        done += waiting;
        waiting = 0;
    };
    std::int64_t blockPieces = FirstBlockPieces;
    Extended start = a;
    while (planned < count) {
        Block& b = blocks[current];
        const std::int64_t size = std::min(count - planned, blockPieces);
        b.Ends.resize(static_cast<std::size_t>(size + 1));
        b.Points.resize(static_cast<std::size_t>(2 * size));
        b.Values.resize(static_cast<std::size_t>(2 * size));
        b.Ends[0] = start;
        const std::int64_t ready =
            PiecePoints(lower, w, first + planned, size, b.Ends.data(), b.Points.data());
        const auto began = std::chrono::steady_clock::now();
        const auto evaluated = static_cast<std::int64_t>(ConcurrentValuesAt(
            b.Points.data(), b.Values.data(), static_cast<std::size_t>(2 * ready), sumWaiting));
        const auto took = std::chrono::steady_clock::now() - began;
        // Whole chunks as Pieces takes them; a chunk with a point the form could not give, or
        // a midpoint that is not finite, goes to Pieces itself, which reports what fails in
        // it before anything after it.
        std::int64_t covered = evaluated / 2;
        if (covered < size)
            covered -= covered % ChunkPieces;
        if (covered == 0)
            break;
        waiting = covered;
        planned += covered;
        start = b.Ends[static_cast<std::size_t>(covered)];
        current = 1 - current;
        if (covered < size)
            break;
        if (took < FastBlock)
            blockPieces = std::min(2 * blockPieces, MaxBlockPieces);
        else if (took > SlowBlock)
            blockPieces = std::max(blockPieces / 2, ChunkPieces);
    }
    sumWaiting();
    if (done == 0)
        return Pieces(index, lower, w, first, std::min(count, ChunkPieces), a, fb, sum, meter,
                      halving);
    return done;
}

} // namespace kalmor
