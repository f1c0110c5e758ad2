// The repeated evaluation of one tree: the one place that chooses between the flattened form
// (engine/tree/extended_program.h), the speed machinery, and the node-by-node evaluation, the
// reference that gives every value and text.
#pragma once

#include <cstddef>
#include <optional>

#include "engine/platform/extended.h"
#include "engine/tree/extended_program.h"

namespace kalmor {

class TKaOperatorNode;

// The first evaluation of a tree goes node by node; the flattened form is built for the second
// one, so a tree evaluated once costs nothing more. The form runs while the last node-by-node
// evaluation left the tree clean (a run leaves the nodes' texts as they are); whenever it
// cannot give the value, the evaluation goes node by node again.
class TKaRepeatedEvaluation {
  public:
    // The value through the built form; false when it is not built, the tree is not clean or
    // the run fails.
    bool Run(Extended& value) const { return Built_ && Clean_ && Program_.Run(value); }

    // After Run answered false: builds the form of a clean tree not flattened yet and runs it;
    // false when the nodes must give the value.
    bool BuildAndRun(TKaOperatorNode& tree, Extended& value) {
        if (!Clean_ || Built_)
            return false; // a built form has run already
        Program_.Build(tree);
        Built_ = true;
        return Program_.Run(value);
    }

    // Run at count points of the variable whose value block is slot (see
    // ExtendedProgram::RunAt); 0 when the form cannot run.
    std::size_t RunAt(std::byte* slot, const Extended* points, Extended* values,
                      std::size_t count) const {
        if (!Built_ || !Clean_ || count == 0)
            return 0;
        return Program_.RunAt(slot, points, values, count);
    }

    // The form's copies for the pool's threads, reading the variable whose value block is
    // slot (ExtendedProgram::ThreadCopies); none when the form cannot run or not there.
    std::optional<ExtendedProgram::ThreadCopies> ThreadCopies(const std::byte* slot) const {
        if (!Built_ || !Clean_ || !Program_.RunsOnThreads())
            return std::nullopt;
        return std::optional<ExtendedProgram::ThreadCopies>(std::in_place, Program_, slot);
    }

    // ExtendedProgram::RunEach (RunEachConcurrently when concurrently) at count points; false,
    // with nothing run, when the form cannot run. A program that reads only leaves runs on a
    // tree left unclean by a failure too: the nodes' texts do not reach it.
    bool RunEach(std::byte* slot, const Extended* points, Extended* values,
                 ExtendedProgram::PointRun* runs, std::size_t count, bool concurrently) const {
        if (!Built_ || !(Clean_ || !Program_.HasNodeSteps()))
            return false;
        if (concurrently)
            Program_.RunEachConcurrently(slot, points, values, runs, count);
        else
            Program_.RunEach(slot, points, values, runs, count);
        return true;
    }

    // A node-by-node evaluation ended; clean when it left no text in a tree the form can
    // stand for.
    void TreeEvaluated(bool clean) { Clean_ = clean; }

    // The tree is about to change: its form and what is known of it go.
    void Forget() {
        Program_.Clear();
        Built_ = false;
        Clean_ = false;
    }

  private:
    ExtendedProgram Program_;
    bool Built_ = false;
    bool Clean_ = false;
};

} // namespace kalmor
