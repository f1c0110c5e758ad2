// Roots of one real function over sampled points: sign changes and near-touches, refined
// by Newton (or the secant where no derivative is known) inside a bracket, with their
// multiplicity told apart by the derivative.
#pragma once

#include <optional>
#include <vector>

#include "engine/platform/extended.h"

namespace kalmor {

class CurveFunction;

// One point of a sampled function: its value, or nothing where it is undefined.
struct CurveSample {
    Extended X = 0.0L;
    std::optional<Extended> Y;
};

// The internal sampler: count + 1 evenly spaced points from from to to, both included.
std::vector<CurveSample> SampleCurve(CurveFunction& g, Extended from, Extended to, int count);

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

struct RootSearch {
    std::vector<CurveRoot> Roots; // ascending, none twice
    // Points where g changes sign without passing through zero (a pole or a jump).
    std::vector<Extended> Breaks;
};

// The roots of g between the first and last sample. dg is g's derivative (for Newton, the
// touches and the multiplicity), d2g dg's derivative (for Newton on dg); either may be null.
RootSearch FindRoots(CurveFunction& g, CurveFunction* dg, CurveFunction* d2g,
                     const std::vector<CurveSample>& samples);

// Points where the sampled g steps much more than on both neighbouring intervals, each
// narrowed by bisection to the place of the step: candidates for jumps and poles.
std::vector<Extended> FindSteps(CurveFunction& g, const std::vector<CurveSample>& samples);

// The root of g in the bracket [a, b], where g(a) and g(b) have opposite signs; nothing
// when g does not pass through zero there, with the point where it jumps in breakAt (left
// alone when the steps ran out).
std::optional<CurveRoot> SolveBracket(CurveFunction& g, CurveFunction* dg, Extended a, Extended ga,
                                      Extended b, Extended gb, Extended* breakAt = nullptr);

// Whether the value gx of g at x is zero within the rounding noise of g around x.
bool NumericalZero(CurveFunction& g, Extended x, Extended gx);

// The distance to the next representable number above |x|.
Extended Ulp(Extended x);

} // namespace kalmor
