// Tests of exact values: their texts in the three styles, their values and closed arithmetic.
#include "engine/exact/exact_value.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kalmor::testing {
namespace {

TEST(ExactValueTest, TextsInEveryStyle) {
    const ExactValue sqrt2 = ExactValue::SqrtOf(Rational(2));
    // Expected is computed without ExactValue, so a wrong text and a wrong value show up
    // separately. NestedSqrtOf(a, b, c) stands for √(a + b√c): for 2, 1, 3 the number a² − b²c is
    // 1, a perfect square, and the root splits into √2/2 + √6/2; for 1, 1, 2 it is −1 and the root
    // stays nested.
    struct Case {
        ExactValue Value;
        const char* Plain;
        const char* Unicode;
        Extended Expected;
    } cases[] = {
        {ExactValue(Rational(-3, 4)), "-3/4", "−3/4", -0.75L},
        {ExactValue::SqrtOf(Rational(3)), "sqrt(3)", "√3", std::sqrt(3.0L)},
        {ExactValue(Rational(2)) + sqrt2, "2+sqrt(2)", "2 + √2", 2.0L + std::sqrt(2.0L)},
        {ExactValue::SqrtOf(Rational(8, 9)), "2*sqrt(2)/3", "2√2/3", std::sqrt(8.0L / 9.0L)},
        {ExactValue(Rational(1, 2)) - sqrt2.Scaled(Rational(1, 2)), "1/2-sqrt(2)/2", "1/2 − √2/2",
         0.5L - std::sqrt(2.0L) / 2.0L},
        {ExactValue::PiTimes(Rational(1, 2)), "Pi/2", "π/2", 1.57079632679489661923L},
        {ExactValue::ExpOf(1), "e", "e", std::exp(1.0L)},
        {ExactValue::ExpOf(-1), "1/e", "1/e", std::exp(-1.0L)},
        {ExactValue::ExpOf(-1).Scaled(Rational(1, 2)), "1/(2*e)", "1/(2e)", std::exp(-1.0L) / 2},
        {ExactValue::LnOf(Rational(2)), "ln(2)", "ln 2", std::log(2.0L)},
        {ExactValue::LnOf(Rational(1, 2)), "-ln(2)", "−ln 2", -std::log(2.0L)},
        {*ExactValue::NestedSqrtOf(Rational(2), Rational(1), 3), "sqrt(2)/2+sqrt(6)/2",
         "√2/2 + √6/2", std::sqrt(2.0L + std::sqrt(3.0L))},
        {*ExactValue::NestedSqrtOf(Rational(1), Rational(1), 2), "sqrt(1+sqrt(2))", "√(1 + √2)",
         std::sqrt(1.0L + std::sqrt(2.0L))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.Value.Text(TextStyle::Plain), c.Plain);
        EXPECT_EQ(c.Value.Text(TextStyle::Unicode), c.Unicode);
        // The comparison is made in double, where neighbouring numbers just above 2 are about
        // 4e-16 apart, so 1e-15 leaves room for a few rounding steps only.
        EXPECT_NEAR(static_cast<double>(c.Value.Value()), static_cast<double>(c.Expected), 1e-15)
            << c.Plain;
    }
    EXPECT_EQ(ExactValue::ExpOf(2).Text(TextStyle::Html), "e<sup>2</sup>");
}

TEST(ExactValueTest, ProductsAndInversesStayClosedWhereTheyCan) {
    const ExactValue sqrt2 = ExactValue::SqrtOf(Rational(2));
    const ExactValue sqrt3 = ExactValue::SqrtOf(Rational(3));
    // Product and Inverse can come back empty, which means that the result has no closed form
    // here. A full result compares directly with a plain ExactValue.
    EXPECT_EQ(ExactValue::Product(sqrt2, sqrt2), ExactValue(Rational(2)));
    EXPECT_EQ(ExactValue::Product(sqrt2, sqrt3)->Text(TextStyle::Plain), "sqrt(6)");
    // 1/(1 + √2) = √2 - 1.
    EXPECT_EQ((ExactValue(Rational(1)) + sqrt2).Inverse(), sqrt2 - ExactValue(Rational(1)));
    // The exponents add up to 0, and e⁰ has to come back as the rational 1 to compare equal.
    EXPECT_EQ(ExactValue::Product(ExactValue::ExpOf(1), ExactValue::ExpOf(-1)),
              ExactValue(Rational(1)));
    EXPECT_EQ(ExactValue::Product(ExactValue::PiTimes(1), ExactValue::PiTimes(1))
                  ->Text(TextStyle::Unicode),
              "π²");
    EXPECT_EQ(ExactValue::PiTimes(Rational(2)).Inverse()->Text(TextStyle::Unicode), "1/(2π)");
    // A product of π and e must give an empty result, not an approximation.
    EXPECT_FALSE(ExactValue::Product(ExactValue::PiTimes(1), ExactValue::ExpOf(1)));
    // The inverse of a sum of two surds is refused, although 1/(√2 + √3) equals √3 − √2. A
    // rational plus one surd, as in 1 + √2 above, does have an inverse.
    EXPECT_FALSE((sqrt2 + sqrt3).Inverse());
}

} // namespace
} // namespace kalmor::testing
