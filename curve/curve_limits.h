// Limits of a function of one variable: from one side of a point, by values approaching it,
// and towards minus or plus infinity, by values at doubling distances.
#pragma once

#include "engine/platform/extended.h"

namespace kalmor {

class CurveOrder;

enum class TrendKind {
    Limit,
    GrowsUp,
    GrowsDown,
    Oscillates,
    OscillatesUnbounded,
    Undefined,
    Unknown
};

// Where the values go as x moves away (to the edge of the interval or to infinity).
struct CurveTrend {
    TrendKind Kind = TrendKind::Unknown;
    Extended Limit = 0.0L;  // Limit
    Extended LastX = 0.0L;  // the farthest point evaluated
    bool Asymptote = false; // GrowsUp/GrowsDown along the line Slope * x + Offset
    Extended Slope = 0.0L;
    Extended Offset = 0.0L;
};

// The limit of g from one side of c (side -1 or +1), approached from spacing away.
CurveTrend OneSidedLimit(CurveOrder& g, Extended c, int side, Extended spacing);

// Where g goes towards -inf (side -1) or +inf (side +1).
CurveTrend TowardsInfinity(CurveOrder& g, int side);

} // namespace kalmor
