// The flattened evaluation on the thread pool: copies of the program for its threads.
#include <algorithm>
#include <cassert>
#include <vector>

#include "engine/platform/thread_pool.h"
#include "engine/tree/extended_program.h"
#include "engine/values/block_extended.h"

namespace kalmor {

namespace {
// Points of one chunk: enough to outweigh handing it to a thread.
constexpr std::size_t ChunkPoints = 256;
} // namespace

// Only pointers to slot are redirected; the other leaf pointers still lead to the blocks this
// program reads, its stored constants included. Constants_ and Doubles_ are not copied, so the
// copy must not outlive this program or a rebuild of it.
ExtendedProgram ExtendedProgram::CopyReading(const std::byte* slot, const std::byte* own) const {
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
    // The variable kept in the register may be another one than that of slot; it is then still
    // read from its own block.
    copy.Var_ = Var_ == slot ? own : Var_;
    copy.StackSize_ = StackSize_;
    // The stack is scratch space written during a run, so each copy gets its own and the contents
    // are not carried over.
    if (StackSize_ > 0)
        copy.Stack_ = std::make_unique<Extended[]>(StackSize_);
    return copy;
}

// A copy with the block it reads the variable from, written at every point: on cache lines of
// its own, away from the other threads' copies.
struct alignas(64) ExtendedProgram::ThreadCopies::Copy {
    std::byte Own[16] = {};
    ExtendedProgram Program;
};

ExtendedProgram::ThreadCopies::ThreadCopies(const ExtendedProgram& program, const std::byte* slot)
    : Program_(&program), Slot_(slot), Copies_(ThreadPool::Shared().Slots()) {
    assert(program.RunsOnThreads() && "a copy on another thread reads only the leaves");
}

// Defaulted here, where Copy is complete, as the unique_ptr elements need its destructor.
ExtendedProgram::ThreadCopies::ThreadCopies(ThreadCopies&&) noexcept = default;
ExtendedProgram::ThreadCopies::~ThreadCopies() = default;

ExtendedProgram::ThreadCopies::Copy& ExtendedProgram::ThreadCopies::Mine() {
    const unsigned number = ThreadPool::ThreadNumber();
    assert(number < Copies_.size() && "a thread of the shared pool");
    // No lock is needed: each thread touches only its own element, and the vector keeps the size
    // the constructor gave it.
    std::unique_ptr<Copy>& mine = Copies_[number];
    if (!mine) {
        // Allocated before the steps are redirected, since they hold the address of Own, which
        // must not move afterwards.
        mine = std::make_unique<Copy>();
        mine->Program = Program_->CopyReading(Slot_, mine->Own);
    }
    return *mine;
}

std::size_t ExtendedProgram::ThreadCopies::RunAt(const Extended* points, Extended* values,
                                                 std::size_t count) {
    Copy& copy = Mine();
    return copy.Program.RunAt(copy.Own, points, values, count);
}

void ExtendedProgram::ThreadCopies::RunEach(const Extended* points, Extended* values,
                                            PointRun* runs, std::size_t count) {
    Copy& copy = Mine();
    copy.Program.RunEach(copy.Own, points, values, runs, count);
}

void ExtendedProgram::RunEachConcurrently(std::byte* slot, const Extended* points, Extended* values,
                                          PointRun* runs, std::size_t count) const {
    ThreadPool& pool = ThreadPool::Shared();
    // Below 512 points the calling thread does all the work. An empty run ends here too, so
    // points[count - 1] below is valid.
    if (!RunsOnThreads() || pool.Threads() <= 1 || count < 2 * ChunkPoints) {
        RunEach(slot, points, values, runs, count);
        return;
    }
    ThreadCopies copies(*this, slot);
    // Rounded up: 600 points give 3 chunks, the last with 600 - 512 = 88 points. Chunks write
    // disjoint ranges of values and runs.
    pool.ParallelFor((count + ChunkPoints - 1) / ChunkPoints, [&](std::size_t c) {
        const std::size_t begin = c * ChunkPoints;
        copies.RunEach(points + begin, values + begin, runs + begin,
                       std::min(ChunkPoints, count - begin));
    });
    // The threads wrote only to their own blocks, so slot gets its point's value here.
    WriteBlockExtended(slot, points[count - 1]);
}

} // namespace kalmor
