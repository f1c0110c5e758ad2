// Tests of the exact facts of school functions: derivatives, roots, extrema, inflection points
// with their tangents, monotonicity and curvature intervals, range of values, and the texts of
// lines and intervals.
#include "engine/exact/exact_facts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/engine/exact/exact_fixture.h"

namespace kalmor::testing {
namespace {

using ExactFactsTest = ExactTest;

// Checks exact results by their printed text, so roots such as √2 are compared as symbols and not
// as rounded numbers. FormulaOf parses a text, ExactFactsOf or one of its sister functions works
// on the tree and the variable depot, and Points, Intervals, RangeText and LineEquation turn the
// answer into one string for a table row. Decimal, with twelve significant digits, is handed to
// the engine wherever a number may need a decimal form. The last tests build lines, range pieces
// and sign edges directly, without a formula.
std::string Decimal(Extended x) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.12Lg", x);
    return buffer;
}

// Keeps the order of the list, so the expected texts fix the order too. A value without an exact
// form is written with ≈ and its decimal; an empty list gives an empty text.
std::string Points(const std::vector<ExactPoint>& points) {
    std::string text;
    for (const ExactPoint& p : points)
        text += (text.empty() ? "" : "; ") + std::string("(") + p.X.X.Text(TextStyle::Unicode) +
                ", " + (p.Y ? p.Y->Text(TextStyle::Unicode) : "≈" + Decimal(p.YValue)) + ")";
    return text;
}

// Puts the sign behind each interval, as in "[−1; 1]-". A bracket turned outwards leaves its end
// out, and a 0 marks a sign that is neither plus nor minus.
std::string Intervals(const std::vector<SignInterval>& intervals) {
    std::string text;
    for (const SignInterval& i : intervals)
        text += (text.empty() ? "" : " ") + IntervalText(i) +
                (i.Sign > 0 ? "+" : (i.Sign < 0 ? "-" : "0"));
    return text;
}

struct FactsCase {
    const char* Formula;
    const char* Derivative;
    // Holds each zero of the derivative, extremum or not: x^3 has (0, 0) here.
    const char* Critical;
    const char* Inflection;
    // One tangent for each inflection point, in the same order, joined by " | ".
    const char* Tangents;
    // Closed at critical points, open at gaps of the domain, as at −1 in "]−∞; −1[- ]−1; 0]-".
    const char* Monotonicity;
    const char* Curvature;
    // For (x^2-4)/(x^2-1) = 1 - 3/(x^2-1), the values are at least 4 between the poles and below 1
    // outside them, hence "]−∞; 1[ ∪ [4; +∞[".
    const char* Range;
};

// The last two rows guard against splitting at a zero without a change of sign: 12x² keeps the
// curvature of x^4 in one piece and gives no inflection point, and 3x² keeps x^3 rising over the
// whole line.
const FactsCase FactsCases[] = {
    {"x^3-3*x", "3x² − 3", "(−1, 2); (1, −2)", "(0, 0)", "y = −3x", "]−∞; −1]+ [−1; 1]- [1; +∞[+",
     "]−∞; 0]- [0; +∞[+", "ℝ"},
    {"(x^2-4)/(x^2-1)", "6x/(x² − 1)²", "(0, 4)", "", "", "]−∞; −1[- ]−1; 0]- [0; 1[+ ]1; +∞[+",
     "]−∞; −1[- ]−1; 1[+ ]1; +∞[-", "]−∞; 1[ ∪ [4; +∞["},
    {"x^4-4*x^2+2", "4x³ − 8x", "(−√2, −2); (0, 2); (√2, −2)", "(−√6/3, −2/9); (√6/3, −2/9)",
     "y = 16√6/9·x + 10/3 | y = −16√6/9·x + 10/3", "]−∞; −√2]- [−√2; 0]+ [0; √2]- [√2; +∞[+",
     "]−∞; −√6/3]+ [−√6/3; √6/3]- [√6/3; +∞[+", "[−2; +∞["},
    {"x/(x^2+1)", "−(x² − 1)/(x² + 1)²", "(−1, −1/2); (1, 1/2)", "(−√3, −√3/4); (0, 0); (√3, √3/4)",
     "y = −x/8 − 3√3/8 | y = x | y = −x/8 + 3√3/8", "]−∞; −1]- [−1; 1]+ [1; +∞[-",
     "]−∞; −√3]- [−√3; 0]+ [0; √3]- [√3; +∞[+", "[−1/2; 1/2]"},
    {"1/x", "−1/x²", "", "", "", "]−∞; 0[- ]0; +∞[-", "]−∞; 0[- ]0; +∞[+", "]−∞; 0[ ∪ ]0; +∞["},
    {"x^4", "4x³", "(0, 0)", "", "", "]−∞; 0]- [0; +∞[+", "]−∞; +∞[+", "[0; +∞["},
    {"x^3", "3x²", "(0, 0)", "(0, 0)", "y = 0", "]−∞; +∞[+", "]−∞; 0]- [0; +∞[+", "ℝ"},
};

TEST_F(ExactFactsTest, SchoolFunctions) {
    for (const FactsCase& c : FactsCases) {
        const auto f = FormulaOf(c.Formula);
        const ExactFacts facts = ExactFactsOf(*f->Tree(), "x", f->VarDepot(), Decimal);
        ASSERT_TRUE(facts.Rational) << c.Formula;
        // Stops the test here, because the next line dereferences Forms.
        ASSERT_TRUE(facts.Forms) << c.Formula;
        // The index is the order of the derivative.
        EXPECT_EQ((*facts.Forms)[1].Unicode, c.Derivative) << c.Formula;
        EXPECT_EQ(Points(facts.Critical.Points), c.Critical) << c.Formula;
        EXPECT_EQ(Points(facts.Inflection.Points), c.Inflection) << c.Formula;
        std::string tangents;
        for (const CurveLine& line : facts.InflectionTangents)
            tangents += (tangents.empty() ? "" : " | ") + LineEquation(line, "x", Decimal);
        EXPECT_EQ(tangents, c.Tangents) << c.Formula;
        EXPECT_EQ(Intervals(facts.Monotonicity), c.Monotonicity) << c.Formula;
        EXPECT_EQ(Intervals(facts.Curvature), c.Curvature) << c.Formula;
        EXPECT_EQ(RangeText(facts.Range), c.Range) << c.Formula;
    }
}

// A removable gap's limit is left out of the range unless f takes it elsewhere.
TEST_F(ExactFactsTest, RangeLeavesOutTheLimitsOfRemovableGaps) {
    // The second row leaves out two values for different reasons: 4/3 is the limit at the gap -2,
    // while 1 is only approached as x goes to infinity, since (x-2)/(x-1) = 1 - 1/(x-1).
    const struct {
        const char* Formula;
        const char* Range;
    } cases[] = {
        {"(x^2-1)/(x-1)", "]−∞; 2[ ∪ ]2; +∞["},                  // x + 1, gap at 1
        {"(x^2-4)/(x^2+x-2)", "]−∞; 1[ ∪ ]1; 4/3[ ∪ ]4/3; +∞["}, // (x - 2)/(x - 1), gap at -2
        {"(x-1)/(x-1)", "{1}"},                                  // 1 everywhere else
        {"x^2*(x-1)/(x-1)", "[0; +∞["},                          // 1 is also f(-1)
        {"(x^3-x)/(x-1)", "[−1/4; +∞["},                         // 2 is also f(-2)
        {"x/x^2", "]−∞; 0[ ∪ ]0; +∞["},                          // a pole, no gap
    };
    for (const auto& c : cases) {
        const auto f = FormulaOf(c.Formula);
        const ExactFacts facts = ExactFactsOf(*f->Tree(), "x", f->VarDepot(), Decimal);
        EXPECT_EQ(RangeText(facts.Range), c.Range) << c.Formula;
    }
}

TEST_F(ExactFactsTest, OtherFormulasHaveLimitsOnly) {
    const auto f = FormulaOf("exp(x)/(1+exp(x))");
    const ExactFacts facts = ExactFactsOf(*f->Tree(), "x", f->VarDepot(), Decimal);
    EXPECT_FALSE(facts.Rational);
    EXPECT_EQ(facts.PlusInfinity.Kind, LimitKind::Finite);
    EXPECT_EQ(facts.MinusInfinity.Kind, LimitKind::Finite);
    // The limit is read as a line with slope 0 and offset 1; a zero slope drops the x term from
    // the text.
    EXPECT_EQ(LineEquation({facts.PlusInfinity.Slope, facts.PlusInfinity.Offset}, "x", Decimal),
              "y = 1");
    EXPECT_FALSE(facts.Forms); // a quotient of two kernel sums has no collected form here
    const auto g = FormulaOf("x*exp(-x)");
    const ExactFacts kernel = ExactFactsOf(*g->Tree(), "x", g->VarDepot(), Decimal);
    ASSERT_TRUE(kernel.Forms);
    // Third derivative: (1 - x)e⁻ˣ, then (x - 2)e⁻ˣ, then (3 - x)e⁻ˣ, written with the minus sign
    // in front.
    EXPECT_EQ((*kernel.Forms)[3].Unicode, "−(x − 3)·e⁻ˣ");
    EXPECT_EQ(Points(kernel.Zeros.Points), "(0, 0)");
    EXPECT_EQ(Points(kernel.Critical.Points), "(1, 1/e)");
    EXPECT_EQ(Points(kernel.Inflection.Points), "(2, 2/e²)");
    ASSERT_EQ(kernel.InflectionTangents.size(), 1u);
    // At x = 2 the slope is (1 - 2)/e² = −1/e² and the value 2/e², so the offset is 2/e² + 2/e² =
    // 4/e².
    EXPECT_EQ(LineEquation(kernel.InflectionTangents[0], "x", Decimal), "y = −1/e²·x + 4/e²");
    // Zeros, extrema and intervals are found although Rational is empty, so callers must test each
    // part by itself.
    EXPECT_FALSE(kernel.Rational);
    EXPECT_EQ(Intervals(kernel.Monotonicity), "]−∞; 1]+ [1; +∞[-");
    EXPECT_EQ(Intervals(kernel.Curvature), "]−∞; 2]- [2; +∞[+");
    // Closed at 1/e because the maximum at x = 1 is reached.
    EXPECT_EQ(RangeText(kernel.Range), "]−∞; 1/e]");
}

TEST_F(ExactFactsTest, ValuesAtExactPoints) {
    // Needs exact arithmetic throughout: x*ln(x) at 1/e is 1/e times -1, and (x^2-2)^2 at √2 is 0
    // without a rounding error.
    struct Case {
        const char* Formula;
        ExactValue X;
        const char* Value; // "" where no exact value follows
    } cases[] = {
        {"sin(x)+x^3", ExactValue(Rational(0)), "0"},
        {"cos(x)*exp(x)", ExactValue(Rational(0)), "1"},
        {"(x^2-2)^2", ExactValue::SqrtOf(Rational(2)), "0"},
        {"x*ln(x)", ExactValue::ExpOf(-1), "−1/e"},
        {"ln(x)/x", ExactValue::ExpOf(1), "1/e"},
        {"exp(-x^2/2)", ExactValue(Rational(0)), "1"},
        {"arctan(x)", ExactValue(Rational(0)), "0"},
        {"sin(x)", ExactValue(Rational(1)), ""},
        {"1/(x-1)", ExactValue(Rational(1)), ""},
    };
    for (const Case& c : cases) {
        const auto f = FormulaOf(c.Formula);
        const std::optional<ExactValue> v = ExactValueAt(*f->Tree(), "x", c.X, f->VarDepot());
        // No value and the value 0 stay apart: sin(1) has no exact form here and 1/(x-1) is
        // undefined at 1, and both give "", while a true zero gives "0".
        EXPECT_EQ(v ? v->Text(TextStyle::Unicode) : "", c.Value) << c.Formula;
    }
}

TEST_F(ExactFactsTest, ClosedFormZerosOfRationalAndKernelFormulas) {
    const auto rational = FormulaOf("(x^2-2)/(x+1)");
    const std::optional<ClosedZeros> r =
        ClosedFormZeros(*rational->Tree(), "x", rational->VarDepot());
    ASSERT_TRUE(r);
    ASSERT_EQ(r->Roots.size(), 2u);
    // Roots come in ascending order, −√2 first.
    EXPECT_EQ(r->Roots[1].X.Text(TextStyle::Unicode), "√2");
    EXPECT_EQ(r->Roots[1].Multiplicity, 1);
    const auto kernel = FormulaOf("ln(x)+1");
    const std::optional<ClosedZeros> k = ClosedFormZeros(*kernel->Tree(), "x", kernel->VarDepot());
    ASSERT_TRUE(k);
    ASSERT_EQ(k->Roots.size(), 1u);
    EXPECT_EQ(k->Roots[0].X.Text(TextStyle::Unicode), "1/e");
    // Not the order of the zero: ln(x)+1 crosses zero at 1/e with slope e. The rational root above
    // does carry its order.
    EXPECT_EQ(k->Roots[0].Multiplicity, 0);
    const auto other = FormulaOf("sin(x)-x/2");
    // There is no partial answer: x = 0 is plainly a zero, yet the result is empty.
    EXPECT_FALSE(ClosedFormZeros(*other->Tree(), "x", other->VarDepot()));
}

TEST(CurveLinesTest, EquationsAndDecimals) {
    const Coefficient two = Coefficient::Of(Rational(2)),
                      minusHalf = Coefficient::Of(Rational(-1, 2));
    // An integer slope stands before x, while a fraction takes x into its numerator, as in −3x/2
    // below, where the zero offset also vanishes.
    EXPECT_EQ(LineEquation({two, minusHalf}, "x", Decimal), "y = 2x − 1/2");
    EXPECT_EQ(LineEquation({Coefficient::Of(Rational(-3, 2)), Coefficient::Of(Rational(0))}, "x",
                           Decimal),
              "y = −3x/2");
    EXPECT_EQ(LineEquation({Coefficient::Of(Rational(-1)), two}, "t", Decimal), "y = −t + 2");
    // A slope that is a sum needs brackets before x; the offset is written without them.
    EXPECT_EQ(LineEquation({Coefficient::Of(ExactValue(Rational(1)) + ExactValue::SqrtOf(2)),
                            Coefficient::Of(ExactValue(Rational(1)) - ExactValue::SqrtOf(2))},
                           "x", Decimal),
              "y = (1 + √2)x + 1 − √2");
    // The tangent at (1, 2) with slope 0.25 has the offset 2 - 0.25 = 1.75. Its coefficients are
    // plain numbers, hence ≈ in place of =.
    EXPECT_EQ(LineEquation(Tangent(1.0L, 2.0L, 0.25L), "x", Decimal), "y ≈ 0.25x + 1.75");
    EXPECT_EQ(ExactWithDecimal(ExactValue::SqrtOf(3), Decimal), "√3 ≈ 1.73205080757");
    EXPECT_EQ(ExactWithDecimal(ExactValue(Rational(2)) + ExactValue::SqrtOf(2), Decimal),
              "2 + √2 ≈ 3.41421356237");
    // The sign tells whether the decimal is complete: = for 0.5, ≈ for the cut-off 1/3, and an
    // integer gets no decimal at all.
    EXPECT_EQ(ExactWithDecimal(ExactValue(Rational(1, 2)), Decimal), "1/2 = 0.5");
    EXPECT_EQ(ExactWithDecimal(ExactValue(Rational(1, 3)), Decimal), "1/3 ≈ 0.333333333333");
    EXPECT_EQ(ExactWithDecimal(ExactValue(Rational(-4)), Decimal), "−4");
}

TEST(ValueRangeTest, PiecesJoinAndBoundsCloseWhereReached) {
    auto value = [](Extended y, bool reached) {
        return RangeValue{RangeValue::Finite, y, reached, Decimal(y)};
    };
    const RangeValue up{RangeValue::PlusInfinity, 0.0L, false, ""};
    // A bound closes if at least one entry reaches it: 0 listed as unreached and as reached gives
    // "[0". Pieces meeting at 1 join when one of them reaches 1; if neither does, 1 stays out and
    // ∪ parts them. A single reached value gives "{3}".
    struct Case {
        std::vector<RangePiece> Pieces;
        const char* Text;
    } cases[] = {
        {{{value(0, false), value(1, false), value(0.5L, true)}}, "]0; 1["},
        {{{value(0, false), value(0, true), value(1, false)}}, "[0; 1["},
        {{{value(0, false), value(1, true)}, {value(1, false), up}}, "]0; +∞["},
        {{{value(0, false), value(1, false)}, {value(1, false), value(2, true)}},
         "]0; 1[ ∪ ]1; 2]"},
        {{{value(3, true)}}, "{3}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RangeText(ValueRange(c.Pieces)), c.Text);
}

TEST(SignIntervalsTest, FiniteEdgesAndUnknownSigns) {
    // The third field says whether the edge belongs to the interval: true gives "[−2", false gives
    // "3[".
    const SignEdge left{false, -2.0L, true, "−2"}, right{false, 3.0L, false, "3"};
    const std::vector<SignBreak> breaks = {{0.0L, SignBreak::Gap, "0"}};
    // The callback gives the sign at a point inside each interval. It answers 0 right of the gap,
    // and that interval must be kept with sign 0, not dropped.
    const auto intervals =
        SignIntervals(left, breaks, right, [](Extended x) { return x < 0.0L ? 1 : 0; });
    ASSERT_EQ(intervals.size(), 2u);
    EXPECT_EQ(IntervalText(intervals[0]), "[−2; 0[");
    EXPECT_EQ(IntervalText(intervals[1]), "]0; 3[");
    EXPECT_EQ(intervals[1].Sign, 0);
}

} // namespace
} // namespace kalmor::testing
