// Simpson's rule on every core: the points of many pieces evaluated at once on the thread
// pool, summed in the order and the chunks of one thread.
#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/functions/intg_num_function.h"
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
                                                      TKaProgressMeter& meter,
                                                      THalving& halving) {
    if (ThreadPool::Shared().Threads() <= 1 || count < 4 * ChunkPieces)
        return Pieces(index, lower, w, first, std::min(count, ChunkPieces), a, fb, sum, meter,
                      halving);
    std::int64_t blockPieces = FirstBlockPieces;
    std::vector<Extended> ends, points, values;
    std::int64_t done = 0;
    while (done < count) {
        const std::int64_t block = std::min(count - done, blockPieces);
        ends.resize(static_cast<std::size_t>(block + 1));
        points.resize(static_cast<std::size_t>(2 * block));
        values.resize(static_cast<std::size_t>(2 * block));
        ends[0] = a;
        const std::int64_t ready =
            PiecePoints(lower, w, first + done, block, ends.data(), points.data());
        const auto start = std::chrono::steady_clock::now();
        const auto evaluated = static_cast<std::int64_t>(ConcurrentValuesAt(
            points.data(), values.data(), static_cast<std::size_t>(2 * ready)));
        const auto took = std::chrono::steady_clock::now() - start;
        // Whole chunks as Pieces takes them; a chunk with a point the form could not give, or
        // a midpoint that is not finite, goes to Pieces itself, which reports what fails in
        // it before anything after it.
        std::int64_t covered = evaluated / 2;
        if (covered < block)
            covered -= covered % ChunkPieces;
        if (covered == 0) {
            if (done == 0)
                return Pieces(index, lower, w, first, std::min(count, ChunkPieces), a, fb, sum,
                              meter, halving);
            break;
        }
        for (std::int64_t j = 0; j < covered; j += ChunkPieces) {
            const std::int64_t pieces = std::min(ChunkPieces, covered - j);
            meter.Steps(static_cast<std::uint64_t>(2 * pieces)); // as ValuesAt counts them
            SumPieces(index, w, &ends[j], &values[2 * j], pieces, a, fb, sum, meter, halving);
        }
        done += covered;
        if (covered < block)
            break;
        if (took < FastBlock)
            blockPieces = std::min(2 * blockPieces, MaxBlockPieces);
        else if (took > SlowBlock)
            blockPieces = std::max(blockPieces / 2, ChunkPieces);
    }
    return done;
}

} // namespace kalmor
