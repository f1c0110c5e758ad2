// The engine's rounding: x + 0.5 truncated toward zero, -2147483648 outside 32 bits.
#pragma once

#include <cstdint>

#include "engine/platform/extended.h"

namespace kalmor {

// x is first rounded to binary64, then 0.5 is added in extended and the sum truncated toward
// zero. A truncated value outside the signed 32-bit range gives -2147483648, without error.
std::int32_t RoundPlusHalf(double x);

} // namespace kalmor
