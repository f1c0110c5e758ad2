// The graph's marks and the curve analysis' points are found by the same curve engine: for a
// table of functions they are the same numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/functions/tree_function.h"
#include "engine/parser/math_parser.h"
#include "ui/core/curves/curve_analysis.h"
#include "ui/core/curves/graph_function.h"
#include "ui/core/curves/graph_sampler.h"

namespace kalmor {
namespace {

// Holds a formula's function together with the parser that built its tree. The parser is handed to
// Main, which keeps it, so the reference taken before release() stays usable for the two calls
// after it.
struct Parsed {
    explicit Parsed(const std::string& text) {
        auto parser = std::make_unique<TKaMathParser>(&Main);
        TKaMathParser& p = *parser;
        Main.SetCreator(parser.release());
        p.SetText(text);
        p.Execute();
    }
    TKaMathTreeFunction Main;
};

// The report's point of the mark's kind at the mark's x, if there is one.
const CurvePoint* ReportPoint(const CurveAnalysis& a, const GraphMark& mark) {
    // Returns the matching point nearest to the mark, or nullptr if none matches. It does not
    // judge the distance; the test does that, so a misplaced mark shows up as a difference and not
    // as an absent point.
    const auto find = [&](const std::vector<CurvePoint>& points, auto matches) {
        const CurvePoint* best = nullptr;
        for (const CurvePoint& p : points)
            if (matches(p) &&
                (best == nullptr || std::fabs(p.X - mark.X) < std::fabs(best->X - mark.X)))
                best = &p;
        return best;
    };
    switch (mark.Kind) {
    case GraphMarkKind::Root:
        // A root mark stands where the curve crosses the axis, which takes an odd multiplicity.
        // Roots of even multiplicity are the DoubleRoot marks.
        return find(a.Roots, [](const CurvePoint& p) { return p.Multiplicity % 2 == 1; });
    case GraphMarkKind::DoubleRoot:
        // At a double root the curve touches the axis and turns back, so the point is also an
        // extremum. It may be a maximum or a minimum, hence no condition on the kind.
        return find(a.Extrema, [](const CurvePoint&) { return true; });
    case GraphMarkKind::Maximum:
        return find(a.Extrema, [](const CurvePoint& p) { return p.Kind == PointKind::Maximum; });
    case GraphMarkKind::Minimum:
        return find(a.Extrema, [](const CurvePoint& p) { return p.Kind == PointKind::Minimum; });
    case GraphMarkKind::Inflection:
        return find(a.Inflections, [](const CurvePoint&) { return true; }); // saddles too
    // A hole is a gap in the report and not a point, so such a mark would get nullptr and fail the
    // test. None of the functions in the table has one.
    case GraphMarkKind::Hole:
        break;
    }
    return nullptr;
}

TEST(CurveAgreement, TheGraphsMarksAreTheReportsPoints) {
    struct Case {
        const char* Formula;
        Extended From, To;
        std::size_t Marks; // marks the graph shows
    };
    // The counts follow from the mathematics. x^3-x has the roots -1, 0 and 1, two extrema and the
    // inflection point 0: six marks. (x^2-2)^2 has five, because each double root is marked once
    // and not again as a minimum: 2 double roots, 1 maximum, 2 inflection points.
    const Case cases[] = {
        {"x^3-x", -2, 2, 6},       {"sin(x)+cos(x)", -10, 10, 18},
        {"x^4-5*x^2+4", -3, 3, 9}, {"(x^2-2)^2", -3, 3, 5},
        {"x^2+3*x-7", -3, 3, 2},   {"(x+1)*(x+2)*(x+3)*(x+4)*(x+5)", -6, 0, 12},
        {"exp(0-x^2)", -3, 3, 3},  {"1/(1+exp(0-x))", -10, 10, 1},
        {"x/(x^2+1)", -5, 5, 6},   {"tan(x)-x", -4, 4, 4},
        {"ln(x^2+1)", -3, 3, 3},
    };
    for (const Case& c : cases) {
        Parsed parsed(c.Formula);
        const CurveAnalysis report = AnalyseCurve(parsed.Main, "x", {c.From, c.To}, {});
        GraphFunction function(parsed.Main, "x");
        // The width of 800 is the same as in the viewport below, so the range is chosen for the
        // picture that is then sampled.
        const auto [yMin, yMax] = AutoYRange(function, c.From, c.To, 800);
        const GraphViewport view{c.From, c.To, yMin, yMax, 800, 600};
        const GraphCurve curve = SampleGraph(function, view);
        // The loop below sees only marks that the graph did find; a lost one is noticed only by
        // this count.
        EXPECT_EQ(curve.Marks.size(), c.Marks) << c.Formula;
        for (const GraphMark& mark : curve.Marks) {
            const CurvePoint* point = ReportPoint(report, mark);
            // Must be an ASSERT, since the point is dereferenced right after it.
            ASSERT_NE(point, nullptr) << c.Formula << ": " << GraphMarkName(mark.Kind) << " at "
                                      << static_cast<double>(mark.X);
            // Bit for bit; where the report's grid met the point exactly, the graph's search
            // stops within the rounding noise beside it.
            const Extended tolerance =
                point->Exact ? 1e-18L * std::max(1.0L, std::fabs(point->X)) : 0;
            // For a point that is not exact the tolerance is 0, so both x must be equal. For an
            // exact one it is 1e-18 up to |x| = 1 and grows with |x| beyond, for example 2e-18 at
            // 2.
            EXPECT_LE(std::fabs(mark.X - point->X), tolerance)
                << c.Formula << ": " << GraphMarkName(mark.Kind) << " at "
                << static_cast<double>(mark.X);
            // y is compared only where x had to be equal; a slightly different x may give another
            // last digit of y.
            if (!point->Exact) {
                EXPECT_EQ(mark.Y, point->Y) << c.Formula << ": " << GraphMarkName(mark.Kind);
            }
        }
    }
}

// The poles of the picture are the report's, with and without a change of sign.
TEST(CurveAgreement, TheGraphsPolesAreTheReportsPoles) {
    struct Case {
        const char* Formula;
        std::size_t Poles;
    };
    // tan has its poles at odd multiples of π/2, and ±1.57, ±4.71 and ±7.85 lie within ±10: six.
    // Squaring or taking the absolute value removes the change of sign but no pole. 1/sin(x) has
    // seven, at kπ for |k| up to 3.
    const Case cases[] = {
        {"tan(x)", 6},      {"tan(x)^2", 6}, {"abs(tan(x))", 6},     {"1/(x-1)^2", 1},
        {"1/x+1/(x-2)", 2}, {"1/sin(x)", 7}, {"(x^2-4)/(x^2-1)", 2},
    };
    for (const Case& c : cases) {
        Parsed parsed(c.Formula);
        const CurveAnalysis report = AnalyseCurve(parsed.Main, "x", {-10, 10}, {});
        GraphFunction function(parsed.Main, "x");
        const auto [yMin, yMax] = AutoYRange(function, -10, 10, 800);
        const GraphCurve curve = SampleGraph(function, {-10, 10, yMin, yMax, 800, 600});
        std::vector<Extended> poles;
        // The graph's breaks and the report's gaps also come in other kinds; both lists are
        // reduced to poles before they are compared.
        for (const GraphBreak& b : curve.Breaks)
            if (b.Kind == GraphBreakKind::Pole)
                poles.push_back(b.X);
        std::vector<Extended> reported;
        for (const CurveGap& gap : report.Gaps)
            if (gap.Kind == GapKind::Pole)
                reported.push_back(gap.X);
        // Both counts are settled first because the loop below pairs the lists by index, which
        // needs equal lengths and the same order from left to right.
        ASSERT_EQ(poles.size(), c.Poles) << c.Formula;
        ASSERT_EQ(reported.size(), c.Poles) << c.Formula;
        for (std::size_t i = 0; i < poles.size(); ++i)
            EXPECT_LE(std::fabs(poles[i] - reported[i]),
                      1e-14L * std::max(1.0L, std::fabs(poles[i])))
                << c.Formula << " at " << static_cast<double>(poles[i]);
        // The automatic range leaves out the samples leading into the poles.
        EXPECT_LT(yMax - yMin, 1e3L) << c.Formula;
    }
}

} // namespace
} // namespace kalmor
