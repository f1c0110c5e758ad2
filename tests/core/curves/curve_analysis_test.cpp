// Tests of the curve analysis: a table of functions with their whole analysis from exact
// mathematics, the report's lines, the value table and stopping an analysis.
#include "ui/core/curves/curve_analysis.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/functions/tree_function.h"
#include "engine/numeric/numeric_errors.h"
#include "engine/parser/math_parser.h"
#include "engine/tree/node_count.h"
#include "ui/core/curves/curve_report.h"
#include "ui/core/curves/curve_session.h"
#include "ui/core/curves/curve_table.h"
#include "ui/core/session/calculation_modes.h"
#include "ui/core/session/calculator.h"

namespace kalmor {
namespace {

// More digits than a long double holds, so the constant is the nearest one. Without the L suffix
// it would be rounded to double first, and the comparisons within a few ulp would fail.
constexpr Extended Pi = 3.14159265358979323846264338327950288L;

// An expected point. The defaults let a simple root be written as {x, y}. Multiplicity is compared
// for roots only, Kind for extrema and inflection points only, so the other one may keep its
// default.
struct Point {
    Extended X;
    Extended Y;
    int Multiplicity = 1;
    PointKind Kind = PointKind::Root;
};

// An expected gap. Limit is compared for holes only; poles and jumps leave it at 0.
struct Gap {
    GapKind Kind;
    Extended X;
    Extended Limit = 0.0L; // hole
};

// One row of the table. The rows are written without field names, so the order of the fields must
// not change, and a new field belongs at the end with a default.
struct Case {
    const char* Note;
    const char* Formula;
    Extended From;
    Extended To;
    // Unknown leaves the symmetry unchecked, as for ln(x).
    SymmetryKind Symmetry;
    // This list and the three after it must be sorted by x, since the comparison goes index by
    // index.
    std::vector<Point> Roots;
    std::vector<Point> Extrema;     // Kind Maximum / Minimum
    std::vector<Point> Inflections; // Kind Inflection / Saddle
    std::vector<Gap> Gaps;
    // False skips the extrema and the inflection points alike. The row with five simple roots uses
    // it, as it gives no expected values for them.
    bool CheckExtrema = true;
    // Bounds that values beside a jump approach but never take.
    std::optional<Extended> Infimum = std::nullopt;
    // Left out, a bound is still checked: the analysis must then report none.
    std::optional<Extended> Supremum = std::nullopt;
};

// The long double argument picks the long double overload; a double root would be off by far more
// than the few ulp that Close() allows.
const Extended R2 = std::sqrt(2.0L);
const Extended R3 = std::sqrt(3.0L);

const std::vector<Case>& Cases() {
    using K = PointKind;
    // The values are worked out by hand. For x^4-4*x^2, f' = 4x^3-8x vanishes at 0 and ±√2 with
    // f(√2) = 4-8 = -4, and f'' = 12x^2-8 at ±√(2/3), where f = 4/9-8/3 = -20/9. For exp(1/x), f''
    // has the factor 2x+1, hence the inflection point at -0.5.
    static const std::vector<Case> cases = {
        {"two simple roots, an even parabola",
         "x^2-2",
         -10,
         10,
         SymmetryKind::Even,
         {{-R2, 0}, {R2, 0}},
         {{0, -2, 1, K::Minimum}},
         {},
         {}},
        {"a simple and a double root",
         "(x-1)^2*(x+2)",
         -10,
         10,
         SymmetryKind::Neither,
         {{-2, 0}, {1, 0, 2}},
         {{-1, 4, 1, K::Maximum}, {1, 0, 1, K::Minimum}},
         {{0, 2, 1, K::Inflection}},
         {}},
        {"a triple root is a saddle point",
         "(x-2)^3",
         -10,
         10,
         SymmetryKind::Neither,
         {{2, 0, 3}},
         {},
         {{2, 0, 1, K::Saddle}},
         {}},
        {"a saddle point off the axis, expanded",
         "x^3-3*x^2+3*x",
         -10,
         10,
         SymmetryKind::Neither,
         {{0, 0}},
         {},
         {{1, 1, 1, K::Saddle}},
         {}},
        {"odd cubic",
         "x^3-3*x",
         -10,
         10,
         SymmetryKind::Odd,
         {{-R3, 0}, {0, 0}, {R3, 0}},
         {{-1, 2, 1, K::Maximum}, {1, -2, 1, K::Minimum}},
         {{0, 0, 1, K::Inflection}},
         {}},
        {"even quartic with a double root",
         "x^4-4*x^2",
         -10,
         10,
         SymmetryKind::Even,
         {{-2, 0}, {0, 0, 2}, {2, 0}},
         {{-R2, -4, 1, K::Minimum}, {0, 0, 1, K::Maximum}, {R2, -4, 1, K::Minimum}},
         {{-std::sqrt(2.0L / 3.0L), -20.0L / 9.0L, 1, K::Inflection},
          {std::sqrt(2.0L / 3.0L), -20.0L / 9.0L, 1, K::Inflection}},
         {}},
        {"no root", "x^2+1", -10, 10, SymmetryKind::Even, {}, {{0, 1, 1, K::Minimum}}, {}, {}},
        {"five simple roots",
         "(x+4)*(x+2)*x*(x-1)*(x-3)",
         -10,
         10,
         SymmetryKind::Neither,
         {{-4, 0}, {-2, 0}, {0, 0}, {1, 0}, {3, 0}},
         {},
         {},
         {},
         false},
        {"pole, hole and the asymptote y = 0",
         "(x-1)/((x-1)*(x+2))",
         -10,
         10,
         SymmetryKind::Neither,
         {},
         {},
         {},
         {{GapKind::Pole, -2}, {GapKind::Hole, 1, 1.0L / 3.0L}}},
        {"many roots of sin",
         "sin(x)",
         -10,
         10,
         SymmetryKind::Odd,
         {{-3 * Pi, 0}, {-2 * Pi, 0}, {-Pi, 0}, {0, 0}, {Pi, 0}, {2 * Pi, 0}, {3 * Pi, 0}},
         {{-2.5L * Pi, -1, 1, K::Minimum},
          {-1.5L * Pi, 1, 1, K::Maximum},
          {-0.5L * Pi, -1, 1, K::Minimum},
          {0.5L * Pi, 1, 1, K::Maximum},
          {1.5L * Pi, -1, 1, K::Minimum},
          {2.5L * Pi, 1, 1, K::Maximum}},
         {{-3 * Pi, 0, 1, K::Inflection},
          {-2 * Pi, 0, 1, K::Inflection},
          {-Pi, 0, 1, K::Inflection},
          {0, 0, 1, K::Inflection},
          {Pi, 0, 1, K::Inflection},
          {2 * Pi, 0, 1, K::Inflection},
          {3 * Pi, 0, 1, K::Inflection}},
         {}},
        {"tan: its roots, no root at its poles",
         "tan(x)",
         -5,
         5,
         SymmetryKind::Odd,
         {{-Pi, 0}, {0, 0}, {Pi, 0}},
         {},
         {{-Pi, 0, 1, K::Inflection}, {0, 0, 1, K::Inflection}, {Pi, 0, 1, K::Inflection}},
         {{GapKind::Pole, -1.5L * Pi},
          {GapKind::Pole, -0.5L * Pi},
          {GapKind::Pole, 0.5L * Pi},
          {GapKind::Pole, 1.5L * Pi}}},
        {"1/x has a pole and no root",
         "1/x",
         -10,
         10,
         SymmetryKind::Odd,
         {},
         {},
         {},
         {{GapKind::Pole, 0}}},
        {"ln: undefined up to 0", "ln(x)", -10, 10, SymmetryKind::Unknown, {{1, 0}}, {}, {}, {}},
        {"x*ln(x): the minimum at 1/e",
         "x*ln(x)",
         -5,
         5,
         SymmetryKind::Unknown,
         {{1, 0}},
         {{1 / std::exp(1.0L), -1 / std::exp(1.0L), 1, K::Minimum}},
         {},
         {}},
        {"exp: one root",
         "exp(x)-2",
         -10,
         10,
         SymmetryKind::Neither,
         {{std::log(2.0L), 0}},
         {},
         {},
         {}},
        // |x²-1|-1 = -x² near 0: a double root and a smooth maximum there, kinks at ±1.
        {"kinks off the axis and a double root between them",
         "abs(x^2-1)-1",
         -10,
         10,
         SymmetryKind::Even,
         {{-R2, 0}, {0, 0, 2}, {R2, 0}},
         {{-1, -1, 1, K::Minimum}, {0, 0, 1, K::Maximum}, {1, -1, 1, K::Minimum}},
         {},
         {}},
        // kx on [k; k+1): 0 all over [0; 1) (no single root, the value 0 taken), jumps from
        // k(k-1) to k² at every other whole number; the ends' 100 is the greatest value.
        {"a constant stretch takes its value",
         "floor(x)*x",
         -10,
         10,
         SymmetryKind::Neither,
         {},
         {},
         {},
         {{GapKind::Jump, -9},
          {GapKind::Jump, -8},
          {GapKind::Jump, -7},
          {GapKind::Jump, -6},
          {GapKind::Jump, -5},
          {GapKind::Jump, -4},
          {GapKind::Jump, -3},
          {GapKind::Jump, -2},
          {GapKind::Jump, -1},
          {GapKind::Jump, 1},
          {GapKind::Jump, 2},
          {GapKind::Jump, 3},
          {GapKind::Jump, 4},
          {GapKind::Jump, 5},
          {GapKind::Jump, 6},
          {GapKind::Jump, 7},
          {GapKind::Jump, 8},
          {GapKind::Jump, 9}}},
        {"roots at the bounds of the domain",
         "sqrt(4-x^2)",
         -10,
         10,
         SymmetryKind::Even,
         {{-2, 0}, {2, 0}},
         {{0, 2, 1, K::Maximum}},
         {},
         {}},
        {"roots at the interval's ends",
         "x^2-4",
         -2,
         2,
         SymmetryKind::Even,
         {{-2, 0}, {2, 0}},
         {{0, -4, 1, K::Minimum}},
         {},
         {}},
        {"a saw: 0 at every whole number, its root and minimum; 1 approached, never taken",
         "x-floor(x)",
         -4.5L,
         4.5L,
         SymmetryKind::Neither,
         {{-4, 0}, {-3, 0}, {-2, 0}, {-1, 0}, {0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}},
         {{-4, 0, 1, K::Minimum},
          {-3, 0, 1, K::Minimum},
          {-2, 0, 1, K::Minimum},
          {-1, 0, 1, K::Minimum},
          {0, 0, 1, K::Minimum},
          {1, 0, 1, K::Minimum},
          {2, 0, 1, K::Minimum},
          {3, 0, 1, K::Minimum},
          {4, 0, 1, K::Minimum}},
         {},
         {{GapKind::Jump, -4},
          {GapKind::Jump, -3},
          {GapKind::Jump, -2},
          {GapKind::Jump, -1},
          {GapKind::Jump, 0},
          {GapKind::Jump, 1},
          {GapKind::Jump, 2},
          {GapKind::Jump, 3},
          {GapKind::Jump, 4}},
         true,
         std::nullopt,
         1.0L},
        {"the saw with jumps at the interval's ends: roots and minima there too, no extremum "
         "beside them",
         "x-floor(x)",
         -3,
         3,
         SymmetryKind::Neither,
         {{-3, 0}, {-2, 0}, {-1, 0}, {0, 0}, {1, 0}, {2, 0}, {3, 0}},
         {{-3, 0, 1, K::Minimum},
          {-2, 0, 1, K::Minimum},
          {-1, 0, 1, K::Minimum},
          {0, 0, 1, K::Minimum},
          {1, 0, 1, K::Minimum},
          {2, 0, 1, K::Minimum},
          {3, 0, 1, K::Minimum}},
         {},
         {{GapKind::Jump, -2},
          {GapKind::Jump, -1},
          {GapKind::Jump, 0},
          {GapKind::Jump, 1},
          {GapKind::Jump, 2}},
         true,
         std::nullopt,
         1.0L},
        {"a jump from -3 to 3 with the value 0 between: -3 approached, never taken",
         "sgn(x-1)*(x+2)",
         -10,
         10,
         SymmetryKind::Neither,
         {{-2, 0}},
         {},
         {},
         {{GapKind::Jump, 1}},
         true,
         -3.0L},
        {"a cusp off the axis is the maximum",
         "1-(x^2)^(1/3)",
         -10,
         10,
         SymmetryKind::Even,
         {{-1, 0}, {1, 0}},
         {{0, 1, 1, K::Maximum}},
         {},
         {}},
        {"a one-sided pole where the values overflow on their way to it",
         "exp(1/x)",
         -10,
         10,
         SymmetryKind::Neither,
         {},
         {},
         {{-0.5L, std::exp(-2.0L), 1, K::Inflection}},
         {{GapKind::Pole, 0}}},
    };
    return cases;
}

// A few ulp of the exact value; for 0 an absolute bound of the same size at 1.
bool Close(Extended got, Extended want) {
    // The step from |want| to the next larger number. LDBL_MIN as the lower limit keeps the step
    // from being taken among denormal numbers. With a 64-bit mantissa the step at 2 is about
    // 2.2E-19, so eight of them allow about 1.7E-18.
    const Extended ulp = std::nextafter(std::max(std::fabs(want), LDBL_MIN), LDBL_MAX) -
                         std::max(std::fabs(want), LDBL_MIN);
    // Around 0 the step would be so tiny that a result with the least rounding error would fail,
    // so 0 is measured with the spacing of numbers at 1.
    const Extended tolerance = want == 0.0L ? 8.0L * LDBL_EPSILON : 8.0L * ulp;
    return std::fabs(got - want) <= tolerance;
}

// Checks for every test that as many tree nodes are alive after it as before. The locals of the
// test body are gone by the time TearDown runs, so a node that is left over has been leaked, also
// on the path where an analysis is broken off by an exception.
class CurveAnalysisTest : public ::testing::Test {
  protected:
    // Remembers the count instead of expecting 0, since nodes may already be alive when a test
    // starts.
    void SetUp() override { NodesAtStart_ = NodeCount(); }
    void TearDown() override { EXPECT_EQ(NodeCount(), NodesAtStart_) << "nodes leaked"; }

    // Parses and analyses one formula. The function lives only as long as this call, and the tests
    // go on to write reports from what it returns, so the result must not depend on the function's
    // tree.
    static CurveAnalysis Analyse(const char* formula, Extended from, Extended to,
                                 const TKaProgressCallback& progress = {}) {
        TKaMathTreeFunction function;
        // The function takes the parser over from release(); the reference p is taken beforehand
        // and stays valid because the function keeps it.
        auto parser = std::make_unique<TKaMathParser>(&function);
        TKaMathParser& p = *parser;
        function.SetCreator(parser.release());
        function.DeclareVariable("x");
        p.SetText(formula);
        p.Execute();
        // Has to be an EXPECT: the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_NE(function.Tree(), nullptr) << formula;
        CurveAnalysis analysis = AnalyseCurve(function, "x", {from, to}, progress);
        analysis.Format = NumberFormat{','}; // the report as the German window writes it
        return analysis;
    }

  private:
    int NodesAtStart_ = 0;
};

// Compares found and expected points in order. checkKind decides which property counts beside the
// coordinates: the kind for extrema and inflection points, the multiplicity for roots.
void ExpectPoints(const char* what, const std::vector<CurvePoint>& got,
                  const std::vector<Point>& want, bool checkKind) {
    // Protects the indexing below. A failed ASSERT leaves only this function, so the calling test
    // goes on with its next list.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        // x must be right to within a few ulp. y gets 1e-17, absolute up to |y| = 1 and relative
        // beyond, because it carries the rounding of the whole formula: 1e-17 at a root, 4e-17 at
        // y = -4.
        EXPECT_TRUE(Close(got[i].X, want[i].X))
            << what << " " << i << ": x = " << static_cast<double>(got[i].X) << ", expected "
            << static_cast<double>(want[i].X) << ", off by "
            << static_cast<double>(got[i].X - want[i].X);
        EXPECT_LE(std::fabs(got[i].Y - want[i].Y), 1e-17L * std::max(1.0L, std::fabs(want[i].Y)))
            << what << " " << i << ": y = " << static_cast<double>(got[i].Y);
        if (checkKind)
            EXPECT_EQ(got[i].Kind, want[i].Kind) << what << " " << i;
        else
            EXPECT_EQ(got[i].Multiplicity, want[i].Multiplicity) << what << " " << i;
    }
}

// Runs each row of the table through the analysis. The lists must have the expected lengths, so an
// invented point fails just as a lost one does.
TEST_F(CurveAnalysisTest, FindsEveryPointAndNothingElse) {
    for (const Case& c : Cases()) {
        // Puts the row's note and formula on every failure below, which would otherwise name only
        // an index.
        SCOPED_TRACE(std::string(c.Note) + ": " + c.Formula);
        const CurveAnalysis a = Analyse(c.Formula, c.From, c.To);
        ASSERT_TRUE(a.Defined);
        if (c.Symmetry != SymmetryKind::Unknown) {
            EXPECT_EQ(a.Symmetry.Kind, c.Symmetry);
        }
        ExpectPoints("root", a.Roots, c.Roots, false);
        if (c.CheckExtrema) {
            ExpectPoints("extremum", a.Extrema, c.Extrema, true);
            ExpectPoints("inflection", a.Inflections, c.Inflections, true);
        }
        // The bounds are compared exactly, an absent one included: where the row gives none, the
        // analysis must have none either.
        EXPECT_EQ(a.Infimum, c.Infimum);
        EXPECT_EQ(a.Supremum, c.Supremum);
        ASSERT_EQ(a.Gaps.size(), c.Gaps.size());
        for (std::size_t i = 0; i < c.Gaps.size(); ++i) {
            EXPECT_EQ(a.Gaps[i].Kind, c.Gaps[i].Kind) << i;
            // An absolute bound, wider than the one for points but still far below the distance
            // between any two gaps in the table.
            EXPECT_LE(std::fabs(a.Gaps[i].X - c.Gaps[i].X), 1e-15L) << i;
            // A hole's limit is kept in Left. It is allowed a much wider error than the points:
            // 1/3 need be met only within 1e-11.
            if (c.Gaps[i].Kind == GapKind::Hole) {
                EXPECT_NEAR(static_cast<double>(a.Gaps[i].Left),
                            static_cast<double>(c.Gaps[i].Limit), 1e-11);
            }
        }
    }
}

// Each formula stands for one kind of domain or of behaviour far out. The expected numbers are
// compared exactly, so a limit such as 2 must come out as 2 and not as something beside it.
TEST_F(CurveAnalysisTest, TellsTheDomainAndTheBehaviourFarOut) {
    const CurveAnalysis ln = Analyse("ln(x)", -10, 10);
    ASSERT_EQ(ln.Undefined.size(), 1u);
    EXPECT_EQ(ln.Undefined[0].From, -10.0L);
    EXPECT_EQ(ln.Undefined[0].To, 0.0L);
    EXPECT_TRUE(ln.Undefined[0].ToIncluded); // ln(0) has no value
    EXPECT_EQ(ln.MinusInfinity.Kind, TrendKind::Undefined);
    EXPECT_EQ(ln.PlusInfinity.Kind, TrendKind::GrowsUp);

    // Unlike ln at 0, the root has a value at its bound, so the undefined stretch stops short of
    // 0.3. The bound must be the long double nearest to 0.3, though the zero of x-0.3 is no short
    // binary number.
    const CurveAnalysis root = Analyse("sqrt(x-0.3)", -10, 10);
    ASSERT_EQ(root.Undefined.size(), 1u);
    EXPECT_EQ(root.Undefined[0].To, 0.3L);
    EXPECT_FALSE(root.Undefined[0].ToIncluded); // sqrt(0) = 0

    // The leading terms 2x² and x² give the limit 2 on both sides; the two gaps are the zeros ±3
    // of the denominator.
    const CurveAnalysis rational = Analyse("(2*x^2+1)/(x^2-9)", -10, 10);
    EXPECT_EQ(rational.PlusInfinity.Kind, TrendKind::Limit);
    EXPECT_EQ(rational.PlusInfinity.Limit, 2.0L);
    EXPECT_EQ(rational.MinusInfinity.Limit, 2.0L);
    EXPECT_EQ(rational.Gaps.size(), 2u);

    // Dividing gives (x^2+1)/(x-3) = x+3 + 10/(x-3). The last term dies away, which leaves the
    // line with slope 1 and offset 3.
    const CurveAnalysis oblique = Analyse("(x^2+1)/(x-3)", -10, 10);
    EXPECT_TRUE(oblique.PlusInfinity.Asymptote);
    EXPECT_EQ(oblique.PlusInfinity.Slope, 1.0L);
    EXPECT_EQ(oblique.PlusInfinity.Offset, 3.0L);

    EXPECT_EQ(Analyse("sin(x)", -10, 10).PlusInfinity.Kind, TrendKind::Oscillates);
    EXPECT_EQ(Analyse("exp(x)", -10, 10).PlusInfinity.Kind, TrendKind::GrowsUp);
    EXPECT_EQ(Analyse("exp(x)", -10, 10).MinusInfinity.Limit, 0.0L);
    // Towards minus infinity exp(0-x) grows and carries the swings of sin with it, so there is
    // neither a limit nor growth to one side.
    EXPECT_EQ(Analyse("sin(x)*exp(0-x)", -10, 10).MinusInfinity.Kind,
              TrendKind::OscillatesUnbounded);
    EXPECT_EQ(Analyse("cosh(x)", -10, 10).MinusInfinity.Kind, TrendKind::GrowsUp);
}

TEST_F(CurveAnalysisTest, JumpsAndKinks) {
    // Left and Right are the values on either side of the jump. Zero lies between -1 and 1, yet a
    // change of sign alone must not be counted as a root.
    const CurveAnalysis sgn = Analyse("sgn(x-0.5)", -10, 10);
    ASSERT_EQ(sgn.Gaps.size(), 1u);
    EXPECT_EQ(sgn.Gaps[0].Kind, GapKind::Jump);
    EXPECT_EQ(sgn.Gaps[0].Left, -1.0L);
    EXPECT_EQ(sgn.Gaps[0].Right, 1.0L);
    EXPECT_TRUE(sgn.Roots.empty()) << "a jump through zero is no root";

    // The ends at half numbers keep every jump inside the interval: the whole numbers -2 to 2,
    // with k found at index k + 2. Before k the value is k-1, from k on it is k.
    const CurveAnalysis floor = Analyse("floor(x)", -2.5L, 2.5L);
    ASSERT_EQ(floor.Gaps.size(), 5u);
    for (int k = -2; k <= 2; ++k) {
        const CurveGap& jump = floor.Gaps[static_cast<std::size_t>(k + 2)];
        EXPECT_EQ(jump.Kind, GapKind::Jump);
        EXPECT_LE(std::fabs(jump.X - k), 1e-15L) << k;
        EXPECT_EQ(jump.Left, k - 1.0L);
        EXPECT_EQ(jump.Right, static_cast<Extended>(k));
    }
    EXPECT_TRUE(floor.Roots.empty()) << "floor is 0 on [0; 1), no single root";

    // Near 0 the curve gets steeper without limit, which on a grid looks much like a jump, but the
    // values on both sides run to the same -1.
    const CurveAnalysis cusp = Analyse("abs(x)^0.5-1", -5, 5);
    EXPECT_TRUE(cusp.Gaps.empty()) << "a cusp is no jump";
    ASSERT_EQ(cusp.Extrema.size(), 1u);
    EXPECT_EQ(cusp.Extrema[0].Kind, PointKind::Minimum);
    EXPECT_EQ(cusp.Extrema[0].X, 0.0L);

    // A kink changes the slope from -1 to 1 at once. It must come out as a minimum and not bring
    // an inflection point with it.
    const CurveAnalysis abs = Analyse("abs(x-1)", -10, 10);
    ASSERT_EQ(abs.Extrema.size(), 1u);
    EXPECT_EQ(abs.Extrema[0].Kind, PointKind::Minimum);
    EXPECT_TRUE(Close(abs.Extrema[0].X, 1.0L));
    EXPECT_TRUE(abs.Inflections.empty());
}

TEST_F(CurveAnalysisTest, ATripleRootMultipliedOutIsOneRootInsideItsRoundingBand) {
    // Near 1, x^3-3*x^2+3*x-1 is rounding noise over some 1E-6: one root, not exact.
    const CurveAnalysis a = Analyse("x^3-3*x^2+3*x-1", -10, 10);
    // The noise changes sign many times around 1. Each change taken by itself would be a root, so
    // all of them must be merged into one with multiplicity 3.
    ASSERT_EQ(a.Roots.size(), 1u);
    EXPECT_EQ(a.Roots[0].Multiplicity, 3);
    EXPECT_FALSE(a.Roots[0].Exact);
    // The terms are as large as 3, so their rounding error is some 2E-19. That equals (x-1)^3 at a
    // distance of about 6E-7, and x cannot be found more closely than that; 1e-5 leaves room above
    // it.
    EXPECT_LE(std::fabs(a.Roots[0].X - 1.0L), 1e-5L);
    EXPECT_TRUE(a.Extrema.empty());
    ASSERT_EQ(a.Inflections.size(), 1u);
    EXPECT_EQ(a.Inflections[0].Kind, PointKind::Saddle);
}

// Looks for pieces of the finished text, so the order of the sections is not tested, only their
// wording and numbers. Decimal commas come from the format that Analyse() sets.
TEST_F(CurveAnalysisTest, ReportsOneFactPerLineInTheCalculatorsNumbers) {
    const CurveAnalysis a = Analyse("x^3-3*x", -10, 10);
    const std::string text = ReportText(CurveReport(a, {}));
    // The entry for √3 breaks off after "einfach; " because an inexact root is followed by more
    // text in the bracket, which this test leaves open. The value at the left end is -1000+30 =
    // -970.
    for (const char* line :
         {"[Definitionsbereich]\n", "[Symmetrie]\n", "[Nullstellen]\n", "[Polstellen]\n",
          "[Extrempunkte]\n", "[Wendepunkte]\n", "[Verhalten am Rand]\n", "f'(x) = 3*x^2-3\n",
          "Nullstelle: x ≈ 1,73205080756888 (einfach; ", "Nullstelle: x = 0 (einfach)\n",
          "Maximum: x = -1, y = 2\n", "Minimum: x = 1, y = -2\n", "Wendepunkt: x = 0, y = 0\n",
          "Punktsymmetrisch zum Ursprung: ungerade (symbolisch gezeigt)\n", "Polstellen]\nkeine\n",
          "Linker Rand: f(-10) = -970\n", "Für x → +∞: wächst unbeschränkt (gegen +∞)"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // With {} as the second argument the report carries no value table.
    EXPECT_EQ(text.find("Wertetabelle"), std::string::npos);

    // The factor x-1 cancels and leaves 1/(x+2): a hole at 1 with the limit 1/3, and a pole at -2
    // where the sign changes.
    const std::string rational =
        ReportText(CurveReport(Analyse("(x-1)/((x-1)*(x+2))", -10, 10), {}));
    for (const char* line :
         {"Polstelle: x = -2 (mit Vorzeichenwechsel)\n",
          "Hebbare Lücke: x = 1, Grenzwert y ≈ 0,333333333333\n", "Für x → −∞: gegen 0 (≈)"})
        EXPECT_NE(rational.find(line), std::string::npos) << line << "\n" << rational;
}

TEST_F(CurveAnalysisTest, StopsWhenAsked) {
    int calls = 0;
    // Returning true asks the analysis to stop. The counter shows afterwards that the callback was
    // really reached.
    const TKaProgressCallback stop = [&calls](std::uint64_t, std::uint64_t) {
        ++calls;
        return true;
    };
    // The meter calls back every few milliseconds: the analysis of a polynomial of degree 38
    // (tens of milliseconds) reaches a call on any machine, which a quick formula need not.
    std::string formula = "1.125*x";
    // Each of the 37 rounds multiplies by x once more, which takes the degree from 1 to 38. The
    // nested form needs just one multiplication and one addition per round.
    for (int i = 0; i < 37; ++i)
        formula = "(" + formula + (i % 2 == 0 ? "-0.625" : "+1.875") + ")*x";
    try {
        Analyse(formula.c_str(), -10, 10, stop);
        FAIL() << "not stopped";
    } catch (const EKaCancelled& error) {
        // The exception's text is fixed here word for word. As it unwinds, the function inside
        // Analyse() is destroyed, and TearDown then checks that no node was left behind.
        EXPECT_STREQ(error.what(), "Berechnung abgebrochen");
    }
    EXPECT_GE(calls, 1);
}

TEST(CurveTableTest, StepsAndCsv) {
    // The steps are round numbers that split the range into a handy number of parts: 20 for -10 to
    // 10, 18 for 1 to 10 and 15 for 0 to 0.3.
    EXPECT_EQ(DefaultTableStep(-10, 10), 1.0L);
    EXPECT_EQ(DefaultTableStep(1, 10), 0.5L);
    EXPECT_EQ(DefaultTableStep(0, 0.3L), 0.02L);

    Calculator calculator(NumberFormat{','});
    calculator.SetInputText("1/x");
    CurveSession session;
    // Run() comes first: the session's Table() then needs nothing but the step, taking function
    // and interval from that run.
    ASSERT_TRUE(session.Run(calculator, "x", {-1, 1}, {}));
    const std::vector<TableRow> rows = session.Table(0.5L);
    // Both ends belong to the table: -1, -0.5, 0, 0.5 and 1. The row at 0 is not dropped but
    // carries the error text in place of a value.
    ASSERT_EQ(rows.size(), 5u);
    // The format's decimal comma is why the fields are parted by semicolons.
    EXPECT_EQ(TableCsv(rows, "x", calculator.Format()),
              "x;f(x)\n-1;-1\n-0,5;-2\n0;Division durch 0\n0,5;2\n1;1\n");
    // A step of 0 would never reach the other end; the answer is an empty table. At 0.001 the
    // interval of length 2 gives 2000 steps and so 2001 rows.
    EXPECT_TRUE(session.Table(0.0L).empty());
    EXPECT_EQ(session.Table(0.001L).size(), 2001u);
}

// Every row, on the pool and with failures of either kind among many rows, is what one
// evaluation at its x gives: the value bit for bit, or the error text.
TEST(CurveTableTest, RowsAreSingleEvaluations) {
    Calculator calculator;
    // ln fails for every x up to 0, so about half of the rows carry an error text and lie in one
    // long run, beside rows with values.
    calculator.SetInputText("ln(x)+1/(x-0.5)");
    CurveSession session;
    ASSERT_TRUE(session.Run(calculator, "x", {-1, 1}, {}));
    const std::vector<TableRow> rows = session.Table(0.001L);
    ASSERT_EQ(rows.size(), 2001u);
    TKaMathTreeFunction& main = calculator.MainFunction();
    for (const TableRow& row : rows) {
        main.SetVariable("x", row.X);
        main.Evaluate();
        // An ASSERT ends the test at the first differing row instead of reporting perhaps hundreds
        // of them.
        ASSERT_EQ(row.Defined, main.ErrorText.empty()) << static_cast<double>(row.X);
        // Comparing bytes is stricter than ==, which takes 0 and -0 for equal. ExtendedBytes is
        // used for the length because a long double can hold padding bytes with arbitrary content.
        if (row.Defined)
            ASSERT_EQ(std::memcmp(&row.Y, &main.Value, ExtendedBytes), 0);
        else
            ASSERT_EQ(row.Value, main.ErrorText) << static_cast<double>(row.X);
    }
}

TEST(CurveSessionTest, ReadsThePanelAndFailsForUnreadableFormulas) {
    // Untouched edits give the range 1 to 10. Setting the upper bound to 1 as well leaves an
    // interval without length, and the range falls back to -10 to 10.
    ModeEdits edits;
    EXPECT_EQ(DefaultAnalysisRange(edits).From, 1.0L);
    EXPECT_EQ(DefaultAnalysisRange(edits).To, 10.0L);
    edits.IntgNumToEdit = "1";
    EXPECT_EQ(DefaultAnalysisRange(edits).From, -10.0L) << "von = bis";
    EXPECT_EQ(DefaultAnalysisRange(edits).To, 10.0L);

    Calculator calculator;
    CurveSession session;
    calculator.SetInputText("2*+");
    EXPECT_FALSE(session.Run(calculator, "x", {-10, 10}, {}));
    EXPECT_EQ(session.Error, "Syntaxfehler");
    // The argument is at most -1 for every x. Unlike "2*+" the formula can be read, so this
    // failure comes from the analysis and has its own message.
    calculator.SetInputText("ln(0-x^2-1)");
    EXPECT_FALSE(session.Run(calculator, "x", {-10, 10}, {}));
    EXPECT_EQ(session.Error, "Die Formel ist im Intervall nirgends definiert");
    calculator.SetInputText("a*x^2-1");
    // The value is set after the formula has been entered and before Run(). With a = 4 the
    // equation 4x^2 = 1 has the roots ±0.5, of which the interval from 0 to 10 holds one; with
    // another a the root would lie elsewhere.
    calculator.MainFunction().DeclareVariable("a");
    calculator.MainFunction().SetVariable("a", 4);
    ASSERT_TRUE(session.Run(calculator, "x", {0, 10}, {}));
    ASSERT_EQ(session.Analysis.Roots.size(), 1u);
    EXPECT_EQ(session.Analysis.Roots[0].X, 0.5L) << "parameters keep their values";
}

// A root or an extremum at a kink lies exactly at the kink and says so; no inflection point
// is invented beside it.
TEST_F(CurveAnalysisTest, PutsRootsAndExtremaExactlyAtKinks) {
    // Shadows the outer Point: here only the place matters and whether the analysis must mark it
    // as a kink.
    struct Point {
        Extended X;
        bool Kink;
    };
    struct Case {
        const char* Formula;
        std::vector<Point> Roots;
        std::vector<Point> Minima;
        std::vector<Point> Maxima;
    };
    // |x^2-4| has its kinks where it touches the axis, so ±2 are roots and minima in one, while
    // the maximum at 0 is smooth. |x-2|*(x+1) equals (2-x)*(x+1) left of 2, which is greatest
    // midway between -1 and 2, at 0.5.
    const Case cases[] = {
        {"abs(x^2-4)", {{-2, true}, {2, true}}, {{-2, true}, {2, true}}, {{0, false}}},
        {"abs(x-2)*(x+1)", {{-1, false}, {2, true}}, {{2, true}}, {{0.5L, false}}},
        {"x^2-4*abs(x)+3",
         {{-3, false}, {-1, false}, {1, false}, {3, false}},
         {{-2, false}, {2, false}},
         {{0, true}}},
        {"abs(x)", {{0, true}}, {{0, true}}, {}},
        {"sqrt(abs(x))", {{0, true}}, {{0, true}}, {}},
        // Smooth where abs's argument vanishes: the inflection point stays.
        {"x*abs(x)", {{0, false}}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Formula);
        const CurveAnalysis a = Analyse(c.Formula, -10, 10);
        ASSERT_EQ(a.Roots.size(), c.Roots.size());
        // At a kink exactly; elsewhere (a numerical f') as close as the derivative lets it.
        const auto tolerance = [](const Point& p) { return p.Kink ? 0.0L : 1e-12L; };
        for (std::size_t i = 0; i < c.Roots.size(); ++i) {
            EXPECT_LE(std::fabs(a.Roots[i].X - c.Roots[i].X), tolerance(c.Roots[i])) << i;
            EXPECT_EQ(a.Roots[i].Kink, c.Roots[i].Kink) << i;
        }
        // Splits the extrema by kind and keeps their order from left to right, so that they can be
        // compared with the table index by index.
        std::vector<Point> minima, maxima;
        for (const CurvePoint& p : a.Extrema)
            (p.Kind == PointKind::Minimum ? minima : maxima).push_back({p.X, p.Kink});
        ASSERT_EQ(minima.size(), c.Minima.size());
        ASSERT_EQ(maxima.size(), c.Maxima.size());
        for (std::size_t i = 0; i < minima.size(); ++i) {
            EXPECT_LE(std::fabs(minima[i].X - c.Minima[i].X), tolerance(c.Minima[i])) << i;
            EXPECT_EQ(minima[i].Kink, c.Minima[i].Kink) << i;
        }
        for (std::size_t i = 0; i < maxima.size(); ++i) {
            EXPECT_LE(std::fabs(maxima[i].X - c.Maxima[i].X), tolerance(c.Maxima[i])) << i;
            EXPECT_EQ(maxima[i].Kink, c.Maxima[i].Kink) << i;
        }
        // x*abs(x) bends from -x^2 to x^2 at 0 and is the only row with an inflection point.
        const bool smooth = std::string(c.Formula) == "x*abs(x)";
        EXPECT_EQ(a.Inflections.size(), smooth ? 1u : 0u);
    }
}

// "=" only for exact values; where the exact value is 0 (a double root, an inflection point on
// the axis) the report says 0, not the rounding left beside it.
TEST_F(CurveAnalysisTest, ShowsExactValuesWithEqualsAndZeroWhereItIsZero) {
    struct Case {
        const char* Formula;
        std::vector<const char*> Present;
        std::vector<const char*> Absent;
    };
    // For sin(x)+cos(x), f'' = -f, so every inflection point lies on the axis, at -π/4 and -5π/4
    // among others. Computed there, f leaves a tiny remainder; such remainders are what the Absent
    // pieces of the first two rows look for.
    const Case cases[] = {
        {"sin(x)+cos(x)",
         {"Wendepunkt: x ≈ -0,785398163397448, y = 0 (",
          "Wendepunkt: x ≈ -3,92699081698724, y = 0 ("},
         {"y ≈ 0", "y ≈ 2,16840434497101E-19"}},
        {"(x^2-2)^2",
         {"Minimum: x ≈ -1,4142135623731, y = 0 (", "Minimum: x ≈ 1,4142135623731, y = 0 (",
          "Maximum: x = 0, y = 4\n"},
         {"y ≈ 1,17549435082229E-38"}},
        {"x^4-4*x^2+2", {"Nullstelle: x ≈ -0,765366864730"}, {"Nullstelle: x = -0,7"}},
        {"ln(x^2+1)", {"Nullstelle: x = 0 (doppelt)\n", "Minimum: x = 0, y = 0\n"}, {}},
        {"x^3-3*x", {"Wendepunkt: x = 0, y = 0\n", "Maximum: x = -1, y = 2\n"}, {}},
        // An exact x with a value that is no short number: y only approximately.
        {"x^3/3-x", {"Maximum: x = -1, y ≈ 0,666666666666"}, {"y = 0,666"}},
    };
    for (const Case& c : cases) {
        // An opening bracket at the end of a wanted piece leaves open what the report says inside
        // it, but makes sure that the number before it is complete.
        const std::string text = ReportText(CurveReport(Analyse(c.Formula, -10, 10), {}));
        for (const char* line : c.Present)
            EXPECT_NE(text.find(line), std::string::npos) << c.Formula << ": " << line << "\n"
                                                          << text;
        // Rules out the wrong form of a line: the equals sign before a rounded number, or a
        // remainder printed in place of 0.
        for (const char* part : c.Absent)
            EXPECT_EQ(text.find(part), std::string::npos) << c.Formula << ": " << part << "\n"
                                                          << text;
    }
}

// At a cusp the slopes grow without bound: the root has no whole multiplicity and the extremum
// is named a Spitze; a kink's slopes stay finite.
TEST_F(CurveAnalysisTest, NamesCuspsAndGivesOnlyWholeMultiplicities) {
    struct Case {
        const char* Formula;
        std::vector<const char*> Lines;
    };
    // The slope of sqrt(abs(x)) is 1/(2√x) right of 0 and grows beyond any bound, so the point is
    // a cusp. That of abs(x) is -1 or 1, so it is a kink. x^2 is smooth there and alone gets a
    // multiplicity.
    const Case cases[] = {
        {"sqrt(abs(x))", {"Nullstelle: x = 0 (Spitze)\n", "Minimum: x = 0, y = 0 (Spitze)\n"}},
        {"(x^2)^(1/3)", {"Nullstelle: x = 0 (Spitze)\n", "Minimum: x = 0, y = 0 (Spitze)\n"}},
        {"abs(x)^0.5-1", {"Nullstelle: x = 1 (einfach)\n", "Minimum: x = 0, y = -1 (Spitze)\n"}},
        {"abs(x)", {"Nullstelle: x = 0 (Knick)\n", "Minimum: x = 0, y = 0 (Knick)\n"}},
        {"x^2", {"Nullstelle: x = 0 (doppelt)\n", "Minimum: x = 0, y = 0\n"}},
    };
    for (const Case& c : cases) {
        const CurveAnalysis a = Analyse(c.Formula, -10, 10);
        const std::string text = ReportText(CurveReport(a, {}));
        for (const char* line : c.Lines)
            EXPECT_NE(text.find(line), std::string::npos) << c.Formula << ": " << line << "\n"
                                                          << text;
        // The steep sides of a cusp or the break at a kink must not bring further extrema or
        // inflection points with them.
        EXPECT_EQ(a.Extrema.size(), 1u) << c.Formula;
        EXPECT_TRUE(a.Inflections.empty()) << c.Formula;
    }
}

// Beside a jump f only approaches the one-sided value: no extremum there.
TEST_F(CurveAnalysisTest, AValueApproachedAtAJumpIsNoExtremum) {
    // Left of 1 the function is -(x+2) and runs to -3, at 1 itself it is 0, and right of it the
    // values start from 3. None of these is an extremum, since the curve passes straight on
    // through the jump.
    const CurveAnalysis sgn = Analyse("sgn(x-1)*(x+2)", -10, 10);
    EXPECT_TRUE(sgn.Extrema.empty()) << "-3 is approached from the left of 1, never reached";
    ASSERT_EQ(sgn.Gaps.size(), 1u);
    EXPECT_EQ(sgn.Gaps[0].Kind, GapKind::Jump);
    // The saw falls from nearly 1 to 0 at each whole number. The 0 is taken, so it is a minimum;
    // the 1 is not.
    const CurveAnalysis saw = Analyse("x-floor(x)", -4.5L, 4.5L);
    for (const CurvePoint& p : saw.Extrema)
        EXPECT_EQ(p.Kind, PointKind::Minimum) << "1 is never reached: no maximum";
    EXPECT_EQ(saw.Gaps.size(), 9u);
}

// Where the values swing ever faster the roots and extrema pile up and cannot all be listed;
// on a narrow interval as on a wide one it is no jump.
TEST_F(CurveAnalysisTest, SaysWhereRootsAndExtremaPileUp) {
    struct Case {
        const char* Formula;
        Extended From, To;
        bool RootsPileUp;
    };
    // The interval's width runs from 2E-5 to 20, so the verdict must not hang on how fine the
    // sampling happens to be. Adding 2 lifts the values to between 1 and 3, where the extrema
    // still pile up but no root is left.
    const Case cases[] = {
        {"sin(1/x)", -0.01L, 0.01L, true},
        {"sin(1/x)", -10, 10, true},
        {"sin(1/x)", -1e-5L, 1e-5L, true},
        {"sin(1/x)+2", -10, 10, false}, // swings, but never through 0
    };
    for (const Case& c : cases) {
        // The formula alone would not tell the rows apart, so the interval's end is added.
        SCOPED_TRACE(std::string(c.Formula) + " on " + std::to_string(static_cast<double>(c.To)));
        const CurveAnalysis a = Analyse(c.Formula, c.From, c.To);
        // Exactly one gap: the wild changes of value between neighbouring samples must not be
        // listed as jumps or poles beside the oscillation.
        ASSERT_EQ(a.Gaps.size(), 1u);
        EXPECT_EQ(a.Gaps[0].Kind, GapKind::Oscillation);
        EXPECT_EQ(a.Gaps[0].X, 0.0L);
        EXPECT_EQ(a.ExtremaPileUp, std::vector<Extended>{0.0L});
        EXPECT_EQ(a.RootsPileUp,
                  c.RootsPileUp ? std::vector<Extended>{0.0L} : std::vector<Extended>{});
    }
    const std::string text = ReportText(CurveReport(Analyse("sin(1/x)", -0.01L, 0.01L), {}));
    for (const char* line :
         {"Unstetigkeit: x = 0 (schwingt)\n",
          "Nullstellen häufen sich bei x = 0: unendlich viele, nicht alle aufgeführt\n",
          "Extrempunkte häufen sich bei x = 0: unendlich viele, nicht alle aufgeführt\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_EQ(text.find("Sprungstelle"), std::string::npos) << text;
}

// Values that overflow on their way to a place are a pole's, as the graph draws it; values
// that only grow beyond the number range are an overflow.
TEST_F(CurveAnalysisTest, TellsOnePolesWhereTheValuesOverflow) {
    // Pole is empty for a function whose values merely leave the number range. OneSided tells that
    // only one side runs off.
    struct Case {
        const char* Formula;
        Extended From, To;
        std::optional<Extended> Pole;
        bool OneSided;
    };
    // exp(1/x) overflows right of 0 and runs to 0 on the left; exp(1/x^2) overflows on both sides.
    // exp(x^2) leaves the 80-bit range once x^2 passes about 11356, so beyond ±106.6, which gives
    // one stretch at each end of ±200.
    const Case cases[] = {
        {"exp(1/x)", -10, 10, 0.0L, true},     {"exp(-1/x)", -10, 10, 0.0L, true},
        {"exp(1/(x-1))", -10, 10, 1.0L, true}, // the overflow lies between two samples
        {"exp(1/x^2)", -10, 10, 0.0L, false},  {"exp(x^2)", -200, 200, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Formula);
        const CurveAnalysis a = Analyse(c.Formula, c.From, c.To);
        if (!c.Pole) {
            EXPECT_TRUE(a.Gaps.empty());
            ASSERT_EQ(a.Undefined.size(), 2u);
            EXPECT_TRUE(a.Undefined[0].Overflow && a.Undefined[1].Overflow);
            // The checks below read *c.Pole, which this row does not have.
            continue;
        }
        EXPECT_TRUE(a.Undefined.empty());
        ASSERT_EQ(a.Gaps.size(), 1u);
        EXPECT_EQ(a.Gaps[0].Kind, GapKind::Pole);
        EXPECT_EQ(a.Gaps[0].X, *c.Pole);
        EXPECT_EQ(a.Gaps[0].OneSided, c.OneSided);
    }
}

// Jumps or poles more than can be listed: the analysis says so instead of listing what the
// sampling would make of them; up to that many, each is found at its place.
TEST_F(CurveAnalysisTest, SaysWhenThePlacesAreTooManyToList) {
    // Between -1000 and 1000 the saw jumps at 1999 inner whole numbers, and tan has some 636
    // poles.
    for (const char* formula : {"x-floor(x)", "tan(x)"}) {
        const CurveAnalysis wide = Analyse(formula, -1000, 1000);
        // Holds the limit that was passed, not the number of places; 0 means that all of them were
        // listed. With the limit passed, the lists of roots, extrema and gaps stay empty.
        EXPECT_EQ(wide.TooManyPlaces, 256) << formula;
        EXPECT_TRUE(wide.Roots.empty() && wide.Extrema.empty() && wide.Gaps.empty()) << formula;
        const std::string text = ReportText(CurveReport(wide, {}));
        for (const char* line :
             {"Nullstellen: nicht aufgeführt (mehr als 256 Pol- oder Sprungstellen im Intervall)\n",
              "Pol- und Sprungstellen: mehr als 256 im Intervall, zu viele zum Auflisten\n"})
            EXPECT_NE(text.find(line), std::string::npos) << formula << ": " << line << text;
    }
    // Here the places stay within the limit. The jumps are the inner whole numbers -99 to 99, 199
    // in all, while roots and minima also stand at both ends, which makes 201.
    const CurveAnalysis saw = Analyse("x-floor(x)", -100, 100);
    EXPECT_EQ(saw.TooManyPlaces, 0);
    ASSERT_EQ(saw.Gaps.size(), 199u);
    ASSERT_EQ(saw.Roots.size(), 201u);
    ASSERT_EQ(saw.Extrema.size(), 201u);
    // Index k + 100 belongs to the whole number k, so one lost or doubled root would shift all
    // that follow and show up here.
    for (int k = -100; k <= 100; ++k) {
        EXPECT_EQ(saw.Roots[static_cast<std::size_t>(k + 100)].X, static_cast<Extended>(k));
        EXPECT_EQ(saw.Extrema[static_cast<std::size_t>(k + 100)].Kind, PointKind::Minimum);
    }
    EXPECT_EQ(saw.Supremum, 1.0L);
}

// The words of the new kinds of points: at a jump, at a cusp, and a bound never taken.
TEST_F(CurveAnalysisTest, NamesPointsAtJumpsAndBoundsNeverTaken) {
    struct Case {
        const char* Formula;
        std::vector<const char*> Lines;
    };
    // For sgn(x-1)*(x+2) the wanted piece runs over three lines: it proves that the list of
    // extrema is empty and that the bound is named right after it.
    const Case cases[] = {
        {"x-floor(x)",
         {"Nullstelle: x = -10 (Sprungstelle)\n", "Nullstelle: x = 3 (Sprungstelle)\n",
          "Minimum: x = 3, y = 0 (Sprungstelle)\n", "Supremum: y ≈ 1, nicht angenommen\n"}},
        {"sgn(x-1)*(x+2)", {"Extrempunkte]\nkeine\nInfimum: y ≈ -3, nicht angenommen\n"}},
        {"1-(x^2)^(1/3)", {"Maximum: x = 0, y = 1 (Spitze)\n"}},
        {"exp(1/x)", {"Polstelle: x = 0 (einseitig)\n", "Definitionslücke: x = 0\n"}},
    };
    for (const Case& c : cases) {
        const std::string text = ReportText(CurveReport(Analyse(c.Formula, -10, 10), {}));
        for (const char* line : c.Lines)
            EXPECT_NE(text.find(line), std::string::npos) << c.Formula << ": " << line << "\n"
                                                          << text;
        // The overflow of exp(1/x) near 0 is already told as a pole and must not appear a second
        // time under its own name.
        EXPECT_EQ(text.find("Überlauf"), std::string::npos) << c.Formula;
    }
}

// A long list is cut to the points nearest the interval's ends, and beside a pile-up to those
// farthest from it; one line says how many more were found and where. The analysis keeps them.
TEST_F(CurveAnalysisTest, CutsLongListsAndSaysHowManyMore) {
    // Counts how often line occurs. The patterns below start with a line break, so only entries at
    // the start of a line are counted.
    const auto count = [](const std::string& text, const std::string& line) {
        std::size_t n = 0;
        for (std::size_t at = text.find(line); at != std::string::npos;
             at = text.find(line, at + 1))
            ++n;
        return n;
    };
    // sin(100x) on [-10; 10]: the roots kπ/100 for |k| ≤ 318; listed k = ±307 … ±318.
    const CurveAnalysis wave = Analyse("sin(100*x)", -10, 10);
    // 318π/100 is 9.990 and the next root 10.02 lies outside, so there are 318 on each side and
    // the one at 0.
    ASSERT_EQ(wave.Roots.size(), 637u);
    const std::string waves = ReportText(CurveReport(wave, {}));
    // Twelve at each end are listed, which leaves 637-24 = 613 for the summary line. The extrema
    // at odd multiples of π/200 number 636, which leaves 612.
    EXPECT_EQ(count(waves, "\nNullstelle: x ≈ "), 24u) << waves;
    for (const char* line :
         {"Nullstelle: x ≈ -9,99026463841554 (", "Nullstelle: x ≈ 9,64468944652067 (",
          "Nullstellen: 613 weitere zwischen x ≈ -9,61327351998477 und x ≈ 9,61327351998477, zu "
          "viele zum Auflisten\n",
          "Extrempunkte: 612 weitere zwischen x ≈ -9,59756555671682 und x ≈ 9,59756555671682, zu "
          "viele zum Auflisten\n"})
        EXPECT_NE(waves.find(line), std::string::npos) << line << "\n" << waves;
    // This is the root for k = 306, the first one no longer listed. The bracket tells a list entry
    // from the summary line, which names the same number without one.
    EXPECT_EQ(waves.find("Nullstelle: x ≈ 9,61327351998477 ("), std::string::npos) << waves;
    // sin(1/x) near 0: the roots 1/(kπ) with k = 32 … 39 on each side, then the pile-up.
    const CurveAnalysis swings = Analyse("sin(1/x)", -0.01L, 0.01L);
    const std::string text = ReportText(CurveReport(swings, {}));
    EXPECT_EQ(count(text, "\nNullstelle: x ≈ "), 16u) << text;
    // 1/(32π) is the outermost root and 1/(39π) the eighth. The next, 1/(40π), is the bound named
    // in the summary line. How many more were found is left open, as it depends on how far the
    // search gets into the pile-up.
    EXPECT_NE(text.find("Nullstelle: x ≈ 0,00994718394324346 ("), std::string::npos) << text;
    EXPECT_NE(text.find("Nullstelle: x ≈ 0,00816179195343053 ("), std::string::npos) << text;
    EXPECT_NE(text.find(" weitere gefunden zwischen x ≈ -0,00795774715459477 und x ≈ "
                        "0,00795774715459477, zu nah an der Häufungsstelle zum Auflisten\n"
                        "Nullstellen häufen sich bei x = 0"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Unstetigkeit: x = 0 (schwingt)\n"), std::string::npos) << text;
    // tan(x) on [-100; 100]: 64 poles at (k + 1/2)π, 12 listed at each end; the oscillation of
    // sin(1/x) stays listed among any number of gaps.
    const std::string poles = ReportText(CurveReport(Analyse("tan(x)", -100, 100), {}));
    // 100/π is 31.8, so the poles reach from 0.5π to 31.5π on each side, 32 each. The twelve
    // outermost end at 20.5π, which makes 19.5π, about 61.26, the bound in the summary line.
    EXPECT_EQ(count(poles, "\nPolstelle: x ≈ "), 24u) << poles;
    EXPECT_NE(poles.find("Pol- und Sprungstellen: 40 weitere zwischen x ≈ -61,261056745001 und "
                         "x ≈ 61,261056745001, zu viele zum Auflisten\n"),
              std::string::npos)
        << poles;
}

// f' zero at an inflection point makes it a saddle point, also where f' is a difference
// quotient (2|x| for x·|x|); where it is not (x·|x|+x) it stays an inflection point.
TEST_F(CurveAnalysisTest, AnInflectionPointWithAFlatTangentIsASaddle) {
    // The first two formulas describe the same curve, -x^2 left of 0 and x^2 right of it, written
    // in two ways. The added x gives the third a slope of 1 at 0.
    for (const char* formula : {"x*abs(x)", "sgn(x)*x^2", "x*abs(x)+x"}) {
        const CurveAnalysis a = Analyse(formula, -10, 10);
        ASSERT_EQ(a.Inflections.size(), 1u) << formula;
        EXPECT_EQ(a.Inflections[0].X, 0.0L) << formula;
        // strcmp compares the characters; == on these pointers would compare addresses.
        EXPECT_EQ(a.Inflections[0].Kind, std::strcmp(formula, "x*abs(x)+x") == 0
                                             ? PointKind::Inflection
                                             : PointKind::Saddle)
            << formula;
        EXPECT_TRUE(a.Extrema.empty()) << formula;
    }
    EXPECT_NE(ReportText(CurveReport(Analyse("x*abs(x)", -10, 10), {}))
                  .find("Sattelpunkt: x = 0, y = 0\n"),
              std::string::npos);
}

// A jump lies exactly where a watched part steps at a short number: "=" as at the root there;
// an irrational place or a pole of tan keeps "≈".
TEST_F(CurveAnalysisTest, JumpsAtExactPlacesSayEquals) {
    struct Case {
        const char* Formula;
        std::vector<const char*> Lines;
    };
    // floor(x/2) steps at even numbers, from 1 to 2 at x = 4. floor(sqrt(2)*x) first steps above 0
    // at 1/√2, which has no finite decimal form and so keeps the sign for an approximate value.
    const Case cases[] = {
        {"x-floor(x)",
         {"Sprungstelle: x = 3 (von 1 auf 0)\n", "Sprungstelle: x = 0 (von 1 auf 0)\n",
          "Nullstelle: x = 3 (Sprungstelle)\n"}},
        {"floor(x/2)",
         {"Sprungstelle: x = 0 (von -1 auf 0)\n", "Sprungstelle: x = 4 (von 1 auf 2)\n"}},
        {"floor(x)-3", {"Sprungstelle: x = 3 (von -1 auf 0)\n"}},
        {"sgn(x-1)*(x+2)", {"Sprungstelle: x = 1 (von -3 auf 3)\n"}},
        {"floor(sqrt(2)*x)", {"Sprungstelle: x ≈ 0,707106781186548 (von 0 auf 1)\n"}},
        {"tan(x)", {"Polstelle: x ≈ 1,5707963267949 (mit Vorzeichenwechsel)\n"}},
    };
    for (const Case& c : cases) {
        const std::string text = ReportText(CurveReport(Analyse(c.Formula, -5, 5), {}));
        for (const char* line : c.Lines)
            EXPECT_NE(text.find(line), std::string::npos) << c.Formula << ": " << line << "\n"
                                                          << text;
    }
    // floor(x^2) on [-3; 3] steps at ±√k, k = 1 … 8; the step at the left end is the end's.
    const CurveAnalysis steps = Analyse("floor(x^2)", -3, 3);
    ASSERT_EQ(steps.Gaps.size(), 16u);
    // The gaps run from left to right, so index i belongs to -√(8-i) and its mirror image to index
    // 15-i: 0 and 15 are ∓√8, 7 and 8 are ∓1. At 0 there is no step, as floor(x^2) is 0 on both
    // sides.
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_TRUE(Close(steps.Gaps[i].X, -std::sqrt(static_cast<Extended>(8 - i)))) << i;
        EXPECT_TRUE(Close(steps.Gaps[15 - i].X, std::sqrt(static_cast<Extended>(8 - i)))) << i;
    }
    // For i = 4 the root of 8-4 is 2, so indices 4 and 11 hold the steps at -2 and 2, whole
    // numbers that must be marked as exact.
    EXPECT_TRUE(steps.Gaps[4].ExactX && steps.Gaps[11].ExactX); // ±2
}

} // namespace
} // namespace kalmor
