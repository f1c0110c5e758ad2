// Tests of RoundPlusHalf and the conversions of every storage type to and from Extended.
#include "engine/values/type_conversion.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "engine/platform/math_error.h"
#include "engine/values/data_type.h"
#include "engine/values/round_plus_half.h"
#include "engine/values/single_variable.h"
#include "engine/values/variable_errors.h"

namespace kalmor {
namespace {

// Pins down how numbers are rounded, stored in each storage type and read back. RoundPlusHalf adds
// 0.5 and cuts toward zero, giving INT32_MIN when the result does not fit 32 bits. Storing to the
// integer types follows the same rule and then keeps the low bits or extends the sign. Floating
// types round to nearest and throw on overflow, while reading is exact. The last tests check that
// a variable keeps its value when a conversion throws.
TEST(RoundPlusHalf, Cases) {
    struct Case {
        const char* Note;
        Extended X;
        std::int32_t Expected;
    };
    // Negative whole numbers move up by one: -3 + 0.5 is -2.5, cut to -2. At the upper end
    // 2147483646.6 + 0.5 is 2147483647.1 and still fits, while 2147483647.5 + 0.5 is 2^31 and does
    // not. For the largest double below 0.5, a sum in double precision would round to 1 and give 1
    // instead of 0.
    const Case cases[] = {
        {"half rounds up", 2.5L, 3},
        {"below half rounds down", 2.4L, 2},
        {"negative half goes toward zero", -2.5L, -2},
        {"-2.7 + 0.5 truncates to -2", -2.7L, -2},
        {"-3 gives -2", -3.0L, -2},
        {"-0.4 gives 0", -0.4L, 0},
        {"largest double below 0.5: the sum is exact in extended", 0.49999999999999994L, 0},
        {"extended argument is first rounded to binary64", 2.5L - 0x1p-60L, 3},
        {"largest 32-bit value", 2147483646.6L, 2147483647},
        {"one past it wraps to the minimum", 2147483647.5L, INT32_MIN},
        {"1e10 is out of range", 1e10L, INT32_MIN},
        {"smallest 32-bit value from below", -2147483648.4L, -2147483647},
        {"far below", -1e10L, INT32_MIN},
        {"NaN is out of range", std::numeric_limits<Extended>::quiet_NaN(), INT32_MIN},
        {"infinity is out of range", std::numeric_limits<Extended>::infinity(), INT32_MIN},
        {"beyond binary64", 1e4000L, INT32_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Note);
        // The cast does the first rounding: 2.5 - 2^-60 becomes 2.5 and so gives 3, and 1e4000
        // becomes infinity.
        EXPECT_EQ(RoundPlusHalf(static_cast<double>(c.X)), c.Expected);
    }
}

// Stores x as the type and reads it back through both directions of the conversion.
Extended StoreAndRead(std::uint8_t type, Extended x) {
    // Sixteen bytes have room for the largest type, and the zero filling keeps leftovers out of
    // the result.
    std::byte block[16] = {};
    StoreExtended(block, type, x);
    return ValueAsExtended(block, type);
}

TEST(TypeConversion, StoreAndReadBack) {
    struct Case {
        const char* Note;
        std::uint8_t Type;
        Extended X;
        Extended Expected;
    };
    // Integer rows show two steps. For a word, -3 rounds to -2 and is stored as 65536 - 2 = 65534;
    // 70000 rounds to itself and keeps 70000 - 65536 = 4464. The 64-bit dtComp goes through the
    // same 32-bit rounding, so 1e10 turns into -2147483648. For dtReal48, 2^41 / 3 is
    // 733007751850.67, hence the last bit rounds up to 733007751851.
    const Case cases[] = {
        {"integer: half up", dtInteger, 2.5L, 3},
        {"integer: negative half toward zero", dtInteger, -2.5L, -2},
        {"integer: low 16 bits, signed", dtInteger, 40000, 40000 - 65536},
        {"word wraps", dtWord, 70000, 4464},
        {"word of -3", dtWord, -3, 65534},
        {"longint minimum from a half below it", dtLongInt, -2147483648.5L, -2147483648.0L},
        {"longint minimum itself truncates to one above", dtLongInt, -2147483648.0L,
         -2147483647.0L},
        {"longint out of range", dtLongInt, 3e9L, -2147483648.0L},
        {"comp out of range", dtComp, 1e10L, -2147483648.0L},
        {"comp sign-extended", dtComp, -2.6L, -2},
        {"comp: -1 + 0.5 truncates to 0", dtComp, -1, 0},
        {"int64 sign-extended", dtInt64, -7.6L, -7},
        {"single rounds to nearest", dtSingle, 0.1L, static_cast<Extended>(0.1f)},
        {"single keeps a tiny subnormal", dtSingle, 1e-45L, static_cast<Extended>(1e-45f)},
        {"single: just below the overflow threshold", dtSingle, 0x1.fffffefffffffffep127L,
         static_cast<Extended>(std::numeric_limits<float>::max())},
        {"double rounds to nearest", dtDouble, 0.1L, static_cast<Extended>(0.1)},
        {"double: ties to even", dtDouble, 1.0L + 0x1p-53L, 1.0L},
        {"six-byte real of 1/3 rounds up in the last bit", dtReal48, 1.0L / 3,
         733007751851.0L / 0x1p41L},
        {"extended unchanged", dtExtended, 1.0L / 3, 1.0L / 3},
        {"extended keeps a subnormal", dtExtended, 0x1p-16445L, 0x1p-16445L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Note);
        EXPECT_EQ(StoreAndRead(c.Type, c.X), c.Expected);
    }
}

TEST(TypeConversion, OverflowOfFloatingTypes) {
    struct Case {
        const char* Note;
        std::uint8_t Type;
        Extended X;
    };
    // The threshold lies halfway between the largest finite value and the next power of two. That
    // largest value has an odd last bit, so a tie to even goes upward to infinity and counts as
    // overflow. An infinite source is refused in the same way.
    const Case cases[] = {
        {"single: the tie at the threshold rounds to infinity", dtSingle, 0x1.ffffffp127L},
        {"single far beyond", dtSingle, -1e39L},
        {"double: the tie at the threshold", dtDouble, 0x1.fffffffffffff8p1023L},
        {"double far beyond", dtDouble, 1e309L},
        {"six-byte real beyond", dtReal48, 1e39L},
        {"infinity as single", dtSingle, std::numeric_limits<Extended>::infinity()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Note);
        std::byte block[16] = {};
        EXPECT_THROW(StoreExtended(block, c.Type, c.X), EOverflow);
    }
}

TEST(TypeConversion, ReadsStoredBytesExactly) {
    // Values that a lossy path through double would change.
    const std::int64_t big = 9223372036854775807LL;
    // 2^63 - 1 needs 63 bits; through a double with 53 it would come back as 2^63. Reading covers
    // the full 64 bits although storing goes through 32.
    EXPECT_EQ(ValueAsExtended(reinterpret_cast<const std::byte*>(&big), dtComp),
              9223372036854775807.0L);
    EXPECT_EQ(ValueAsExtended(reinterpret_cast<const std::byte*>(&big), dtInt64),
              9223372036854775807.0L);
    const std::uint16_t word = 65535;
    // The same bits taken as signed would read -1, so this fixes the word as unsigned.
    EXPECT_EQ(ValueAsExtended(reinterpret_cast<const std::byte*>(&word), dtWord), 65535.0L);
    const std::int16_t integer = -32768;
    EXPECT_EQ(ValueAsExtended(reinterpret_cast<const std::byte*>(&integer), dtInteger), -32768.0L);
}

TEST(TypeConversion, TypesWithoutConversion) {
    // dtByte and dtShortInt are real storage types that constants can use, but they have no
    // conversion in either direction.
    for (const std::uint8_t type :
         {std::uint8_t{dtByte}, std::uint8_t{dtShortInt}, std::uint8_t{11}, std::uint8_t{255}}) {
        SCOPED_TRACE(int(type));
        std::byte block[16] = {};
        EXPECT_THROW(ValueAsExtended(block, type), EWrongDataType);
        // Written out instead of EXPECT_THROW because the text of the exception is checked as
        // well, letter for letter.
        try {
            StoreExtended(block, type, 1.0L);
            ADD_FAILURE() << "no exception";
        } catch (const EWrongDataType& e) {
            EXPECT_STREQ(e.what(), "Unbekannter Datentyp!");
        }
    }
}

TEST(SingleVariable, FailedSetLeavesTheValue) {
    const float start = 1.5f;
    TKaSingleVariable v("s", &start, dtSingle);
    // 1e39 is beyond the single range, so the conversion must fail before the stored 1.5 is
    // touched.
    EXPECT_THROW(v.SetAsExtended(1e39L), EOverflow);
    EXPECT_EQ(v.AsExtended(), 1.5L);
    const std::uint8_t byte = 7;
    TKaSingleVariable b("b", &byte, dtByte);
    EXPECT_THROW(b.SetAsExtended(2.0L), EWrongDataType);
    // Looks at the raw byte, as ValueAsExtended has no conversion for dtByte.
    EXPECT_EQ(std::to_integer<int>(b.Value()[0]), 7);
}

// Code 11 is refused by the constructor itself, whereas dtByte above could be created and failed
// only on conversion.
TEST(SingleVariable, CreateRefusesCodeWithoutSize) {
    const Extended x = 1.0L;
    EXPECT_THROW(TKaSingleVariable("x", &x, 11), EWrongDataType);
}

} // namespace
} // namespace kalmor
