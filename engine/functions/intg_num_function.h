// The numerical integral by Simpson's rule over equal subintervals.
#pragma once

#include <string>

#include "engine/functions/use_other_function.h"

namespace kalmor {

class TKaMathIntgNumFunction : public TKaMathUseOtherFunction {
  public:
    explicit TKaMathIntgNumFunction(TKaMathFunction* other) : TKaMathUseOtherFunction(other) {}

    // The integral of the wrapped function by VarName from LowerBound to UpperBound, in
    // Value: one Simpson piece per whole subinterval of width IntervalWidth, then one for
    // the rest. Failures become the wrapped function's error text and leave Value 0.
    void Evaluate() override;

    // A width of 0 or less raises EKaIllegalIntIntervall and keeps the width.
    void SetIntervalWidth(Extended width);
    Extended IntervalWidth() const { return IntervalWidth_; }

    Extended LowerBound = 0.0L;
    Extended UpperBound = 0.0L;
    std::string VarName;

  private:
    // Simpson's rule on [a, b]; fb receives the value at b. With knownFa the value at a is
    // taken from there instead of computed again (ValuesRepeat).
    Extended Piece(int index, Extended a, Extended b, TKaProgressMeter& meter,
                   const Extended* knownFa, Extended& fb);

    Extended IntervalWidth_ = 0.1L;
};

} // namespace kalmor
