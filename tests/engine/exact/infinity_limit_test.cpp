// Tests of limits at ±∞ decided by the formula's structure.
#include "engine/exact/infinity_limit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/exact/exact_fixture.h"

namespace kalmor::testing {
namespace {

using InfinityLimitTest = ExactTest;

// Short names keep each table row on one line. Open marks a formula that the structure leaves
// undecided; such a row expects exactly that answer and is not skipped.
constexpr LimitKind Fin = LimitKind::Finite, Up = LimitKind::PlusInfinity,
                    Down = LimitKind::MinusInfinity, Osc = LimitKind::Oscillates,
                    Poles = LimitKind::Poles, Undef = LimitKind::Undefined,
                    Open = LimitKind::Unknown;

// Value and Exact count only in rows of kind Fin. The other rows fill them with 0 and an empty
// text, which the test never compares.
struct LimitCase {
    const char* Formula;
    // 1 asks for the limit at +∞, -1 for the one at −∞.
    int Direction;
    LimitKind Kind;
    Extended Value;    // Finite
    const char* Exact; // the exact limit's text, "" when it is not known exactly
    const char* Why;
};

// Many formulas appear once per direction, since the two limits can differ in value or even in
// kind. Two rows traced: (3*x^2+x)/(2-x^2) tends to 3/(−1) = −3, the ratio of the leading
// coefficients; sqrt(x^2+x)-x is x·(√(1 + 1/x) − 1), and as the root is 1 + 1/(2x) − …, the
// product tends to 1/2.
constexpr LimitCase LimitCases[] = {
    {"1/(1+exp(-x))", -1, Fin, 0.0L, "0", "exp(-x) overflows long before the limit"},
    {"1/(1+exp(-x))", 1, Fin, 1.0L, "1", "the logistic curve's upper level"},
    {"exp(x)/(1+exp(x))", 1, Fin, 1.0L, "1", "dominant exponentials cancel"},
    {"exp(x)/(1+exp(x))", -1, Fin, 0.0L, "0", "and vanish the other way"},
    {"1/(1+exp(x))", 1, Fin, 0.0L, "0", "reciprocal of a growing exponential"},
    {"ln(x)/x", 1, Fin, 0.0L, "0", "a slow limit"},
    {"ln(x)/sqrt(x)", 1, Fin, 0.0L, "0", "slower still"},
    {"(1+1/x)^x", 1, Fin, 2.71828182845904523536L, "e", "Euler's limit"},
    {"(1+1/x)^x", -1, Fin, 2.71828182845904523536L, "e", "from the other side"},
    {"(1+2/x)^x", 1, Fin, 7.38905609893065022723L, "e²", "e squared"},
    {"tan(x)-x", 1, Poles, 0.0L, "", "poles repeat: no limit"},
    {"tan(x)-x", -1, Poles, 0.0L, "", "both ways"},
    {"arctan(x)", 1, Fin, 1.57079632679489661923L, "π/2", "exact pi/2"},
    {"arctan(x)", -1, Fin, -1.57079632679489661923L, "−π/2", "and -pi/2"},
    {"arccot(x)", -1, Fin, 3.14159265358979323846L, "π", "arccot to pi"},
    {"(x^2-4)/(x^2-1)", 1, Fin, 1.0L, "1", "rational with equal degrees"},
    {"(3*x^2+x)/(2-x^2)", -1, Fin, -3.0L, "−3", "ratio of leading coefficients"},
    {"x^3-100*x^2", 1, Up, 0.0L, "", "a polynomial's leading term"},
    {"x^3-100*x^2", -1, Down, 0.0L, "", "odd degree downwards"},
    {"(x+1)/(x^2+1)", 1, Fin, 0.0L, "0", "denominator of higher degree"},
    {"x^2/(x+1)", -1, Down, 0.0L, "", "numerator of higher degree"},
    {"x*exp(-x)", 1, Fin, 0.0L, "0", "exponential beats power"},
    {"x^10*exp(-x)", 1, Fin, 0.0L, "0", "any power"},
    {"x*exp(-x)", -1, Down, 0.0L, "", "the other way round"},
    {"exp(x)/x^5", 1, Up, 0.0L, "", "exponential over power"},
    {"x/exp(x^2)", 1, Fin, 0.0L, "0", "faster than the scale: l'Hospital"},
    {"exp(-x^2)", 1, Fin, 0.0L, "0", "a flat function"},
    {"sin(x)", 1, Osc, 0.0L, "", "bounded oscillation"},
    {"sin(x)/x", 1, Fin, 0.0L, "0", "bounded over growing"},
    {"x*sin(1/x)", 1, Fin, 1.0L, "1", "Taylor at a finite argument"},
    {"x+sin(x)", 1, Up, 0.0L, "", "growth beats oscillation"},
    {"sqrt(x^2+x)-x", 1, Fin, 0.5L, "1/2", "a cancellation the series resolves"},
    {"sqrt(x)", -1, Undef, 0.0L, "", "undefined for negative x"},
    {"ln(x)", -1, Undef, 0.0L, "", "ln of negatives"},
    {"ln(2*x)-ln(x)", 1, Fin, 0.693147180559945309417L, "ln 2", "exact ln 2"},
    {"exp(-1/x)", 1, Fin, 1.0L, "1", "exp at a vanishing argument"},
    {"x^(1/x)", 1, Fin, 1.0L, "1", "a variable exponent"},
    {"tanh(x)", -1, Fin, -1.0L, "−1", "tanh's level"},
    {"cosh(x)/exp(x)", 1, Fin, 0.5L, "1/2", "cosh through exponentials"},
    {"arcsinh(x)-ln(x)", 1, Fin, 0.693147180559945309417L, "ln 2", "arsinh like ln(2x)"},
    {"floor(x)/x", 1, Fin, 1.0L, "1", "floor within O(1)"},
    {"2^x", -1, Fin, 0.0L, "0", "a power of 2"},
    {"arctan(x)*2/pi", 1, Fin, 1.0L, "1", "pi cancels exactly"},
    {"frac(x)", 1, Open, 0.0L, "", "left to the evaluation"},
    {"x^x^x", 1, Up, 0.0L, "", "towers grow"},
};

TEST_F(InfinityLimitTest, LimitsByStructure) {
    for (const LimitCase& c : LimitCases) {
        const auto f = FormulaOf(c.Formula);
        // The tree is dereferenced on the next line, so a formula that did not parse must end the
        // test here.
        ASSERT_NE(f->Tree(), nullptr) << c.Formula;
        const InfinityLimit l = LimitAtInfinity(*f->Tree(), "x", c.Direction, f->VarDepot());
        EXPECT_EQ(l.Kind, c.Kind) << c.Formula << " at " << c.Direction << ": " << c.Why;
        // A wrong kind has already been reported above. Value and exact text mean something only
        // if both sides are finite, so other rows stop here without follow-up failures.
        if (l.Kind != LimitKind::Finite || c.Kind != LimitKind::Finite)
            continue;
        EXPECT_NEAR(static_cast<double>(l.Value.Value), static_cast<double>(c.Value), 1e-15)
            << c.Formula << ": " << c.Why;
        // A limit without an exact form is read as an empty text. Each finite row expects a
        // non-empty one, so a limit that is right numerically but has lost its exact form still
        // fails.
        EXPECT_EQ(l.Value.Exact ? l.Value.Exact->Text(TextStyle::Unicode) : "", c.Exact)
            << c.Formula << ": " << c.Why;
    }
}

// A line needs a finite slope and a finite offset. (x^2+1)/(x-1) is x + 1 + 2/(x − 1), which gives
// slope 1 and offset 1 in both directions. x+sqrt(x) also has slope 1, but what remains after
// taking x away is √x, which grows, so there is no line.
TEST_F(InfinityLimitTest, AsymptoticLines) {
    struct Case {
        const char* Formula;
        int Direction;
        // When this is false, Slope and Offset stay empty and are not compared. A horizontal
        // asymptote counts as a line with slope 0, as the row of the logistic curve shows.
        bool Line;
        const char* Slope;
        const char* Offset;
    } cases[] = {
        {"(x^2+1)/(x-1)", 1, true, "1", "1"},     {"(x^2+1)/(x-1)", -1, true, "1", "1"},
        {"2*x+3+exp(-x)", 1, true, "2", "3"},     {"1/(1+exp(-x))", -1, true, "0", "0"},
        {"x+sqrt(x)", 1, false, "", ""},          {"x^2", 1, false, "", ""},
        {"-x+ln(1+exp(x))", -1, true, "−1", "0"},
    };
    for (const Case& c : cases) {
        const auto f = FormulaOf(c.Formula);
        const InfinityLimit l = LimitAtInfinity(*f->Tree(), "x", c.Direction, f->VarDepot());
        EXPECT_EQ(l.Line, c.Line) << c.Formula;
        // Slope and offset are compared only where a line is both found and expected; a mismatch
        // was reported just above.
        if (!l.Line || !c.Line)
            continue;
        // Both exact forms are dereferenced below, so a missing one has to end the test first.
        ASSERT_TRUE(l.Slope.Exact && l.Offset.Exact) << c.Formula;
        EXPECT_EQ(l.Slope.Exact->Text(TextStyle::Unicode), c.Slope) << c.Formula;
        EXPECT_EQ(l.Offset.Exact->Text(TextStyle::Unicode), c.Offset) << c.Formula;
    }
}

// The text tells how the limit is to be found: frac(x), which the structure leaves undecided, goes
// to the numerical route, and ln(x)/x, which it decides, to the symbolic one. The German words are
// compared literally.
TEST_F(InfinityLimitTest, RouteTexts) {
    const auto f = FormulaOf("frac(x)");
    EXPECT_EQ(LimitRouteText(LimitAtInfinity(*f->Tree(), "x", 1, f->VarDepot())), "numerisch");
    const auto g = FormulaOf("ln(x)/x");
    EXPECT_EQ(LimitRouteText(LimitAtInfinity(*g->Tree(), "x", 1, g->VarDepot())), "symbolisch");
}

} // namespace
} // namespace kalmor::testing
