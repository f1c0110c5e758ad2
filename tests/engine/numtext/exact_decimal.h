// Exact decimal expansion of binary values for the number text tests, by big integers.
#pragma once

#include <cstdint>
#include <string>

namespace kalmor::test {

// The digits of n * 2^k exactly, without leading zeros, and the power of ten of the last
// digit. n = 0 gives "0".
struct Decimal {
    std::string Digits;
    int LastExponent = 0;
};
Decimal ExactDecimal(unsigned __int128 n, int k);

// The text of a value with the given sign and exact decimal by an independent reading of
// the display rules: the exact digits rounded once to 15, a 16th digit of 5 or more raising
// the last, plain notation for decimal exponents -3 to 14, else the shortest
// mantissa with a signed exponent.
std::string ExpectedText(bool negative, const Decimal& exact);

// The scientific 23-character text of the same rounding, as kept for 64-bit integers.
std::string ExpectedScientific(bool negative, const Decimal& exact);

} // namespace kalmor::test
