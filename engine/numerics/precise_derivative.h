// The accurate numerical derivative: Ridders' extrapolation of central differences, or the
// symbolic derivative evaluated, whichever is more accurate.
#pragma once

#include <cstdint>
#include <string>

#include "engine/numeric/numeric_receipt.h"
#include "engine/numeric/use_other_function.h"

namespace kalmor {

class TKaMathTreeFunction;

class TKaMathDiffPreciseFunction : public TKaMathUseOtherFunction {
  public:
    explicit TKaMathDiffPreciseFunction(TKaMathFunction* other) : TKaMathUseOtherFunction(other) {}

    // The derivative of order Level by VarName at that variable's current value, in Value;
    // the variable is left as it was found. Failures become the wrapped function's error
    // text and leave Value as it was.
    void Evaluate() override;

    // An order below 1 or above MaxDiffNumLevel raises EKaIllegalDiffNumLevel.
    void SetLevel(std::int32_t level);
    std::int32_t Level() const { return Level_; }

    std::string VarName;
    // The derivative of order Level as a tree over its own variables, or null; it is
    // evaluated with VarName set to the point.
    TKaMathTreeFunction* Symbolic = nullptr;
    TKaPreciseDiffReceipt Receipt;

  private:
    std::int32_t Level_ = 1;
};

} // namespace kalmor
