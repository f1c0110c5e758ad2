// The wrapper: a function object that forwards its variables to another one it wraps.
#include "engine/functions/use_other_function.h"

#include <cassert>

#include "engine/platform/exception.h"

namespace kalmor {

namespace {

// The wrapped function reported an error text; the text itself is the message shown.
class EOtherFailed : public Exception {
  public:
    // The message stays empty because the derivative's and integral's Evaluate keep the wrapped
    // function's text when it is not empty, and put in their own general message otherwise.
    EOtherFailed() : Exception("") {}
};

// A variable the wrapped function lacks.
class ENoSuchVariable : public Exception {
  public:
    ENoSuchVariable() : Exception("") {}
};

} // namespace

TKaMathUseOtherFunction::TKaMathUseOtherFunction(TKaMathFunction* other) : Other(other) {
    // The forwarding methods dereference Other untested, so null breaks the precondition; the
    // assert checks it only in builds without NDEBUG.
    assert(other != nullptr && "a wrapper needs a function to wrap");
}

TKaMathUseOtherFunction::~TKaMathUseOtherFunction() {
    // SharedOther is read only here, so a caller may set it at any time before destruction.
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
    // With two variables, indexes 0 and 1 pass, while -1 and 2 raise.
    if (index < 0 || index >= Other->VariableCount())
        throw ENoSuchVariable();
}

Extended TKaMathUseOtherFunction::ValueAt(int index, Extended t, TKaProgressMeter& meter) {
    // The variable keeps t afterwards, even when this raises; callers put back the earlier value
    // themselves.
    Other->SetVariableValue(index, t);
    Other->Evaluate();
    // Failure shows in the text, so it is tested before Value is read.
    if (!Other->GetErrorText().empty())
        throw EOtherFailed();
    meter.Step();
    return Other->Value;
}

} // namespace kalmor
