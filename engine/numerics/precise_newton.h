// The accurate root finder: Newton's method with the symbolic derivative, a relative
// stopping test and a bracketing fallback (TOMS 748) once a sign change is known.
#pragma once

#include "engine/numeric/iterated_function.h"
#include "engine/numeric/numeric_receipt.h"

namespace kalmor {

class TKaMathTreeFunction;

class TKaMathNewtonPreciseFunction : public TKaMathIteratedFunction {
  public:
    explicit TKaMathNewtonPreciseFunction(TKaMathFunction* other)
        : TKaMathIteratedFunction(other) {}

    // Iterates from the running variable's current value; the root lands in Value. Stops
    // when a step is within a few units in the last place of x or f is 0; where Newton
    // fails and two iterates had values of opposite sign, the bracket is solved instead.
    // Failures become the wrapped function's error text and leave Value as it was.
    void Evaluate() override;

    // The first derivative over its own variables, or null: then a central difference.
    TKaMathTreeFunction* Derivative = nullptr;
    TKaNewtonReceipt Receipt;
};

} // namespace kalmor
