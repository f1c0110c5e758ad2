// The curve engine's small numerics.
#include "curve/curve_numerics.h"

#include <cstdio>
#include <cstdlib>

namespace kalmor {

Extended RoundSignificant(Extended x, int digits) {
    if (x == 0.0L || !std::isfinite(x))
        return x;
    char text[64];
    std::snprintf(text, sizeof text, "%.*Le", digits - 1, x);
    return std::strtold(text, nullptr);
}

} // namespace kalmor
