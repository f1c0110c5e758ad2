// The tree function: a function object backed by an operator-node tree and a variable store.
#include "engine/functions/tree_function.h"

#include <cstddef>
#include <memory>
#include <utility>

#include "engine/functions/function_creator.h"
#include "engine/platform/engine_messages.h"
#include "engine/tree/extended_bytes.h"
#include "engine/tree/function_list.h"
#include "engine/tree/node_errors.h"
#include "engine/values/data_type.h"
#include "engine/values/single_variable.h"
#include "engine/values/type_conversion.h"
#include "engine/values/var_depot.h"

namespace kalmor {

TKaMathTreeFunction::TKaMathTreeFunction() : VarDepot_(new TKaVarDepot) { AttachFunctionList(); }

TKaMathTreeFunction::~TKaMathTreeFunction() {
    Tree_.reset();
    if (Creator_ && !Creator_->Shared)
        delete Creator_;
    if (!SharedDepot_)
        delete VarDepot_;
}

void TKaMathTreeFunction::AttachFunctionList() { FunctionList = &kalmor::FunctionList(); }

void TKaMathTreeFunction::AssignTo(TKaMathFunction& destination) {
    auto* target = dynamic_cast<TKaMathTreeFunction*>(&destination);
    if (!target) {
        TKaMathFunction::AssignTo(destination);
        return;
    }
    if (target == this)
        return;
    // Everything that can fail is made first, so a failed copy leaves the destination as it
    // was (its tree still bound in its own store).
    std::unique_ptr<TKaVarDepot> ownDepot;
    if (!SharedDepot_)
        ownDepot = VarDepot_->Clone();
    TKaVarDepot* depot = SharedDepot_ ? VarDepot_ : ownDepot.get();
    std::unique_ptr<TKaFunctionCreator> creatorCopy;
    if (Creator_ && !Creator_->Shared)
        creatorCopy = Creator_->CreateCopy(target);
    NodePtr tree = Tree_ ? Tree_->Clone(depot) : nullptr;

    target->SetTree(nullptr);
    if (!target->SharedDepot_)
        delete target->VarDepot_;
    target->VarDepot_ = SharedDepot_ ? VarDepot_ : ownDepot.release();
    target->SharedDepot_ = SharedDepot_;
    target->ErrorText = ErrorText;
    if (!Creator_)
        target->SetCreator(nullptr);
    else if (Creator_->Shared)
        target->SetCreator(Creator_);
    else
        target->SetCreator(creatorCopy.release());
    target->SetTree(std::move(tree));
}

Extended TKaMathTreeFunction::GetVariable(std::string_view name) {
    return VarDepot_->GetValue(name);
}

void TKaMathTreeFunction::SetVariable(std::string_view name, Extended value) {
    const int index = VarDepot_->IndexOf(name);
    if (index < 0)
        throw ENotExistingVariable(name);
    VarDepot_->VariableAt(index)->SetAsExtended(value);
}

Extended TKaMathTreeFunction::VariableValue(int index) {
    return VarDepot_->VariableAt(index)->AsExtended();
}

void TKaMathTreeFunction::SetVariableValue(int index, Extended value) {
    VarDepot_->VariableAt(index)->SetAsExtended(value);
}

std::string TKaMathTreeFunction::VariableName(int index) {
    if (index < 0 || index >= VarDepot_->Count())
        return {};
    return VarDepot_->VariableAt(index)->Name();
}

int TKaMathTreeFunction::VariableIndex(std::string_view name) { return VarDepot_->IndexOf(name); }

int TKaMathTreeFunction::VariableCount() { return VarDepot_->Count(); }

std::size_t TKaMathTreeFunction::EvaluateAt(std::byte* slot, const Extended* points,
                                            Extended* values, std::size_t count) {
    const std::size_t done = Repeated_.RunAt(slot, points, values, count);
    if (done > 0)
        TakeValue(values[done - 1]);
    return done;
}

void TKaMathTreeFunction::EvaluateOnce() {
    if (Tree_ && Repeated_.BuildAndRun(*Tree_, Value)) {
        if (!ErrorText.empty())
            ErrorText.clear();
        return;
    }
    Value = 0.0L;
    if (!Tree_ && Creator_) {
        try {
            Creator_->Execute();
            ErrorText = Creator_->ErrorText;
        } catch (...) {
            // The same boundary as below; a creator that failed without a text of its own
            // must not leave the function looking evaluated.
            ErrorText =
                Creator_->ErrorText.empty() ? std::string(MsgInternalError) : Creator_->ErrorText;
            return;
        }
    }
    if (!Tree_)
        return;
    try {
        EvaluateTree();
    } catch (const EMissingNode&) {
        ErrorText = MsgSyntaxError;
    } catch (...) {
        // Evaluation is a boundary: no failure of a tree leaves the function object.
        ErrorText = MsgInternalError;
    }
}

void TKaMathTreeFunction::EvaluateTree() {
    // A failed run of the flattened form comes here too: node by node gives every text, and
    // the flattened form has no side effects that the repetition would double.
    alignas(16) std::byte result[16] = {};
    Tree_->Evaluate(result);
    Value = Tree_->DataType == dtExtended ? ReadExtended(result)
                                          : ValueAsExtended(result, Tree_->DataType);
    // Only dtExtended trees have a flattened form to go to.
    Repeated_.TreeEvaluated(Tree_->ErrorText.empty() && Tree_->ExtendedRoutine != nullptr);
    if (Tree_->ErrorText.empty())
        ErrorText.clear();
    else
        ErrorText = Tree_->ErrorText;
}

void TKaMathTreeFunction::SetCreator(TKaFunctionCreator* creator) {
    if (creator == Creator_)
        return;
    if (Creator_ && !Creator_->Shared)
        delete Creator_;
    Creator_ = creator;
}

void TKaMathTreeFunction::SetTree(NodePtr root) {
    Repeated_.Forget();
    Tree_.reset();
    Tree_ = std::move(root);
}

NodePtr TKaMathTreeFunction::TakeTree() {
    Repeated_.Forget();
    return std::move(Tree_);
}

void TKaMathTreeFunction::DeclareVariable(std::string_view name) {
    VarDepot_->AddVariable(name, dtExtended);
}

} // namespace kalmor
