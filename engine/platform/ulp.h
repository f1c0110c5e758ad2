// The spacing of representable extended numbers at a value.
#pragma once

#include <cfloat>
#include <cmath>

#include "engine/platform/extended.h"

namespace kalmor {

// The distance from |x| to the next representable number above it.
inline Extended Ulp(Extended x) {
    const Extended a = std::fabs(x);
    return std::nextafter(a, LDBL_MAX) - a;
}

} // namespace kalmor
