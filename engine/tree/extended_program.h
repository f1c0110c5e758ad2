// A dtExtended tree flattened into a list of accumulator steps: the same operations in the
// same order as the node-by-node evaluation, run in one loop with the value in a register.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "engine/platform/extended.h"

namespace kalmor {

class TKaOperatorNode;

class ExtendedProgram {
  public:
    // Flattens the tree of root. A tree the program cannot stand in for (another data type
    // than dtExtended, random numbers, whose repetition would change them) leaves it empty,
    // and so does a lack of memory.
    void Build(TKaOperatorNode& root);
    void Clear();

    // The tree's value when every step succeeds; false for an empty program. On any failure
    // (an error text, a refused or overflowing operation, an exception) it answers false: the
    // node-by-node evaluation then gives the value and sets every text. Variables are read
    // where they are kept and constants copied, so the program stands for the tree as long as
    // its nodes are not changed.
    bool Run(Extended& value) const;

    // Runs at each of count points, written one after the other into slot (the value block of
    // a variable the tree reads): values[i] gets the value at points[i]. Stops at the first
    // point that fails; the answer is the number of points done.
    std::size_t RunAt(std::byte* slot, const Extended* points, Extended* values,
                      std::size_t count) const;
    // How the run at one point of RunEach ended: with the value; refused, where the
    // node-by-node evaluation fails too (a function or power refusing its argument, a division
    // by zero, a subtree's own error); or unknown, where only the nodes can tell.
    enum class PointRun : std::uint8_t { Value, Refused, Unknown };
    // Runs at every one of count points as RunAt does, without stopping at a failure: runs[i]
    // tells how the point ended, values[i] is 0 where it failed. Concurrently: in fixed chunks
    // on the thread pool (ThreadCopies), with the same values. slot is left at some point's
    // value.
    void RunEach(std::byte* slot, const Extended* points, Extended* values, PointRun* runs,
                 std::size_t count) const;
    void RunEachConcurrently(std::byte* slot, const Extended* points, Extended* values,
                             PointRun* runs, std::size_t count) const;

    // Whether a step evaluates a subtree node by node; without one the program reads nothing
    // but the leaves' values, whatever the nodes' texts.
    bool HasNodeSteps() const { return NodeSteps_; }
    // Whether the program can run on other threads (ThreadCopies): it has steps, none of them
    // evaluated node by node (which reads the variables where they are kept).
    bool RunsOnThreads() const { return !Steps_.empty() && !NodeSteps_; }

    // Copies of a program that RunsOnThreads for the threads of the shared pool's loops, each
    // made when its thread first asks for it and reading the variable of slot from a block of
    // its own (constants and the other variables are only read): RunAt and RunEach there give
    // the values the program gives with the points written into slot, which stays untouched.
    // The program may not change while they live.
    class ThreadCopies {
      public:
        ThreadCopies(const ExtendedProgram& program, const std::byte* slot);
        ThreadCopies(ThreadCopies&&) noexcept;
        ~ThreadCopies();
        std::size_t RunAt(const Extended* points, Extended* values, std::size_t count);
        void RunEach(const Extended* points, Extended* values, PointRun* runs, std::size_t count);

      private:
        struct Copy;
        Copy& Mine();
        const ExtendedProgram* Program_;
        const std::byte* Slot_;
        std::vector<std::unique_ptr<Copy>> Copies_; // by ThreadPool::ThreadNumber
    };

  private:
    enum class StepKind : std::uint8_t;
    struct Fold;
    struct Step {
        StepKind Kind;
        std::uint16_t Code = 0;            // Function: the function code
        const std::byte* Leaf = nullptr;   // steps with a leaf operand: its value block
        TKaOperatorNode* Node = nullptr;   // Node: the subtree evaluated node by node
        const std::byte* Second = nullptr; // joined steps: their second leaf
        const std::byte* Third = nullptr;  // AddMulAddLeaves: its third leaf
    };

    static Extended LeafValue(const Step& step);
    // Rewrites the frequent steps whose leaves are the variable most read (Var_, kept in a
    // register for the whole run) or constants exact as doubles (a load the unit takes in
    // one step, where ten bytes take many) into steps that read them so (Build's last step).
    void ReadLeavesCheaply();
    // var: the value of Var_ during the run.
    bool RunSteps(Extended var, Extended& value, bool& refused) const;
    // A copy for another thread, reading the variable of slot from own.
    ExtendedProgram CopyReading(const std::byte* slot, const std::byte* own) const;
    // Where a step reads the leaf's value; a constant may be stored negated.
    const std::byte* LeafBlock(const TKaOperatorNode& leaf, bool negated);
    // Out of line: the loop that calls it keeps its values in registers.
    [[gnu::noinline]] static Extended RunNode(const Step& step, bool& failed) noexcept;
    // Joins frequent runs of steps into one: a product with a leaf followed by a sum with a
    // leaf (the step of Horner's scheme), a product of two leaves added to the accumulator
    // (the terms of a polynomial), and such a product plus a leaf added to it (the terms of
    // a sum of linear terms).
    void JoinSteps();
    // Appends the steps that leave node's value in the accumulator; depth counts the values
    // held on the stack meanwhile.
    void Append(TKaOperatorNode& node, std::size_t depth);
    // A child after the first of an operator node, combined by fold's steps.
    void AppendOperand(TKaOperatorNode& child, std::size_t depth, const Fold& fold);
    // Whether the steps from from on leave a held value alone.
    bool LeavesHeldAlone(std::size_t from) const;

    std::vector<Step> Steps_;
    // Made by Build: a store made with the program would allocate in every tree function's
    // constructor.
    std::optional<std::deque<Extended>> Constants_;
    std::optional<std::deque<double>> Doubles_; // the constants exact as doubles
    // The variable read from a register: its value block (null without one).
    const std::byte* Var_ = nullptr;
    std::unique_ptr<Extended[]> Stack_;
    std::size_t StackSize_ = 0;
    bool NodeSteps_ = false;
};

} // namespace kalmor
