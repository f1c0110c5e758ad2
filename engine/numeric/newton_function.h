// Newton's method on the wrapped function, with a difference-quotient derivative.
#pragma once

#include "engine/numeric/iterated_function.h"
#include "engine/numeric/numeric_receipt.h"

namespace kalmor {

class TKaMathNewtonFunction : public TKaMathIteratedFunction {
  public:
    explicit TKaMathNewtonFunction(TKaMathFunction* other) : TKaMathIteratedFunction(other) {}

    // Iterates from the running variable's current value; the zero lands in Value. Failures
    // become the wrapped function's error text and leave Value as it was; only the missing
    // running variable raises.
    void Evaluate() override;

    Extended DiffStep = 1e-10L;
    // How the last Evaluate went.
    TKaNewtonReceipt Receipt;
};

} // namespace kalmor
