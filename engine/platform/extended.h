// The x87 80-bit extended type in which every result is computed.
#pragma once

#include <limits>

namespace kalmor {

using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64,
              "Extended must be the x87 80-bit type with a 64-bit significand (x86-64)");
static_assert(std::numeric_limits<Extended>::max_exponent == 16384,
              "Extended must have the 15-bit exponent of the x87 80-bit type");

// Bytes of one stored extended value (the x87 layout without padding).
inline constexpr int ExtendedBytes = 10;

} // namespace kalmor
