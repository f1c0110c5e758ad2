// The numerical derivative of any order by nested difference quotients.
#pragma once

#include <cstdint>
#include <string>

#include "engine/functions/use_other_function.h"

namespace kalmor {

class TKaMathDiffNumFunction : public TKaMathUseOtherFunction {
  public:
    explicit TKaMathDiffNumFunction(TKaMathFunction* other) : TKaMathUseOtherFunction(other) {}

    // The derivative of order Level by VarName at that variable's current value, in Value.
    // Order n costs 2^n evaluations. Failures become the wrapped function's error text and
    // leave Value as it was.
    void Evaluate() override;

    // An order below 1 or above MaxDiffNumLevel raises EKaIllegalDiffNumLevel and keeps Level.
    void SetLevel(std::int32_t level);
    std::int32_t Level() const { return Level_; }

    Extended DiffStep = 1e-10L;
    std::string VarName;

  private:
    Extended Quotient(int index, Extended x, std::int32_t level, TKaProgressMeter& meter);

    std::int32_t Level_ = 1;
};

} // namespace kalmor
