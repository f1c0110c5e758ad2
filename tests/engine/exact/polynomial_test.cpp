// Tests of rationals, polynomials and rational functions read from formula trees.
#include "engine/exact/polynomial.h"

#include <gtest/gtest.h>

#include "engine/exact/rational_function.h"
#include "tests/engine/exact/exact_fixture.h"

namespace kalmor::testing {
namespace {

// Equality of 6/(−4) and −3/2 holds because the fraction is reduced and the sign moves to the
// numerator. A product beyond 64 bits must throw ExactOverflow; a wrapped result would pass for an
// exact one.
TEST(RationalTest, ArithmeticStaysInLowestTermsAndOverflowIsRaised) {
    EXPECT_EQ(Rational(6, -4), Rational(-3, 2));
    EXPECT_EQ(Rational(1, 3) + Rational(1, 6), Rational(1, 2));
    EXPECT_EQ(Rational(2, 3) / Rational(4, 9), Rational(3, 2));
    EXPECT_EQ(Rational(-3, 2).Text(), "-3/2");
    EXPECT_THROW(Rational(INT64_MAX) * Rational(2), ExactOverflow);
}

TEST(RationalTest, DecimalConstantsAreReadBackExactly) {
    struct Case {
        Extended Value;
        // Empty means that the number must be refused. Reading back is a matter of nearness: 0.1L
        // is not exactly 1/10 in binary, yet 1/10 is expected, whereas π lies near no fraction
        // that is simple enough.
        std::optional<Rational> Expected;
        const char* Why;
    } cases[] = {
        {0.5L, Rational(1, 2), "a binary fraction"},
        {0.1L, Rational(1, 10), "a decimal that binary cannot hold"},
        {-2.25L, Rational(-9, 4), "negative"},
        {1.0L / 3.0L, Rational(1, 3), "the nearest value to a third"},
        {3.14159265358979323846L, std::nullopt, "pi is no rational of small denominator"},
        {1e20L, std::nullopt, "beyond the exact integers"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RationalOf(c.Value), c.Expected) << c.Why;
    }
}

TEST(PolynomialTest, DivisionGcdAndSquareFreeFactors) {
    // Coefficients are listed from the constant term upwards, so {-1, 1} is x − 1.
    const Polynomial xm1({Rational(-1), Rational(1)}), xp1({Rational(1), Rational(1)});
    const Polynomial p = xm1 * xm1 * xp1; // (x-1)^2 (x+1)
    const Division d = Divide(p, xm1);
    EXPECT_TRUE(d.Remainder.IsZero());
    EXPECT_EQ(d.Quotient, xm1 * xp1);
    // p' is (x − 1)(3x + 1), so the common factor with p is x − 1. The result is expected with
    // leading coefficient 1.
    EXPECT_EQ(Gcd(p, p.Derivative()), xm1);
    // The factor 3 has to end up in Constant, which leaves the factors themselves monic. They come
    // in order of rising multiplicity: x + 1 once, then x − 1 twice.
    const SquareFreeFactors f = SquareFree(p.Scaled(Rational(3)));
    // The size is asserted first because the lines below index both factors.
    ASSERT_EQ(f.Factors.size(), 2u);
    EXPECT_EQ(f.Constant, Rational(3));
    EXPECT_EQ(f.Factors[0].Factor, xp1);
    EXPECT_EQ(f.Factors[0].Multiplicity, 1);
    EXPECT_EQ(f.Factors[1].Factor, xm1);
    EXPECT_EQ(f.Factors[1].Multiplicity, 2);
}

using ExtractTest = ExactTest;

TEST_F(ExtractTest, RationalFormulasAreReadAndReduced) {
    // Num and Den are written from the constant term upwards, with common factors cancelled and
    // the denominator monic. For (x^2-4)/(2*x^2-2) both parts are divided by 2, which gives (x²/2
    // − 2)/(x² − 1) and the numerator {-2, 0, 1/2}.
    struct Case {
        const char* Formula;
        Polynomial Num;
        Polynomial Den;
        const char* Why;
    } cases[] = {
        {"x^2-4", {-4, 0, 1}, {1}, "a polynomial"},
        {"(x^2-1)/(x-1)", {1, 1}, {1}, "a common factor cancels"},
        {"(x^2-4)/(2*x^2-2)", {Rational(-2), 0, Rational(1, 2)}, {-1, 0, 1}, "monic denominator"},
        {"x/0.5+sqr(x)", {0, 2, 1}, {1}, "decimal constant and sqr"},
        {"x^(-2)*x^3", {0, 1}, {1}, "negative whole powers"},
        {"1/x/x", {1}, {0, 0, 1}, "a chain of divisions"},
        {"-(x+1)^3", {-1, -3, -3, -1}, {1}, "negation of a power"},
    };
    for (const Case& c : cases) {
        const auto f = FormulaOf(c.Formula);
        const std::optional<RationalFunction> r = ExtractRational(*f->Tree(), "x");
        ASSERT_TRUE(r) << c.Why;
        EXPECT_EQ(r->Num, c.Num) << c.Why;
        EXPECT_EQ(r->Den, c.Den) << c.Why;
    }
}

// Besides formulas that are not rational in x, the list holds some that only look rational: a
// second variable in a*x, a zero denominator in x/(x-x) and 0^(-1), and an exponent too large to
// expand in x^100000.
TEST_F(ExtractTest, OtherFormulasAreRefused) {
    for (const char* formula :
         {"sin(x)", "x^0.5", "x^x", "a*x", "x/(x-x)", "2^x", "0^(-1)+x", "x^100000"}) {
        const auto f = FormulaOf(formula);
        EXPECT_FALSE(ExtractRational(*f->Tree(), "x")) << formula;
    }
}

} // namespace
} // namespace kalmor::testing
