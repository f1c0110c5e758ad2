// The typed routines of dtExtended: arithmetic, power, negation and the functions by code.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/platform/extended.h"
#include "engine/tree/node_codes.h"

namespace kalmor {

// Whole exponents up to this magnitude are multiplied out. The error of the products grows
// with the exponent (squaring doubles it); up to 16 it stays below 2^-61.
inline constexpr int MaxMultipliedExponent = 16;

// x - x is 0 for every finite x and NaN for the infinities: no constant to load.
inline bool IsFiniteValue(Extended x) { return x - x == 0.0L; }

// x truncated toward zero, for |x| <= MaxMultipliedExponent. Taken through double, as the
// direct x87 conversion switches the rounding mode and stalls the unit.
inline int TruncSmall(Extended x) { return static_cast<int>(static_cast<double>(x)); }

// base^n for 0 <= n <= MaxMultipliedExponent, squaring and multiplying from the top bit down
// (for n <= 3 exactly the repeated multiplication). May leave the range (inf or 0).
inline Extended MultipliedPower(Extended base, int n) {
    if (n == 0)
        return 1.0L;
    int bit = 1;
    while (bit * 2 <= n)
        bit *= 2;
    Extended p = base;
    for (bit /= 2; bit != 0; bit /= 2) {
        p *= p;
        if ((n & bit) != 0)
            p *= base;
    }
    return p;
}

// The power for every case the inline path leaves.
bool ExtendedPowerGeneral(Extended& acc, Extended b);

// acc := acc ^ b. False when refused: 0 to a negative power, a negative base to a power that
// is not whole. Faults (overflow, logarithm) raise. Whole non-negative exponents of a non-zero
// base cost only their multiplications.
inline bool ExtendedPower(Extended& acc, Extended b) {
    // Squares and cubes, the most frequent powers, without converting the exponent.
    if (b == 2.0L || b == 3.0L) {
        const Extended p = b == 2.0L ? acc * acc : acc * acc * acc;
        if (IsFiniteValue(p)) [[likely]] {
            acc = p;
            return true;
        }
        return ExtendedPowerGeneral(acc, b);
    }
    if (b >= 0.0L && b <= static_cast<Extended>(MaxMultipliedExponent) && acc != 0.0L) {
        const int n = TruncSmall(b);
        if (static_cast<Extended>(n) == b) {
            const Extended p = MultipliedPower(acc, n);
            if (IsFiniteValue(p)) [[likely]] {
                acc = p;
                return true;
            }
        }
    }
    return ExtendedPowerGeneral(acc, b);
}

// f(x) for the function of the function table that code names; a code without a row raises
// (see FunctionRow).
Extended ExtendedFunctionValue(std::uint16_t code, Extended x);
// The routine-table entries (ten-byte values).
bool ExtendedAdd(std::byte* acc, const std::byte* operand);
bool ExtendedMul(std::byte* acc, const std::byte* operand);
bool ExtendedDiv(std::byte* acc, const std::byte* operand);
bool ExtendedPow(std::byte* acc, const std::byte* operand);
void ExtendedNegate(std::byte* value);
bool ExtendedFunction(std::uint16_t code, std::byte* value);

} // namespace kalmor
