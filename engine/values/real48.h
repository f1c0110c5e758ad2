// The six-byte real: exponent byte biased by 129, 39-bit fraction with implicit leading 1,
// sign in the top bit of byte 5.
#pragma once

#include <cstddef>

#include "engine/platform/extended.h"

namespace kalmor {

// Exact value of the six bytes at src; zero when the exponent byte is 0.
Extended Real48ToExtended(const std::byte* src);

// Stores x rounded to nearest in the 39-bit fraction, ties away from zero; a magnitude below
// the smallest six-byte value gives 0, one above the largest raises EOverflow.
void ExtendedToReal48(Extended x, std::byte* dest);

} // namespace kalmor
