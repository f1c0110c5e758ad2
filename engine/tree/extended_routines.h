// The typed routines of dtExtended: arithmetic, power, negation and the functions by code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/platform/extended.h"

namespace kalmor {

// acc := acc ^ b. False when refused: 0 to a negative power, a negative base to a power that
// is not whole. Faults (overflow, logarithm) raise.
bool ExtendedPower(Extended& acc, Extended b);

// f(x) for the function that code names (x unchanged for codes without a function).
Extended ExtendedFunctionValue(std::uint16_t code, Extended x);

// floor(x + 0.5), without the rounding of the sum.
Extended RoundHalfUp(Extended x);
// The phase of x: the small whole number the quadrant arithmetic gives.
Extended Phase(Extended x);

// The routine-table entries (ten-byte values).
bool ExtendedAdd(std::byte* acc, const std::byte* operand);
bool ExtendedMul(std::byte* acc, const std::byte* operand);
bool ExtendedDiv(std::byte* acc, const std::byte* operand);
bool ExtendedPow(std::byte* acc, const std::byte* operand);
void ExtendedNegate(std::byte* value);
bool ExtendedFunction(std::uint16_t code, std::byte* value);

} // namespace kalmor
