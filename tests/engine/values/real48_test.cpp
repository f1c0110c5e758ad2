// Tests of the six-byte real in both directions.
#include "engine/values/real48.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <random>

#include <gtest/gtest.h>

#include "engine/platform/math_error.h"

namespace kalmor {
namespace {

using Bytes = std::array<std::uint8_t, 6>;

// Goes through std::byte storage because that is what the conversion fills, then returns integers
// that compare directly with the expected byte lists.
Bytes Encode(Extended x) {
    std::byte raw[6];
    ExtendedToReal48(x, raw);
    Bytes out;
    for (int i = 0; i < 6; ++i)
        out[i] = std::to_integer<std::uint8_t>(raw[i]);
    return out;
}

Extended Decode(const Bytes& b) {
    std::byte raw[6];
    for (int i = 0; i < 6; ++i)
        raw[i] = std::byte{b[i]};
    return Real48ToExtended(raw);
}

// Largest six-byte value: (2 - 2^-39) * 2^126.
constexpr Extended Largest = 0x1.fffffffffep126L;

TEST(Real48, Encoding) {
    struct Case {
        const char* Note;
        Extended X;
        Bytes Expected;
    };
    // The exponent byte is the binary exponent plus 129, so 1.0 gives 129 = 0x81 and 2^-128 gives
    // 1. The fraction has 39 bits, hence 1 + 2^-40 lies halfway between two neighbours. 2 - 2^-40
    // is such a tie too: it rounds up to 2.0, which clears the fraction and raises the exponent
    // byte to 0x82.
    const Case cases[] = {
        {"one", 1.0L, {0x81, 0, 0, 0, 0, 0}},
        {"minus one: sign in byte 5", -1.0L, {0x81, 0, 0, 0, 0, 0x80}},
        {"one half", 0.5L, {0x80, 0, 0, 0, 0, 0}},
        {"fraction bits, least significant in byte 1", 1.0L + 0x1p-39L, {0x81, 1, 0, 0, 0, 0}},
        {"top fraction bit", 1.5L, {0x81, 0, 0, 0, 0, 0x40}},
        {"zero", 0.0L, {0, 0, 0, 0, 0, 0}},
        {"negative zero is zero", -0.0L, {0, 0, 0, 0, 0, 0}},
        {"tie rounds away from zero", 1.0L + 0x1p-40L, {0x81, 1, 0, 0, 0, 0}},
        {"negative tie away from zero", -1.0L - 0x1p-40L, {0x81, 1, 0, 0, 0, 0x80}},
        {"just below a tie rounds down", 1.0L + 0x1p-40L - 0x1p-60L, {0x81, 0, 0, 0, 0, 0}},
        {"rounding carries into the exponent", 2.0L - 0x1p-40L, {0x82, 0, 0, 0, 0, 0}},
        {"smallest value", 0x1p-128L, {1, 0, 0, 0, 0, 0}},
        {"rounds up to the smallest value", 0x1.ffffffffffp-129L, {1, 0, 0, 0, 0, 0}},
        {"below the smallest value gives 0", 0x1p-129L, {0, 0, 0, 0, 0, 0}},
        {"far below gives 0", -1e-300L, {0, 0, 0, 0, 0, 0}},
        {"largest value", Largest, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"rounds down to the largest value",
         Largest + 0x1p85L,
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Note);
        EXPECT_EQ(Encode(c.X), c.Expected);
    }
}

TEST(Real48, Overflow) {
    // Neighbours just below Largest are 2^87 apart. Adding 2^86 is therefore a tie that rounds
    // away to 2^127, which would need exponent byte 256.
    const Extended cases[] = {Largest + 0x1p86L, -Largest - 0x1p86L, 1e39L,
                              std::numeric_limits<Extended>::infinity()};
    for (const Extended x : cases) {
        std::byte raw[6];
        EXPECT_THROW(ExtendedToReal48(x, raw), EOverflow);
    }
}

TEST(Real48, ZeroExponentByteIsZero) { EXPECT_EQ(Decode({0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), 0.0L); }

TEST(Real48, RandomValuesRoundTrip) {
    // Every six-byte value with a non-zero exponent byte decodes exactly and encodes back.
    std::mt19937_64 random(48);
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = random();
        Bytes b;
        for (int k = 0; k < 6; ++k)
            b[k] = static_cast<std::uint8_t>(bits >> (8 * k));
        // A zero exponent byte decodes to 0 whatever the rest holds, so it could not encode back.
        // The fraction below comes from bits 8 and up and is unaffected.
        if (b[0] == 0)
            b[0] = 1;
        const Extended x = Decode(b);
        // The shift binds tighter than the mask: this keeps the 39 fraction bits of bytes 1 to 5
        // and drops the sign, the top bit of byte 5.
        const Extended fraction = static_cast<Extended>(bits >> 8 & 0x7FFFFFFFFFULL);
        const Extended expected =
            std::ldexp(1.0L + fraction / 0x1p39L, b[0] - 129) * ((b[5] & 0x80) ? -1 : 1);
        ASSERT_EQ(x, expected);
        ASSERT_EQ(Encode(x), b);
    }
}

} // namespace
} // namespace kalmor
