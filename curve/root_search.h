// Roots of one real function over sampled points: sign changes and near-touches, refined by
// the bracketed root finder, with their multiplicity told apart by the derivative; and the
// steps of the sampled values, candidates for jumps and poles.
#pragma once

#include <optional>
#include <vector>

#include "curve/root_finder.h"
#include "engine/platform/extended.h"

namespace kalmor {

class CurveOrder;

// One point of a sampled function: its value, or nothing where it is undefined.
struct CurveSample {
    Extended X = 0.0L;
    std::optional<Extended> Y;
};

// count + 1 evenly spaced points from from to to, both included.
std::vector<CurveSample> SampleCurve(CurveOrder& g, Extended from, Extended to, int count);

struct RootSearch {
    std::vector<CurveRoot> Roots; // ascending, none twice
    // Points where g changes sign without passing through zero (a pole or a jump).
    std::vector<Extended> Breaks;
};

// The roots of g between the first and last sample. dg is g's derivative (for Newton, the
// touches and the multiplicity), d2g dg's derivative (for Newton on dg); either may be null.
RootSearch FindRoots(CurveOrder& g, CurveOrder* dg, CurveOrder* d2g,
                     const std::vector<CurveSample>& samples);

// Points where the sampled g steps much more than on both neighbouring intervals, each
// narrowed by bisection to the place of the step: candidates for jumps and poles.
std::vector<Extended> FindSteps(CurveOrder& g, const std::vector<CurveSample>& samples);

} // namespace kalmor
