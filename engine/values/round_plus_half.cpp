// The engine's rounding: x + 0.5 truncated toward zero, -2147483648 outside 32 bits.
#include "engine/values/round_plus_half.h"

#include <cmath>

namespace kalmor {

std::int32_t RoundPlusHalf(double x) {
    const Extended t = std::trunc(static_cast<Extended>(x) + 0.5L);
    // Written so that NaN also lands outside the range.
    if (!(t >= -2147483648.0L && t <= 2147483647.0L))
        return INT32_MIN;
    return static_cast<std::int32_t>(t);
}

} // namespace kalmor
