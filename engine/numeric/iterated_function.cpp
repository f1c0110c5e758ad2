// The iterated function: a wrapper with a running variable and the limits of an iteration.
#include "engine/numeric/iterated_function.h"

#include "engine/numeric/numeric_errors.h"

namespace kalmor {

void TKaMathIteratedFunction::Evaluate() {
    if (RunningIndex < 0)
        throw EKaNoRunningVarIndex();
}

void TKaMathIteratedFunction::SetRunningVariable(std::string_view name, Extended start) {
    Other->SetVariable(name, start);
    RunningIndex = Other->VariableIndex(name);
}

} // namespace kalmor
