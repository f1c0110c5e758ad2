// The tree function: a function object backed by an operator-node tree and a variable store.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/functions/math_function.h"
#include "engine/tree/operator_node.h"
#include "engine/tree/repeated_evaluation.h"

namespace kalmor {

class TKaFunctionCreator;
class TKaAbstractFunctionList;
class TKaVarDepot;

class TKaMathTreeFunction : public TKaMathFunction {
  public:
    TKaMathTreeFunction();
    ~TKaMathTreeFunction() override;

    // A tree function destination gets its own copy of the store (or shares it when this
    // store is shared), the error text, a copy of the creator and a clone of the tree bound in
    // the destination's store; any other destination gets the base behaviour.
    void AssignTo(TKaMathFunction& destination) override;

    Extended GetVariable(std::string_view name) override;
    void SetVariable(std::string_view name, Extended value) override;
    Extended VariableValue(int index) override;
    void SetVariableValue(int index, Extended value) override;
    std::string VariableName(int index) override;
    int VariableIndex(std::string_view name) override;
    int VariableCount() override;
    std::string GetErrorText() override { return ErrorText; }
    void SetErrorText(std::string_view text) override { ErrorText = text; }
    // Runs the creator when there is no tree, then evaluates the tree. Never raises. The
    // repeated evaluation through the flattened form is written here, so that a caller who
    // knows the type saves a call.
    void Evaluate() override {
        if (Repeated_.Run(Value)) [[likely]] {
            if (!ErrorText.empty())
                ErrorText.clear();
            return;
        }
        EvaluateOnce();
    }

    // Evaluations at count points of the variable whose value block is slot, as Evaluate
    // after writing each point there would give them: values[i] for points[i], as far as the
    // flattened form of a tree evaluated before can give them. The answer is the number of
    // points done (0 without that form); the function is left as after the last of them.
    std::size_t EvaluateAt(std::byte* slot, const Extended* points, Extended* values,
                           std::size_t count);
    // The flattened form of a tree evaluated before, copied for the thread pool's threads
    // (ExtendedProgram::ThreadCopies over the variable whose value block is slot); none
    // without a form that can run there. After their evaluations, TakeValue with the value at
    // the last point, written into slot, leaves the function as EvaluateAt would.
    std::optional<ExtendedProgram::ThreadCopies> ThreadCopies(const std::byte* slot) const {
        return Repeated_.ThreadCopies(slot);
    }
    void TakeValue(Extended value) {
        Value = value;
        if (!ErrorText.empty())
            ErrorText.clear();
    }

    // The flattened form's run at every one of count points (ExtendedProgram::RunEach, on the
    // thread pool when concurrently): runs[i] tells whether values[i] is the value, the
    // evaluation there fails, or only Evaluate can tell. False, with nothing run, without that
    // form. The function's value and text are left alone.
    bool EvaluateEach(std::byte* slot, const Extended* points, Extended* values,
                      ExtendedProgram::PointRun* runs, std::size_t count, bool concurrently) {
        return Repeated_.RunEach(slot, points, values, runs, count, concurrently);
    }

    virtual void AttachFunctionList();

    // Destroys the current creator unless it is Shared, then stores creator (null allowed).
    // The function owns the new creator unless its Shared flag is set.
    void SetCreator(TKaFunctionCreator* creator);
    TKaFunctionCreator* Creator() const { return Creator_; }
    // Destroys the current tree, then stores root (null allowed). A tree changed in place
    // must be handed over again: evaluation keeps a flattened form of it.
    void SetTree(NodePtr root);
    TKaOperatorNode* Tree() const { return Tree_.get(); }
    // Takes the tree out; the function is left without one.
    NodePtr TakeTree();

    // Makes sure the store holds a variable of that name (dtExtended, value 0 when new).
    void DeclareVariable(std::string_view name);

    TKaVarDepot& VarDepot() { return *VarDepot_; }
    bool SharedDepot() const { return SharedDepot_; }

    std::string ErrorText;
    const TKaAbstractFunctionList* FunctionList = nullptr;

  private:
    // Evaluate beyond a run of the built flattened form.
    void EvaluateOnce();
    // The tree's value and texts, node by node.
    void EvaluateTree();

    TKaVarDepot* VarDepot_;
    bool SharedDepot_ = false;
    TKaFunctionCreator* Creator_ = nullptr;
    NodePtr Tree_;
    TKaRepeatedEvaluation Repeated_;
};

} // namespace kalmor
