// Tests of reading number text: StrToValue, the formula numerals and the regional reading.
#include "engine/numtext/number_text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "engine/numtext/decimal_text.h"
#include "engine/values/data_type.h"
#include "engine/values/real48.h"
#include "tests/engine/numtext/exact_decimal.h"

namespace kalmor {
namespace {

// Checks how number text becomes a stored value, through three readers. StrToValue writes into the
// caller's memory by type code and is seen to store 0 for refused text, while ReadNumeral and
// TextToExtended return an optional whose empty state the tables show as Nothing. Fixed tables
// cover syntax, limits and ties. Random tests build exact decimal text with ExactText and compare
// the reading with the long double it came from, so a single wrong rounding fails.
constexpr Extended Nothing = -12345.0L; // marks "no value" in the tables

// The start value 99 is expected by no table row, so a row expecting 0 also proves that StrToValue
// really wrote the 0 and did not just return.
Extended ReadExtended(const std::string& text) {
    Extended x = 99.0L;
    StrToValue(text, &x, dtExtended);
    return x;
}

// Exact decimal text of m * 2^k, written with the exponent of the first digit; extra
// digits are appended after the last one.
std::string ExactText(unsigned __int128 m, int k, const std::string& extra = "") {
    // LastExponent belongs to the last digit, so the first digit's exponent is higher by the
    // number of digits after it. Digits "25" with LastExponent -1 give first = 0 and the text
    // "2.5E0"; with extra "0001" it becomes "2.50001E0", slightly above the exact value. A single
    // digit leaves a bare point, as in "5.E0", which the reader must accept.
    const test::Decimal d = test::ExactDecimal(m, k);
    const int first = d.LastExponent + static_cast<int>(d.Digits.size()) - 1;
    return d.Digits.substr(0, 1) + "." + d.Digits.substr(1) + extra + "E" + std::to_string(first);
}

// An expected 0 can mean a refused text, an overflow or a true zero; the Note of the row tells
// which.
TEST(StrToValue, FloatingTypes) {
    struct Case {
        const char* Note;
        const char* Text;
        Extended Value;
    };
    // The smallest subnormal is about 3.65e-4951, so half of it is about 1.82e-4951: 1.8e-4951
    // falls to 0 and 1.9e-4951 rises to the subnormal. Near 1 the spacing is 2^-63, which makes 1
    // + 2^-64 an exact tie; the last row adds one digit far behind it, and a reader that drops
    // late digits would miss it.
    const Case cases[] = {
        {"integer", "12", 12},
        {"leading blank skipped", " 12", 12},
        {"trailing blank is an error", "12 ", 0},
        {"comma is no decimal point", "1,5", 0},
        {"exponent", "1.5e3", 1500},
        {"capital exponent with sign", "-2.5E+2", -250},
        {"empty text", "", 0},
        {"blanks only", "   ", 0},
        {"written exponent beyond 4998", "1E5000", 0},
        {"exponent 4999 refused even for zero", "0E4999", 0},
        {"exponent 4998 accepted but too large", "1E4998", 0},
        {"tiny value becomes 0 without error", "1E-4998", 0},
        {"point without fraction digits", "5.", 5},
        {"point without integer digits", "-.5", -0.5L},
        {"lone point", ".", 0},
        {"sign only", "-", 0},
        {"exponent without digits", "1e", 0},
        {"exponent sign without digits", "1e+", 0},
        {"two points", "1.2.3", 0},
        {"hex is for integer types only", "$FF", 0},
        {"tab is not skipped", "\t1", 0},
        {"correctly rounded", "0.1", 0.1L},
        {"many digits", "3.14159265358979323846264338327950288",
         3.14159265358979323846264338327950288L},
        {"leading zeros of a big exponent", "1e0004000", 1e4000L},
        {"subnormal result", "4e-4951", std::numeric_limits<Extended>::denorm_min()},
        {"below half the smallest subnormal", "1.8e-4951", 0},
        {"above half the smallest subnormal", "1.9e-4951",
         std::numeric_limits<Extended>::denorm_min()},
        {"largest extended", "1.18973149535723176502e4932", std::numeric_limits<Extended>::max()},
        {"halfway 1 + 2^-64 ties to even",
         "1.0000000000000000000542101086242752217003726400434970855712890625", 1.0L},
        {"just above halfway rounds up",
         "1.00000000000000000005421010862427522170037264004349708557128906250001", 1.0L + 0x1p-63L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Note);
        EXPECT_EQ(ReadExtended(c.Text), c.Value);
    }
}

TEST(StrToValue, OtherStorageTypes) {
    struct Case {
        const char* Note;
        std::uint8_t Type;
        const char* Text;
        Extended Value; // as read back as Extended
    };
    // Integer types share a 32-bit range check before the low bits are stored: 70000 passes it and
    // leaves 70000 - 65536 = 4464 in a word, while 2147483648 fails it and gives 0. Comp and int64
    // take the 64-bit range instead, so 1e10 fits a comp and 1e19 does not.
    const Case cases[] = {
        {"hex for a longint", dtLongInt, "$FF", 255},
        {"lower-case hex with sign", dtLongInt, "-$ff", -255},
        {"leading blanks for integers", dtLongInt, "  -7", -7},
        {"longint maximum", dtLongInt, "2147483647", 2147483647},
        {"longint minimum", dtLongInt, "-2147483648", -2147483648.0L},
        {"beyond 32 bits", dtLongInt, "2147483648", 0},
        {"hex beyond 31 bits", dtLongInt, "$80000000", 0},
        {"fraction refused for integers", dtLongInt, "1.5", 0},
        {"dollar alone", dtLongInt, "$", 0},
        {"no hex digit", dtLongInt, "$G", 0},
        {"trailing blank", dtInteger, "5 ", 0},
        {"word stores the low 16 bits", dtWord, "70000", 4464},
        {"word of -1", dtWord, "-1", 65535},
        {"hex word", dtWord, "$FFFF", 65535},
        {"integer low bits are signed", dtInteger, "$8000", -32768},
        {"comp rounds ties to even down", dtComp, "2.5", 2},
        {"comp rounds ties to even up", dtComp, "3.5", 4},
        {"comp beyond 32 bits", dtComp, "1e10", 1e10L},
        {"comp beyond 64 bits", dtComp, "1e19", 0},
        {"int64 negative", dtInt64, "-9223372036854775808", -9223372036854775808.0L},
        {"single rounds", dtSingle, "0.1", static_cast<Extended>(0.1f)},
        {"single overflow stores 0", dtSingle, "1e39", 0},
        {"double rounds", dtDouble, "0.1", static_cast<Extended>(0.1)},
        {"double overflow stores 0", dtDouble, "1e309", 0},
        {"double keeps a subnormal", dtDouble, "5e-324", std::numeric_limits<double>::denorm_min()},
        {"six-byte real", dtReal48, "0.5", 0.5L},
        {"six-byte real overflow stores 0", dtReal48, "1e39", 0},
        {"six-byte real of a syntax error", dtReal48, "x", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Note);
        std::byte value[16];
        // The filler makes every byte StrToValue leaves alone recognisable; the check after the
        // switch relies on it.
        std::memset(value, 0x5A, sizeof value);
        StrToValue(c.Text, value, c.Type);
        std::int64_t raw = 0;
        // Eight bytes are loaded whatever the type, so for narrow types the upper ones still hold
        // filler. The casts below cut it off: a word $FFFF is stored as FF FF, followed by 5A
        // bytes, and the cast to 16 bits gives 65535. This counts on little-endian storage.
        std::memcpy(&raw, value, 8);
        Extended read = 0;
        // A row with a type not listed here would leave read at 0, so a new type in the table
        // needs its own case.
        switch (c.Type) {
        case dtWord:
            read = static_cast<std::uint16_t>(raw);
            break;
        case dtInteger:
            read = static_cast<std::int16_t>(raw);
            break;
        case dtLongInt:
            read = static_cast<std::int32_t>(raw);
            break;
        case dtInt64:
        case dtComp:
            read = static_cast<Extended>(raw);
            break;
        case dtSingle:
            // Widening a float to Extended is exact, so the comparison sees the rounding done for
            // the single itself; 0.1f and 0.1L are different values.
            read = [&] {
                float f;
                std::memcpy(&f, value, 4);
                return f;
            }();
            break;
        case dtDouble:
            read = [&] {
                double d;
                std::memcpy(&d, value, 8);
                return d;
            }();
            break;
        case dtReal48:
            read = Real48ToExtended(value);
            break;
        }
        EXPECT_EQ(read, c.Value);
        const int size = SizeOfDataType(c.Type);
        // Only the first byte behind the value is checked. The 16-byte buffer has room for it
        // after the widest type in the table.
        EXPECT_EQ(std::to_integer<int>(value[size]), 0x5A) << "wrote beyond the value";
    }
}

TEST(StrToValue, CodeWithoutTypeLeavesValue) {
    Extended x = 3.0L;
    // A type code without a type must not touch the target at all, unlike refused text, which
    // stores 0.
    StrToValue("5", &x, 11);
    EXPECT_EQ(x, 3.0L);
}

TEST(StrToValue, RandomValuesAndMidpointsRoundCorrectly) {
    // The exact decimal text of a value reads back as that value; the exact midpoint to
    // the next value reads as the one with the even significand; a little above it, as the
    // next value.
    std::mt19937_64 random(4932);
    for (int i = 0; i < 400; ++i) {
        // The top bit is set, so m is a full 64-bit significand that Extended holds exactly.
        const std::uint64_t m = random() | (std::uint64_t{1} << 63);
        // k runs from -16445 to 16254. The lowest value is then at least 2^63 * 2^-16445 =
        // 2^-16382, the smallest normal number, and the highest stays far below overflow, so ldexp
        // is exact and next is finite.
        const int k = static_cast<int>(random() % 32700) - 16382 - 63;
        const Extended x = std::ldexp(static_cast<Extended>(m), k);
        const Extended next = std::nextafter(x, std::numeric_limits<Extended>::infinity());
        ASSERT_EQ(ReadExtended(ExactText(m, k)), x);
        ASSERT_EQ(ReadExtended("-" + ExactText(m, k)), -x);
        // 2m + 1 at exponent k - 1 equals (m + 1/2) * 2^k, halfway between x and next. It needs 65
        // bits, hence the 128-bit type.
        const unsigned __int128 mid = (static_cast<unsigned __int128>(m) << 1) | 1;
        // On the tie the even significand wins: an odd m goes up to m + 1, an even m stays.
        ASSERT_EQ(ReadExtended(ExactText(mid, k - 1)), (m & 1) ? next : x);
        // The appended digits lift the text above the tie, so next is right whether m is odd or
        // even.
        ASSERT_EQ(ReadExtended(ExactText(mid, k - 1, "0001")), next);
    }
}

TEST(StrToValue, ShortTextsOfRandomValuesRoundTrip) {
    // 21 significant digits identify every extended value.
    std::mt19937_64 random(21);
    for (int i = 0; i < 2000; ++i) {
        const std::uint64_t m = random() | (std::uint64_t{1} << 63);
        // The shift keeps the values between 2^-16000 and 2^16000, clear of subnormals and
        // overflow.
        const Extended x =
            std::ldexp(static_cast<Extended>(m), static_cast<int>(random() % 32000) - 16063);
        char buffer[64];
        // Precision 20 counts the digits after the point; with the one before it that makes 21.
        // to_chars writes no terminating zero, so the string is built from the returned end.
        const auto end =
            std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific, 20).ptr;
        ASSERT_EQ(ReadExtended(std::string(buffer, end)), x) << std::string(buffer, end);
    }
}

TEST(ReadNumeral, Cases) {
    struct Case {
        const char* Note;
        const char* Text;
        Extended Value;
    };
    // A numeral takes neither sign nor blanks, and here 0 is a real result apart from refusal.
    // 1e-4998 is an accepted 0, while 1e-4999 is refused for its written exponent.
    const Case cases[] = {
        {"negative exponent", "1e-3", 1e-3L},
        {"exponent with plus", "2E+10", 2e10L},
        {"no integer digits", ".5", 0.5L},
        {"no fraction digits", "5.", 5},
        {"lone point is 0", ".", 0},
        {"point with exponent only", ".e5", 0},
        {"two points", "1.2.3", Nothing},
        {"exponent without digits", "2e", Nothing},
        {"numeral scan took 2e of 2exp", "2ex", Nothing},
        {"no sign in a numeral", "+1", Nothing},
        {"blank", "1 ", Nothing},
        {"empty", "", Nothing},
        {"exponent 4999", "1e-4999", Nothing},
        {"too large", "1e4933", Nothing},
        {"largest power of ten", "1e4932", 1e4932L},
        {"too small becomes 0", "1e-4998", 0},
        {"comma is not the point", "1,5", Nothing},
        {"correctly rounded", "0.30000000000000000001", 0.30000000000000000001L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Note);
        EXPECT_EQ(ReadNumeral(c.Text).value_or(Nothing), c.Value);
    }
}

TEST(TextToExtended, RegionalDecimalPoint) {
    struct Case {
        const char* Note;
        const char* Text;
        char Point;
        Extended Value;
    };
    // This reader trims blanks at both ends and takes a sign, but refuses a lone point, which
    // ReadNumeral reads as 0. It has no limit on the written exponent: the value alone decides, so
    // a huge negative exponent gives 0 and a huge positive one gives no value. In the long zero
    // fraction the digit stands at 10^-30, and e30 brings it back to 1.
    const Case cases[] = {
        {"comma with blanks around", "  1,5 ", ',', 1.5L},
        {"sign and exponent", "-1,5e3", ',', -1500},
        {"plus sign", "+,5", ',', 0.5L},
        {"point is foreign with a comma", "1.5", ',', Nothing},
        {"point with a point", "1.5", '.', 1.5L},
        {"comma is foreign with a point", "1,5", '.', Nothing},
        {"no digit", ",", ',', Nothing},
        {"sign only", "-", ',', Nothing},
        {"empty", "", ',', Nothing},
        {"blanks only", "   ", ',', Nothing},
        {"blank inside", "1 5", ',', Nothing},
        {"letters", "abc", ',', Nothing},
        {"overflow", "1e5000", ',', Nothing},
        {"huge exponent digits", "1e99999999999999999999", ',', Nothing},
        {"underflow is 0", "1e-99999999999999999999", ',', 0},
        {"long zero fraction then digit", "0,000000000000000000000000000001e30", ',', 1},
        {"exponent needs digits", "1e", ',', Nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Note);
        EXPECT_EQ(TextToExtended(c.Text, c.Point).value_or(Nothing), c.Value);
    }
}

} // namespace
} // namespace kalmor
