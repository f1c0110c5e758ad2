// The six-byte real: exponent byte biased by 129, 39-bit fraction with implicit leading 1,
// sign in the top bit of byte 5.
#include "engine/values/real48.h"

#include <cmath>
#include <cstdint>

#include "engine/platform/math_error.h"

namespace kalmor {

namespace {
constexpr int Bias = 129;
constexpr int FractionBits = 39;
constexpr std::uint64_t FractionMask = (std::uint64_t{1} << FractionBits) - 1;
} // namespace

Extended Real48ToExtended(const std::byte* src) {
    const auto exponent = std::to_integer<int>(src[0]);
    if (exponent == 0)
        return 0.0L;
    std::uint64_t bits = 0;
    for (int i = 5; i >= 1; --i)
        bits = (bits << 8) | std::to_integer<std::uint64_t>(src[i]);
    const bool negative = (bits >> FractionBits) & 1;
    const std::uint64_t significand = (bits & FractionMask) | (std::uint64_t{1} << FractionBits);
    const Extended magnitude =
        std::ldexp(static_cast<Extended>(significand), exponent - Bias - FractionBits);
    return negative ? -magnitude : magnitude;
}

void ExtendedToReal48(Extended x, std::byte* dest) {
    if (std::isnan(x))
        throw EInvalidOp();
    if (std::isinf(x))
        throw EOverflow();
    for (int i = 0; i < 6; ++i)
        dest[i] = std::byte{0};
    if (x == 0.0L)
        return;
    int e = 0;
    const Extended f = std::frexp(std::fabs(x), &e); // |x| = f * 2^e, f in [0.5, 1)
    // 40 significant bits; std::round takes ties away from zero, and the product is exact.
    auto significand = static_cast<std::uint64_t>(std::round(std::ldexp(f, FractionBits + 1)));
    if (significand >> (FractionBits + 1)) {
        significand >>= 1;
        ++e;
    }
    const int exponent = e - 1 + Bias;
    if (exponent < 1)
        return; // below the smallest six-byte value
    if (exponent > 255)
        throw EOverflow();
    std::uint64_t bits = significand & FractionMask;
    if (std::signbit(x))
        bits |= std::uint64_t{1} << FractionBits;
    dest[0] = static_cast<std::byte>(exponent);
    for (int i = 1; i <= 5; ++i) {
        dest[i] = static_cast<std::byte>(bits & 0xFF);
        bits >>= 8;
    }
}

} // namespace kalmor
