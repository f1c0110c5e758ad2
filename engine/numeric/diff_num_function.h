// The numerical derivative of any order by nested difference quotients.
#pragma once

#include <cstdint>
#include <string>

#include "engine/numeric/numeric_receipt.h"
#include "engine/numeric/use_other_function.h"

namespace kalmor {

class TKaMathDiffNumFunction : public TKaMathUseOtherFunction {
  public:
    explicit TKaMathDiffNumFunction(TKaMathFunction* other) : TKaMathUseOtherFunction(other) {}

    // The derivative of order Level by VarName at that variable's current value, in Value.
    // The plain recursion asks 2^n times; when the wrapped values repeat, each level's
    // quotient is kept per point (its exact bits), which gives the same bits with a few times
    // n² evaluations. Failures become the wrapped function's error text and leave Value as it
    // was.
    void Evaluate() override;
    // The evaluations of the wrapped function in the last Evaluate.
    std::uint64_t Evaluations() const { return Evaluations_; }

    // An order below 1 or above MaxDiffNumLevel raises EKaIllegalDiffNumLevel and keeps Level.
    void SetLevel(std::int32_t level);
    std::int32_t Level() const { return Level_; }

    Extended DiffStep = 1e-10L;
    std::string VarName;
    // False takes the plain recursion even where quotients could be kept.
    bool KeepQuotients = true;
    // How the last Evaluate went; an estimate only where values repeat.
    TKaDiffNumReceipt Receipt;

  private:
    struct TQuotientMemo;

    Extended Quotient(int index, const Extended& x, std::int32_t level, TKaProgressMeter& meter,
                      TQuotientMemo* memo);

    std::int32_t Level_ = 1;
    void EstimateError(int index, const Extended& start);

    std::uint64_t Evaluations_ = 0;
    Extended MaxAbsValue_ = 0.0L;
};

} // namespace kalmor
