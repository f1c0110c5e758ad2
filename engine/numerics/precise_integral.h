// The accurate numerical integral: adaptive Gauss–Kronrod and a double-exponential rule
// between the break points a survey of the integrand finds.
#pragma once

#include <string>

#include "engine/numeric/numeric_receipt.h"
#include "engine/numeric/use_other_function.h"

namespace kalmor {

class TKaMathIntgPreciseFunction : public TKaMathUseOtherFunction {
  public:
    explicit TKaMathIntgPreciseFunction(TKaMathFunction* other) : TKaMathUseOtherFunction(other) {}

    // The integral of the wrapped function by VarName from LowerBound to UpperBound, in
    // Value, with a bound of its error in the receipt (reversed bounds give the negative, equal
    // ones 0). Jumps, kinks and poles inside become break points; a piece with a singular end
    // goes to the double-exponential rule; mass deep beside an end, or beside 0 inside, is
    // integrated in the logarithm of the distance to it. Failures become the wrapped function's
    // error text and leave Value 0.
    void Evaluate() override;

    Extended LowerBound = 0.0L;
    Extended UpperBound = 0.0L;
    std::string VarName;
    TKaPreciseIntegralReceipt Receipt;
};

} // namespace kalmor
