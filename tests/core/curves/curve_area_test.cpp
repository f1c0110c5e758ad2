// Tests of the area between two curves: exact values, break points at the intersections, the
// default interval and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "ui/core/curves/curve_area.h"
#include "ui/core/session/calculator.h"

namespace kalmor {
namespace {

// Each row runs through the same five checks. The expected areas come from closed forms: x+2-x^2
// integrated from -1 to 2 gives 4.5, and |x| from -1 to 2 gives 0.5 + 2 = 2.5.
TEST(CurveAreaTest, AreasMatchTheirExactValues) {
    struct Case {
        const char* Note;
        const char* First;
        const char* Second;
        std::optional<AnalysisRange> Range; // none: between the outermost intersections
        long double Expected;
        // Counts inner break points, not interval ends: x^2 and x^3 meet at 0 and 1, but over -1
        // to 1 only 0 counts. |x| touching 0 and the jump of floor(x) across 0.5 are expected to
        // add none.
        std::size_t Breaks;
    };
    // The L suffix keeps long double precision, so that bounds such as pi/4 fall as close as
    // possible to the intersections.
    const long double pi = 3.141592653589793238462643383279502884L;
    const Case cases[] = {
        {"parabola and line between their intersections", "x^2", "x+2", std::nullopt, 4.5L, 0},
        {"sine and cosine over one lens", "sin(x)", "cos(x)", AnalysisRange{pi / 4, 5 * pi / 4},
         2 * std::sqrt(2.0L), 0},
        {"the sign changes at an inner intersection", "x^2", "x^3", AnalysisRange{-1, 1},
         2.0L / 3.0L, 1},
        {"the order of the curves does not matter", "x+2", "x^2", std::nullopt, 4.5L, 0},
        {"reversed bounds give the same area", "x^2", "x^3", AnalysisRange{1, -1}, 2.0L / 3.0L, 1},
        {"a kink of |x| inside a piece", "abs(x)", "0", AnalysisRange{-1, 2}, 2.5L, 0},
        {"a jump changes the sign", "floor(x)", "0.5", AnalysisRange{0, 2}, 1.0L, 0},
        {"sine and cosine over two lenses", "sin(x)", "cos(x)", AnalysisRange{pi / 4, 9 * pi / 4},
         4 * std::sqrt(2.0L), 1},
    };
    for (const Case& c : cases) {
        Calculator calculator;
        const CurveArea area = AreaBetween(calculator, c.First, c.Second, "x", c.Range);
        // ASSERT leaves the whole test, so a refused case also stops the rows after it.
        ASSERT_TRUE(area.Error.empty()) << c.Note << ": " << area.Error;
        EXPECT_NEAR(static_cast<double>(area.Value), static_cast<double>(c.Expected), 1e-15)
            << c.Note;
        // EXPECT_NEAR compares doubles; this check stays in long double and is tighter. For 4.5 it
        // allows about 4.5e-16, less than the spacing of doubles there.
        EXPECT_LE(std::fabs(area.Value - c.Expected), 1e-16L * std::fabs(c.Expected) + 1e-18L)
            << c.Note;
        EXPECT_EQ(area.Breaks.size(), c.Breaks) << c.Note;
        EXPECT_FALSE(area.Receipt.Empty()) << c.Note;
    }
}

TEST(CurveAreaTest, DefaultIntervalLineAndReceipt) {
    Calculator calculator;
    const CurveArea area = AreaBetween(calculator, "x^2", "x+2", "x", std::nullopt);
    // Compared without tolerance: x^2 = x+2 has the roots -1 and 2, and both must come out
    // exactly.
    EXPECT_EQ(area.From, -1.0L);
    EXPECT_EQ(area.To, 2.0L);
    EXPECT_EQ(AreaLine(area, "x", NumberFormat{}), "Fläche ≈ 4.5 (x von -1 bis 2)");
    const std::string lines = area.Receipt.Lines("");
    EXPECT_NE(lines.find("genau"), std::string::npos) << lines;
    EXPECT_NE(lines.find("Fehlerschätzung"), std::string::npos) << lines;

    const CurveArea split = AreaBetween(calculator, "x^2", "x^3", "x", AnalysisRange{-1, 1});
    EXPECT_NE(split.Receipt.Lines("").find("Schnittstellen: 0"), std::string::npos)
        << split.Receipt.Lines("");
}

TEST(CurveAreaTest, RefusesWhatCannotBeMeasured) {
    Calculator calculator;
    EXPECT_FALSE(AreaBetween(calculator, "x", "x+1", "x", std::nullopt).Error.empty())
        << "parallel lines have no interval of their own";
    // The last argument limits the search to 0 to 10, which drops the root -1 and leaves only 2,
    // too few to bound an interval.
    EXPECT_FALSE(AreaBetween(calculator, "x^2", "x+2", "x", std::nullopt, {0, 10}).Error.empty())
        << "one intersection in the searched range";
    // The range is given, so the refusal comes from the malformed second curve, which the message
    // must quote.
    const CurveArea bad = AreaBetween(calculator, "x^2", "x+*2", "x", AnalysisRange{0, 1});
    EXPECT_NE(bad.Error.find("x+*2"), std::string::npos) << bad.Error;
    // The signed halves of 1/x would cancel by symmetry, but the area diverges at 0.
    const CurveArea pole = AreaBetween(calculator, "1/x", "0", "x", AnalysisRange{-1, 1});
    EXPECT_FALSE(pole.Error.empty()) << pole.Value;
}

} // namespace
} // namespace kalmor
