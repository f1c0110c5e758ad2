// Number text of random values against an exact decimal expansion computed here.
#include "engine/numtext/number_text.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "engine/values/data_type.h"
#include "tests/engine/numtext/exact_decimal.h"

namespace kalmor {
namespace {

// A random stored extended value: sign, exponent field and significand chosen to reach
// every region (the whole range, plain notation, subnormals, the top, short decimals).
struct Sample {
    bool Negative;
    int ExponentField;
    std::uint64_t Significand;
};

Sample Draw(std::mt19937_64& random, int region) {
    Sample s{(random() & 1) != 0, 0, random()};
    switch (region) {
    case 0:
        s.ExponentField = static_cast<int>(random() % 0x7FFF);
        break;
    case 1:
        s.ExponentField = 16383 - 60 + static_cast<int>(random() % 120);
        break;
    case 2:
        s.ExponentField = static_cast<int>(random() % 2);
        break;
    case 3:
        s.ExponentField = 0x7FFE - static_cast<int>(random() % 3);
        break;
    default:
        // Few significant bits: exact short decimals, ties at the 16th digit.
        s.ExponentField = 16383 - 20 + static_cast<int>(random() % 80);
        s.Significand &= ~std::uint64_t{0} << (40 + random() % 24);
        break;
    }
    if (s.ExponentField != 0)
        s.Significand |= std::uint64_t{1} << 63;
    return s;
}

TEST(RandomNumberText, ExtendedMatchesExactExpansion) {
    std::mt19937_64 random(20240531);
    for (int i = 0; i < 2500; ++i) {
        const Sample s = Draw(random, i % 5);
        unsigned char bytes[10];
        std::memcpy(bytes, &s.Significand, 8);
        const std::uint16_t word =
            static_cast<std::uint16_t>(s.ExponentField | (s.Negative ? 0x8000 : 0));
        std::memcpy(bytes + 8, &word, 2);
        // The value is significand * 2^(max(field, 1) - 16383 - 63) exactly.
        const int k = (s.ExponentField == 0 ? 1 : s.ExponentField) - 16383 - 63;
        const test::Decimal exact = test::ExactDecimal(s.Significand, k);
        ASSERT_EQ(ValueToStr(bytes, dtExtended), test::ExpectedText(s.Negative, exact))
            << "significand " << s.Significand << " field " << s.ExponentField;
    }
}

TEST(RandomNumberText, ValuesNearAMidpointMatchExactExpansion) {
    // 15 random digits, then 499 or 500 and random digits, at random exponents: values just
    // below and above the midpoint of the 15th digit, whose 18-digit rounding often ends in
    // 500, where only one rounding from the exact value tells the sides apart.
    std::mt19937_64 random(4995);
    for (int i = 0; i < 3000; ++i) {
        std::string text = std::to_string(100000000000000ULL + random() % 900000000000000ULL);
        text += i % 2 == 0 ? "499" : "500";
        text += std::to_string(random() % 1000000);
        text += "e" + std::to_string(static_cast<int>(random() % 200) - 100);
        const Extended x = std::strtold(text.c_str(), nullptr);
        unsigned char bytes[10];
        std::memcpy(bytes, &x, sizeof bytes);
        std::uint64_t significand = 0;
        std::memcpy(&significand, bytes, sizeof significand);
        const int field = (bytes[8] | (bytes[9] << 8)) & 0x7FFF;
        const test::Decimal exact = test::ExactDecimal(significand, field - 16383 - 63);
        ASSERT_EQ(ExtendedToStr(x), test::ExpectedText(false, exact)) << text;
        ASSERT_EQ(ExtendedToStr(-x), test::ExpectedText(true, exact)) << text;
    }
}

TEST(RandomNumberText, DecimalIntegerTies) {
    // Integers of 19 digits ending in 5 are ties at 18 digits; of 16 digits ending in 5
    // they raise the 15th digit.
    std::mt19937_64 random(77);
    for (int i = 0; i < 2000; ++i) {
        const bool nineteen = i % 2 == 0;
        const std::uint64_t low = nineteen ? 1000000000000000000ULL : 1000000000000000ULL;
        const std::uint64_t n = (low + random() % (9 * low)) / 10 * 10 + 5;
        const Extended x = static_cast<Extended>(n);
        ASSERT_EQ(ExtendedToStr(-x), test::ExpectedText(true, test::ExactDecimal(n, 0))) << n;
    }
}

TEST(RandomNumberText, ShortExactValuesMatchExactExpansion) {
    // Whole numbers up to 19 digits and n / 2^k with few digits: the values printed without
    // the general expansion, and their neighbours at the edges of that shortcut.
    struct Edge {
        std::uint64_t N;
        int K; // value N / 2^K
        const char* Why;
    };
    const Edge edges[] = {
        {999999999999999999ULL, 0, "largest 18-digit whole number"},
        {1000000000000000000ULL, 0, "10^18: one digit too many for the shortcut"},
        {1000000000000000001ULL, 0, "19 digits"},
        {999999999999999995ULL, 0, "16th digit tie raising with carry through the nines"},
        {1, 26, "2^-26: 5^26 digits, the most fractional bits taken"},
        {1, 27, "2^-27: beyond the shortcut"},
        {3, 26, "3 * 5^26 reaches 19 digits"},
        {999999999999999999ULL, 1, "18-digit numerator over 2: 19 digits"},
        {1, 0, "one"},
        {1, 1, "a half"},
        {5, 3, "0.625"},
        {1, 10, "a short decimal below 10^-3"},
        {123456789012345ULL, 0, "15 digits exactly"},
        {1234567890123456ULL, 0, "16 digits, the last cut"},
    };
    for (const Edge& e : edges)
        for (const bool negative : {false, true}) {
            const Extended x = std::ldexp(static_cast<Extended>(e.N), -e.K);
            ASSERT_EQ(ExtendedToStr(negative ? -x : x),
                      test::ExpectedText(negative, test::ExactDecimal(e.N, -e.K)))
                << e.Why;
        }
    std::mt19937_64 random(1518);
    for (int i = 0; i < 20000; ++i) {
        // Up to 60 bits of odd numerator: whole numbers of every length below 10^18 and past.
        const std::uint64_t n = (random() >> (4 + random() % 60)) | 1; // odd: nothing to cancel
        const int k = static_cast<int>(random() % 38) - 6; // below 0: even whole numbers
        const bool negative = (random() & 1) != 0;
        const Extended x = std::ldexp(static_cast<Extended>(n), -k);
        ASSERT_EQ(ExtendedToStr(negative ? -x : x),
                  test::ExpectedText(negative, test::ExactDecimal(n, -k)))
            << n << " / 2^" << k;
    }
}

TEST(RandomNumberText, Int64AndComp) {
    std::mt19937_64 random(64);
    for (int i = 0; i < 2000; ++i) {
        const auto v = static_cast<std::int64_t>(random() >> (random() % 64));
        const bool negative = v < 0;
        const std::uint64_t magnitude =
            negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
        const test::Decimal exact = test::ExactDecimal(magnitude, 0);
        ASSERT_EQ(ValueToStr(&v, dtInt64), test::ExpectedScientific(negative, exact)) << v;
        ASSERT_EQ(ValueToStr(&v, dtComp), test::ExpectedText(negative, exact)) << v;
    }
}

TEST(RandomNumberText, NarrowTypesPrintAsTheirWidenedValue) {
    std::mt19937_64 random(32);
    for (int i = 0; i < 2000; ++i) {
        const std::uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        const auto b32 = static_cast<std::uint32_t>(bits);
        float f;
        std::memcpy(&f, &b32, sizeof f);
        const Extended wideD = d;
        const Extended wideF = f;
        ASSERT_EQ(ValueToStr(&d, dtDouble), ValueToStr(&wideD, dtExtended)) << bits;
        ASSERT_EQ(ValueToStr(&f, dtSingle), ValueToStr(&wideF, dtExtended)) << b32;
    }
}

} // namespace
} // namespace kalmor
