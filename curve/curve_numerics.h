// The curve engine's small numerics: signs, the spacing of representable numbers, rounding to
// significant digits and bisection of an interval down to neighbouring numbers.
#pragma once

#include <cfloat>
#include <cmath>

#include "engine/platform/extended.h"
#include "engine/platform/ulp.h"

namespace kalmor {

constexpr int Sign(Extended v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// max(1, |x|): the scale of relative tolerances.
inline Extended Scale(Extended x) { return std::max(1.0L, std::fabs(x)); }

// x rounded to digits significant digits: what a value found at points can claim.
Extended RoundSignificant(Extended x, int digits);

// Which end of a bracket a bisection point replaces, or Stop to end the bisection there.
enum class BisectSide { Low, High, Stop };

// Halves [lo, hi] at most steps times, side(m) telling which end the midpoint m replaces,
// until no representable number lies between the ends or the bracket is at most width wide.
template <typename Side>
void Bisect(Extended& lo, Extended& hi, int steps, Side side, Extended width = 0.0L) {
    for (int step = 0; step < steps && std::fabs(hi - lo) > width; ++step) {
        const Extended m = lo + (hi - lo) / 2;
        if (m == lo || m == hi)
            return;
        switch (side(m)) {
        case BisectSide::Low:
            lo = m;
            break;
        case BisectSide::High:
            hi = m;
            break;
        case BisectSide::Stop:
            return;
        }
    }
}

} // namespace kalmor
