// The wrapper: a function object that forwards its variables to another one it wraps.
#include "engine/numeric/use_other_function.h"

#include <cassert>

#include "engine/functions/random_numbers.h"
#include "engine/functions/tree_function.h"
#include "engine/platform/exception.h"
#include "engine/tree/node_codes.h"
#include "engine/tree/operator_node.h"
#include "engine/values/block_extended.h"
#include "engine/values/data_type.h"
#include "engine/values/single_variable.h"
#include "engine/values/var_depot.h"

namespace kalmor {

namespace {

// The wrapped function reported an error text; the text itself is the message shown.
class EOtherFailed : public Exception {
  public:
    EOtherFailed() : Exception("") {}
};

// A variable the wrapped function lacks.
class ENoSuchVariable : public Exception {
  public:
    ENoSuchVariable() : Exception("") {}
};

} // namespace

TKaMathUseOtherFunction::TKaMathUseOtherFunction(TKaMathFunction* other) : Other(other) {
    assert(other != nullptr && "a wrapper needs a function to wrap");
}

TKaMathUseOtherFunction::~TKaMathUseOtherFunction() {
    if (!SharedOther)
        delete Other;
}

Extended TKaMathUseOtherFunction::GetVariable(std::string_view name) {
    return Other->GetVariable(name);
}

void TKaMathUseOtherFunction::SetVariable(std::string_view name, Extended value) {
    Other->SetVariable(name, value);
}

Extended TKaMathUseOtherFunction::VariableValue(int index) { return Other->VariableValue(index); }

void TKaMathUseOtherFunction::SetVariableValue(int index, Extended value) {
    Other->SetVariableValue(index, value);
}

std::string TKaMathUseOtherFunction::VariableName(int index) { return Other->VariableName(index); }

int TKaMathUseOtherFunction::VariableIndex(std::string_view name) {
    return Other->VariableIndex(name);
}

int TKaMathUseOtherFunction::VariableCount() { return Other->VariableCount(); }

std::string TKaMathUseOtherFunction::GetErrorText() { return Other->GetErrorText(); }

void TKaMathUseOtherFunction::SetErrorText(std::string_view text) { Other->SetErrorText(text); }

void TKaMathUseOtherFunction::RequireVariable(int index) {
    TreeOther_ = dynamic_cast<TKaMathTreeFunction*>(Other);
    DirectSlot_ = nullptr;
    if (index < 0 || index >= Other->VariableCount())
        throw ENoSuchVariable();
}

void TKaMathUseOtherFunction::BindDirect(int index) {
    if (TreeOther_ == nullptr || TreeOther_->Tree() == nullptr)
        return;
    TKaSingleVariable* variable = TreeOther_->VarDepot().VariableAt(index);
    if (variable->DataType() == dtExtended)
        DirectSlot_ = variable->Value();
}

bool TKaMathUseOtherFunction::ValuesRepeat() const {
    return DirectSlot_ != nullptr && TreeOther_->Tree() != nullptr &&
           !HasRandomNumbers(*TreeOther_->Tree());
}

Extended TKaMathUseOtherFunction::ValueAt(int index, const Extended& t, TKaProgressMeter& meter) {
    if (DirectSlot_ != nullptr) {
        WriteBlockExtended(DirectSlot_, t); // one store, which the evaluation's load takes over
        TreeOther_->Evaluate();
        if (!TreeOther_->ErrorText.empty())
            throw EOtherFailed();
    } else {
        Other->SetVariableValue(index, t);
        Other->Evaluate();
        if (!Other->GetErrorText().empty())
            throw EOtherFailed();
        // Once the tree function has built its tree, the rest goes the direct way.
        BindDirect(index);
    }
    meter.Step();
    return Other->Value;
}

std::optional<ExtendedProgram::ThreadCopies> TKaMathUseOtherFunction::ThreadCopies() const {
    if (!ValuesRepeat())
        return std::nullopt;
    return TreeOther_->ThreadCopies(DirectSlot_);
}

void TKaMathUseOtherFunction::LeaveAt(const Extended& t, Extended value) {
    WriteBlockExtended(DirectSlot_, t);
    TreeOther_->TakeValue(value);
}

void TKaMathUseOtherFunction::ValuesAt(int index, const Extended* points, Extended* values,
                                       std::size_t count, TKaProgressMeter& meter) {
    std::size_t done = 0;
    while (done < count) {
        // As many points as the tree's flattened form gives at once; a point it cannot give
        // goes the single way, which also raises the failure.
        const std::size_t run =
            DirectSlot_ != nullptr
                ? TreeOther_->EvaluateAt(DirectSlot_, points + done, values + done, count - done)
                : 0;
        done += run;
        meter.Steps(run);
        if (done < count) {
            values[done] = ValueAt(index, points[done], meter);
            ++done;
        }
    }
}

} // namespace kalmor
