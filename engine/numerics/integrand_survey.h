// A survey of an integrand for what spoils a quadrature rule: jumps, poles, kinks and
// singular behaviour at an end of the interval, each with its place.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/platform/extended.h"

namespace kalmor {

enum class TKaFeature : std::uint8_t {
    Jump,            // the values on both sides tend to different finite limits
    Pole,            // the values grow without bound inside the interval
    Kink,            // continuous, but the slope jumps (or turns infinite, as in a cusp)
    EdgeSingularity, // a derivative (or the value) is unbounded at an end
    EdgeOscillation, // swings without end towards an end, as sin(1/x) at 0 (not from a survey)
};

struct TKaFeaturePlace {
    TKaFeature Kind;
    Extended Where;
};

// The integrand's value at a point, or nothing where it is undefined there.
using TKaSampler = std::function<std::optional<Extended>(Extended)>;

struct TKaSurvey {
    std::vector<TKaFeaturePlace> Features; // sorted by place, at most MaxFeatures
    // The evaluation noise of f: the standard deviation of its rounding, from the sixth
    // differences of the grid's values (robustly, by their median).
    Extended Noise = 0.0L;
    bool HasNoise = false;
    // Simpson's rule over the grid (Cells pieces), and twice the Richardson difference to
    // the rule with half as many: a check of coarser rules. Only where the grid has values.
    bool HasGridIntegral = false;
    Extended GridIntegral = 0.0L;
    Extended GridError = 0.0L;
    Extended GridL1 = 0.0L; // the same rule over |f|
};

// Looks at f on [a, b] (a < b): a grid of 2·Cells + 1 points, then a zoom into each place
// where the second differences stand out. The order at which the second difference falls
// while zooming tells what is there (0 a jump, 1 a kink, 2 smooth, below 0 a pole). A few
// hundred evaluations.
TKaSurvey SurveyIntegrand(const TKaSampler& f, Extended a, Extended b);

// The evaluation noise of f near x0 (its rounding's standard deviation) from the sixth
// differences of nine values delta apart, small enough that the smooth part of the
// differences is far below any rounding; nothing where a value is missing.
std::optional<Extended> ClusterNoise(const TKaSampler& f, Extended x0, Extended delta);

inline constexpr int SurveyCells = 128;
inline constexpr std::size_t MaxFeatures = 16;

} // namespace kalmor
