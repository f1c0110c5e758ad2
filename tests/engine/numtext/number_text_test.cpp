// Tests of the canonical number text of every storage type, and of TrimStr.
#include "engine/numtext/number_text.h"

#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/values/data_type.h"
#include "engine/values/real48.h"

namespace kalmor {
namespace {

// Every row is read twice, directly and through the storage type code, and both ways have to
// agree.
TEST(ValueToStr, ExtendedValues) {
    struct Case {
        const char* Note;
        Extended X;
        const char* Text;
    };
    // The rows sit on both sides of each switch: decimal exponents -3 and 14 are still plain, -4
    // and 15 are not. The exponent is judged after rounding, so 999999999999999.9 becomes 1E+15
    // although its own exponent is 14.
    const Case cases[] = {
        {"zero", 0.0L, "0"},
        {"negative zero", -0.0L, "0"},
        {"one", 1.0L, "1"},
        {"negative integer", -5.0L, "-5"},
        {"0.1 rounds to 15 digits", 0.1L, "0.1"},
        {"1/3", 1.0L / 3, "0.333333333333333"},
        {"2/3 rounds up", 2.0L / 3, "0.666666666666667"},
        {"100/3", 100.0L / 3, "33.3333333333333"},
        {"-3 is the last plain exponent", 0.001L, "0.001"},
        {"negative with leading zeros", -0.00123L, "-0.00123"},
        {"-4 switches to exponent notation", 0.0001L, "1E-4"},
        {"short mantissa", 0.00015L, "1.5E-4"},
        {"negative exponent notation", -0.0001L, "-1E-4"},
        {"14 is the last plain exponent", 1e14L, "100000000000000"},
        {"15 switches to exponent notation", 1e15L, "1E+15"},
        {"rounding carries into the exponent", 999999999999999.9L, "1E+15"},
        {"rounded to 15 digits", 123456789012345678.0L, "1.23456789012346E+17"},
        {"trailing fraction zeros dropped", 123.456L, "123.456"},
        {"all 15 digits in plain notation", 1.23456789012345L, "1.23456789012345"},
        {"large exponent", 1.5e300L, "1.5E+300"},
        {"four-digit exponent", 1e4000L, "1E+4000"},
        {"largest extended", std::numeric_limits<Extended>::max(), "1.18973149535723E+4932"},
        {"smallest normal", std::numeric_limits<Extended>::min(), "3.36210314311209E-4932"},
        {"smallest subnormal", std::numeric_limits<Extended>::denorm_min(),
         "3.64519953188247E-4951"},
        // 1000000000000004995 has 19 digits: rounded to 18 first it would become ...500,
        // whose 16th digit would then raise the 15th, although it lies below the midpoint.
        {"below the midpoint, a tie at 18 digits", 1000000000000004995.0L, "1E+18"},
        {"tie at 18 digits stays on an even digit", 1000000000000004985.0L, "1E+18"},
        {"16th digit 5 raises", 1000000000000005.0L, "1.00000000000001E+15"},
        {"16th digit 4 does not", 1000000000000004.0L, "1E+15"},
        {"carry through nines", 0.0999999999999999999L, "0.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Note);
        EXPECT_EQ(ExtendedToStr(c.X), c.Text);
        EXPECT_EQ(ValueToStr(&c.X, dtExtended), c.Text);
    }
}

// Values whose 16th to 18th digits are 499 with at least half a unit of the 18th digit after
// them: rounded to 18 digits first they would become ...500 and raise the 15th digit.
TEST(ValueToStr, RoundsOnceBelowTheMidpoint) {
    struct Case {
        Extended X; // exact digits in the comment
        const char* Text;
    };
    // In the first row the digits after the fifteenth are 4999 and more. Rounded once, they lie
    // below one half and drop. Rounded to 18 digits first, they would turn into 500 and wrongly
    // raise the last digit from 5 to 6.
    const Case cases[] = {
        {1.2345678901234549999L, "1.23456789012345"},         // 1.23456789012345499994...
        {-1.2345678901234549999L, "-1.23456789012345"},       // the same below zero
        {1.2345678901234549999e-10L, "1.23456789012345E-10"}, // 1.23456789012345499989...E-10
        {1.2345678901234549999e20L, "1.23456789012345E+20"},  // 123456789012345499992000
        {0.0012345678901234549999L, "0.00123456789012345"},   // 1.23456789012345499985...E-3
        {9.9999999999999949999L, "9.99999999999999"},         // 9.99999999999999499965..., no carry
        {1000000000000005000.0L, "1.00000000000001E+18"},     // the midpoint itself raises
        {1234567890123454999.0L, "1.23456789012345E+18"},     // whole, 4999 after the 15th digit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ExtendedToStr(c.X), c.Text);
        EXPECT_EQ(ValueToStr(&c.X, dtExtended), c.Text);
    }
    // Nineteen digits, which both integer formats must also round only once. Extended holds this
    // number exactly because its significand has 64 bits.
    const std::int64_t whole = 1234567890123454999;
    EXPECT_EQ(ValueToStr(&whole, dtInt64), " 1.23456789012345E+0018");
    EXPECT_EQ(ValueToStr(&whole, dtComp), "1.23456789012345E+18");
}

TEST(ValueToStr, IntegerTypes) {
    struct Case {
        const char* Note;
        std::uint8_t Type;
        // Works because the host stores the low byte first, so the address of the 64-bit field is
        // also the address of a value of 1, 2 or 4 bytes.
        std::int64_t Stored; // the low bytes are the value
        const char* Text;
    };
    // The signed rows set just the top bit of their width: 0x80 read as one signed byte is -128,
    // while a wider read would give 128. dtInt64 and dtComp hold the same 64 bits but differ in
    // their text: 12 is padded to a fixed width in the first and plain in the second. In the last
    // row a sixteenth digit of 5 carries through all the nines.
    const Case cases[] = {
        {"byte is unsigned", dtByte, 255, "255"},
        {"shortint is signed", dtShortInt, 0x80, "-128"},
        {"word is unsigned", dtWord, 0xFFFF, "65535"},
        {"integer is signed", dtInteger, 0x8000, "-32768"},
        {"longint minimum in full", dtLongInt, 0x80000000, "-2147483648"},
        {"longint maximum", dtLongInt, 2147483647, "2147483647"},
        {"zero", dtLongInt, 0, "0"},
        {"int64 keeps the scientific text", dtInt64, 12, " 1.20000000000000E+0001"},
        {"int64 negative", dtInt64, -12, "-1.20000000000000E+0001"},
        {"int64 zero", dtInt64, 0, " 0.00000000000000E+0000"},
        {"comp is cleaned", dtComp, 12, "12"},
        {"comp minimum", dtComp, std::numeric_limits<std::int64_t>::min(), "-9.22337203685478E+18"},
        {"comp 15 digits plain", dtComp, 999999999999999, "999999999999999"},
        {"comp 16 digits round", dtComp, 9999999999999995, "1E+16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Note);
        EXPECT_EQ(ValueToStr(&c.Stored, c.Type), c.Text);
    }
}

TEST(ValueToStr, FloatingTypesWidenExactly) {
    // The text shows the stored value, not the decimal once written: 0.1f is 0.10000000149011612,
    // which differs within 15 digits. The double nearest to 0.1 differs only after its sixteenth
    // digit and so reads 0.1.
    const float single = 0.1f;
    EXPECT_EQ(ValueToStr(&single, dtSingle), "0.100000001490116");
    const double dbl = 0.1;
    EXPECT_EQ(ValueToStr(&dbl, dtDouble), "0.1");
    // The smallest subnormal double is an ordinary normal number in Extended, so it keeps all its
    // digits.
    const double tiny = std::numeric_limits<double>::denorm_min();
    EXPECT_EQ(ValueToStr(&tiny, dtDouble), "4.94065645841247E-324");
    std::byte real[6];
    ExtendedToReal48(1.0L / 3, real);
    // 40 significant bits: 733007751851 * 2^-41 = 0.333333333333484915...
    EXPECT_EQ(ValueToStr(real, dtReal48), "0.333333333333485");
    // 0.375 is 3/8 and exact in binary, so this row tests the sign without any rounding.
    ExtendedToReal48(-0.375L, real);
    EXPECT_EQ(ValueToStr(real, dtReal48), "-0.375");
}

// Ten stored bytes from the significand and the sign-and-exponent word.
struct RawExtended {
    std::uint64_t Significand;
    std::uint16_t SignExponent;
};

TEST(ValueToStr, SpecialExtendedEncodings) {
    struct Case {
        const char* Note;
        RawExtended Raw;
        const char* Text;
    };
    // The top bit of the significand is the explicit integer bit. With exponent 0x7FFF, infinity
    // needs that bit set and the rest clear; without it the pattern is no number. Exponent 0x3FFF
    // belongs to values from 1 to 2, so a clear integer bit is invalid there too. With exponent 0
    // a set integer bit is still read as 2^-16382, the smallest normal value.
    const Case cases[] = {
        {"infinity", {0x8000000000000000ULL, 0x7FFF}, "INF"},
        {"negative infinity", {0x8000000000000000ULL, 0xFFFF}, "-INF"},
        {"quiet NaN", {0xC000000000000000ULL, 0x7FFF}, "NAN"},
        {"NaN has no sign", {0xC000000000000001ULL, 0xFFFF}, "NAN"},
        {"pseudo-infinity", {0, 0x7FFF}, "NAN"},
        {"unnormal: integer bit clear", {0x4000000000000000ULL, 0x3FFF}, "NAN"},
        {"pseudo-subnormal has the value of exponent 1",
         {0x8000000000000000ULL, 0},
         "3.36210314311209E-4932"},
        {"negative zero encoding", {0, 0x8000}, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Note);
        unsigned char bytes[10];
        // The bytes are laid down directly, significand first, because arithmetic on Extended
        // values does not produce the invalid encodings.
        std::memcpy(bytes, &c.Raw.Significand, 8);
        std::memcpy(bytes + 8, &c.Raw.SignExponent, 2);
        EXPECT_EQ(ValueToStr(bytes, dtExtended), c.Text);
    }
    // The narrower types must reach the same special texts after widening.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(ValueToStr(&nan, dtDouble), "NAN");
    const float inf = -std::numeric_limits<float>::infinity();
    EXPECT_EQ(ValueToStr(&inf, dtSingle), "-INF");
}

TEST(ValueToStr, CodeWithoutTypeGivesEmptyText) {
    const Extended x = 1.0L;
    // 11 is a type code that stands for no storage type; the answer is empty text and not an
    // error.
    EXPECT_EQ(ValueToStr(&x, 11), "");
}

TEST(TrimStr, Cases) {
    struct Case {
        const char* Note;
        std::string In;
        std::string Out;
    };
    // Codes up to 32 are stripped at both ends and kept in the middle, as in "a b"; 33, the
    // exclamation mark, is the first to stay. The UTF-8 row needs the bytes compared as unsigned,
    // since a signed char would make them negative and they would be cut off as blanks.
    const Case cases[] = {
        {"blanks both sides", "  a b  ", "a b"},
        {"only blanks and tabs", " \t \t", ""},
        {"control characters count", "\x01\n\rx\x1f", "x"},
        {"code 33 stays", "!x!", "!x!"},
        {"empty", "", ""},
        {"UTF-8 bytes are above 32", " ä ", "ä"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Note);
        EXPECT_EQ(TrimStr(c.In), c.Out);
    }
}

} // namespace
} // namespace kalmor
