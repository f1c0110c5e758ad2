// The iterated function: a wrapper with a running variable and the limits of an iteration.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/numeric/use_other_function.h"

namespace kalmor {

class TKaMathIteratedFunction : public TKaMathUseOtherFunction {
  public:
    explicit TKaMathIteratedFunction(TKaMathFunction* other) : TKaMathUseOtherFunction(other) {}

    // Raises EKaNoRunningVarIndex when no running variable is set; otherwise nothing.
    void Evaluate() override;

    // Sets the wrapped function's variable name to start (ENotExistingVariable when it has
    // none) and makes it the running variable.
    virtual void SetRunningVariable(std::string_view name, Extended start);

    int RunningIndex = -1;             // among the wrapped function's variables; -1: none
    std::int32_t MaxIterations = 1000; // 0 means 32767
    Extended Delta = 1e-20L;           // convergence threshold
};

} // namespace kalmor
