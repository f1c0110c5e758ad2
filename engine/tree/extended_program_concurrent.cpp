// The flattened evaluation at many points on the thread pool.
#include <algorithm>
#include <vector>

#include "engine/platform/thread_pool.h"
#include "engine/tree/extended_program.h"
#include "engine/values/block_extended.h"

namespace kalmor {

namespace {
// Points of one chunk: enough to outweigh handing it to a thread.
constexpr std::size_t ChunkPoints = 256;
} // namespace

ExtendedProgram ExtendedProgram::CopyReading(const std::byte* slot, std::byte* own) const {
    ExtendedProgram copy;
    copy.Steps_ = Steps_;
    for (Step& step : copy.Steps_) {
        if (step.Leaf == slot)
            step.Leaf = own;
        if (step.Second == slot)
            step.Second = own;
        if (step.Third == slot)
            step.Third = own;
    }
    copy.StackSize_ = StackSize_;
    if (StackSize_ > 0)
        copy.Stack_ = std::make_unique<Extended[]>(StackSize_);
    return copy;
}

std::size_t ExtendedProgram::RunAtConcurrently(std::byte* slot, const Extended* points,
                                               Extended* values, std::size_t count,
                                               const std::function<void()>& meanwhile) const {
    ThreadPool& pool = ThreadPool::Shared();
    if (Steps_.empty() || HasNodeSteps() || pool.Threads() <= 1 || count < 2 * ChunkPoints) {
        if (meanwhile)
            meanwhile();
        return RunAt(slot, points, values, count);
    }
    const std::size_t chunks = (count + ChunkPoints - 1) / ChunkPoints;
    std::vector<std::size_t> done(chunks, 0);
    pool.ParallelFor(
        chunks,
        [&](std::size_t c) {
            // A copy reading the variable from its own slot; constants and the other variables
            // are only read.
            alignas(16) std::byte own[16] = {};
            const ExtendedProgram copy = CopyReading(slot, own);
            const std::size_t begin = c * ChunkPoints;
            const std::size_t size = std::min(ChunkPoints, count - begin);
            done[c] = copy.RunAt(own, points + begin, values + begin, size);
        },
        meanwhile);
    // The points before the first failure, as RunAt would have stopped there.
    std::size_t total = 0;
    for (std::size_t c = 0; c < chunks; ++c) {
        total += done[c];
        if (done[c] < std::min(ChunkPoints, count - c * ChunkPoints))
            break;
    }
    WriteBlockExtended(slot, points[std::min(total, count - 1)]);
    return total;
}

void ExtendedProgram::RunEachConcurrently(std::byte* slot, const Extended* points, Extended* values,
                                          PointRun* runs, std::size_t count) const {
    ThreadPool& pool = ThreadPool::Shared();
    if (Steps_.empty() || HasNodeSteps() || pool.Threads() <= 1 || count < 2 * ChunkPoints) {
        RunEach(slot, points, values, runs, count);
        return;
    }
    const std::size_t chunks = (count + ChunkPoints - 1) / ChunkPoints;
    pool.ParallelFor(chunks, [&](std::size_t c) {
        alignas(16) std::byte own[16] = {};
        const ExtendedProgram copy = CopyReading(slot, own);
        const std::size_t begin = c * ChunkPoints;
        copy.RunEach(own, points + begin, values + begin, runs + begin,
                     std::min(ChunkPoints, count - begin));
    });
    WriteBlockExtended(slot, points[count - 1]);
}

} // namespace kalmor
