// The bits of a stored extended value: its significand and its sign with the exponent.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/platform/extended.h"

namespace kalmor {

// The x87 layout: the 64-bit significand with its explicit leading bit, then the sign bit
// above the 15-bit exponent (biased by 16383); the rest of the storage is padding.
struct ExtendedBits {
    std::uint64_t Significand;
    std::uint16_t SignExponent;
    bool operator==(const ExtendedBits&) const = default;
};

inline ExtendedBits BitsOf(const Extended& x) {
    ExtendedBits bits;
    std::memcpy(&bits.Significand, &x, sizeof bits.Significand);
    std::memcpy(&bits.SignExponent, reinterpret_cast<const unsigned char*>(&x) + 8,
                sizeof bits.SignExponent);
    return bits;
}

inline Extended FromBits(const ExtendedBits& bits) {
    Extended x = 0.0L;
    std::memcpy(&x, &bits.Significand, sizeof bits.Significand);
    std::memcpy(reinterpret_cast<unsigned char*>(&x) + 8, &bits.SignExponent,
                sizeof bits.SignExponent);
    return x;
}

} // namespace kalmor
