// The bracketed root finder: Newton (or the secant where no derivative is known) inside a
// bracket whose ends have opposite signs, bisecting where a step leaves it or stops shrinking.
#pragma once

#include <optional>

#include "engine/platform/extended.h"

namespace kalmor {

class CurveOrder;

// How a numerical result was found: evaluations of the function and |g(x)| at the result.
struct RootReceipt {
    int Iterations = 0;
    Extended Residual = 0.0L;
};

struct CurveRoot {
    Extended X = 0.0L;
    int Multiplicity = 1;
    bool Exact = false; // g evaluates to exactly 0 at X
    RootReceipt Receipt;
};

// The root of g in the bracket [a, b], where g(a) and g(b) have opposite signs; dg is g's
// derivative or null. Nothing when g does not pass through zero there, with the point where
// it jumps in breakAt (left alone when the steps ran out).
std::optional<CurveRoot> SolveBracket(CurveOrder& g, CurveOrder* dg, Extended a, Extended ga,
                                      Extended b, Extended gb, Extended* breakAt = nullptr);

// Whether the value gx of g at x is zero within the rounding noise of g around x.
bool NumericalZero(CurveOrder& g, Extended x, Extended gx);

// The root at x found after iterations evaluations, with its residual and exactness.
CurveRoot MakeRoot(CurveOrder& g, Extended x, int iterations);

} // namespace kalmor
