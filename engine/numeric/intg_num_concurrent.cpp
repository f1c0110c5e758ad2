// Simpson's rule on every core: the points, values and pieces of many chunks computed at once
// on the thread pool, summed in the order and the chunks of one thread.
#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

#include "engine/numeric/intg_num_function.h"
#include "engine/platform/thread_pool.h"

namespace kalmor {

namespace {
// The pieces of one block: from the first size on, doubled while a block takes less than
// the lower time and halved above the upper one. A stop request is seen after each block.
constexpr std::int64_t FirstBlockPieces = 16 * 64;
constexpr std::int64_t MaxBlockPieces = 512 * 64;
constexpr std::chrono::milliseconds FastBlock{4};
constexpr std::chrono::milliseconds SlowBlock{20};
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
    // Each chunk's points, values, pieces and pairs are computed on the pool's threads; its
    // running sums are left to this thread, in the chunks and the order of Pieces. Two blocks
    // of chunks: one is summed here while the pool prepares the next.
    std::vector<TPreparedChunk> blocks[2];
    int current = 0;
    std::int64_t done = 0;    // pieces summed
    std::int64_t planned = 0; // pieces prepared, summed or waiting
    std::int64_t waiting = 0; // pieces of blocks[1 - current] not summed yet
    const auto sumWaiting = [&] {
        const std::vector<TPreparedChunk>& chunks = blocks[1 - current];
        for (std::size_t c = 0; waiting > 0; ++c) {
            const TPreparedChunk& chunk = chunks[c];
            // The chunks come from other cores' caches: the next one is fetched meanwhile.
            if (c + 2 < chunks.size()) {
                const auto* next = reinterpret_cast<const char*>(&chunks[c + 2]);
                for (std::size_t line = 0; line < sizeof(TPreparedChunk); line += 64)
                    __builtin_prefetch(next + line);
            }
            if (!SumPrepared(chunk, a, fb, sum, meter, halving))
                Pieces(index, lower, w, first + done, chunk.Count, a, fb, sum, meter, halving);
            done += chunk.Count;
            waiting -= chunk.Count;
        }
    };
    std::int64_t blockPieces = FirstBlockPieces;
    Extended start = a;
    while (planned < count) {
        std::vector<TPreparedChunk>& chunks = blocks[current];
        const std::int64_t size = std::min(count - planned, blockPieces);
        chunks.resize(static_cast<std::size_t>((size + ChunkPieces - 1) / ChunkPieces));
        const std::int64_t from = first + planned;
        const auto began = std::chrono::steady_clock::now();
        pool.ParallelFor(
            chunks.size(),
            [&](std::size_t c) {
                const std::int64_t j = static_cast<std::int64_t>(c) * ChunkPieces;
                const std::int64_t pieces = std::min(ChunkPieces, size - j);
                Extended ends[ChunkPieces + 1];
                Extended points[2 * ChunkPieces];
                Extended values[2 * ChunkPieces];
                // The chunk's start as the chunk before computes its last end.
                ends[0] = c == 0 ? start : PieceEnd(lower, from + j - 1, w);
                chunks[c].Count = 0;
                if (PiecePoints(lower, w, from + j, pieces, ends[0], ends + 1, points) < pieces ||
                    copies->RunAt(points, values, static_cast<std::size_t>(2 * pieces)) <
                        static_cast<std::size_t>(2 * pieces))
                    return; // Pieces reports what fails in it
                PrepareChunk(w, ends, values, pieces, chunks[c]);
            },
            sumWaiting);
        const auto took = std::chrono::steady_clock::now() - began;
        // The chunks before the first that could not be prepared.
        std::int64_t covered = 0;
        std::size_t prepared = 0;
        while (prepared < chunks.size() && chunks[prepared].Count > 0)
            covered += chunks[prepared++].Count;
        if (prepared == 0)
            break;
        const TPreparedChunk& last = chunks[prepared - 1];
        LeaveAt(last.End, last.EndValue);
        waiting = covered;
        planned += covered;
        start = last.End;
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
