// Tests of the graph sampler: hard functions at many pan and zoom states, marked points, views.
#include "ui/core/curves/graph_sampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>

#include "engine/functions/tree_function.h"
#include "engine/parser/math_parser.h"
#include "engine/platform/thread_pool.h"
#include "ui/core/curves/graph_function.h"

namespace kalmor {
namespace {

// Extended precision matters here: MarkedPoints compares x values to about 1e-17, while π rounded
// to double is already off by 1.2e-16 and would fail at the root π of sin(x).
constexpr Extended Pi = std::numbers::pi_v<Extended>;

// A parsed formula and its graph function in x.
struct Plot {
    // The parser is built with the address of Main and then handed over to Main with release(), so
    // the reference p is taken first: after the release the local unique_ptr is empty. The text
    // has to be set and executed before GraphFunction is built on Main.
    explicit Plot(const std::string& formula) {
        auto parser = std::make_unique<TKaMathParser>(&Main);
        TKaMathParser& p = *parser;
        Main.SetCreator(parser.release());
        p.SetText(formula);
        p.Execute();
        Function = std::make_unique<GraphFunction>(Main, "x");
    }
    // Declared before Function, so Main is constructed first and destroyed last; keep this order,
    // as Function is made from it.
    TKaMathTreeFunction Main;
    std::unique_ptr<GraphFunction> Function;
};

// Whether a segment of the curve passes x (pixels) strictly from one side to the other.
bool CrossesColumn(const GraphCurve& curve, double x) {
    // Both comparisons are strict, so a segment that merely ends at x does not count: from 99.5 to
    // 100 does not cross 100, from 99.5 to 100.5 does. Segments are formed within one piece, so
    // the space between two pieces is no crossing.
    for (const GraphPiece& piece : curve.Pieces)
        for (std::size_t i = 0; i + 1 < piece.Points.size(); ++i) {
            const double a = piece.Points[i].X, b = piece.Points[i + 1].X;
            if ((a < x && b > x) || (a > x && b < x))
                return true;
        }
    return false;
}

// The drawn y extent (pixels) over the columns [x0, x1].
std::pair<double, double> DrawnExtent(const GraphCurve& curve, double x0, double x1,
                                      bool bands = true) {
    // The extent starts inverted. If nothing is drawn in the columns, the result stays {INFINITY,
    // -INFINITY}, which the extent checks then count as missing any finite value.
    double lo = INFINITY, hi = -INFINITY;
    const auto take = [&](double y) {
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    };
    // A band fills the pixels from Column to Column + 1, and touching the range is enough. For the
    // range [c - 0.25, c + 1.25] the bands of columns c - 1, c and c + 1 therefore all count.
    // Callers that must not see neighbouring bands pass bands = false.
    for (const GraphBand& band : curve.Bands)
        if (bands && band.Column + 1 >= x0 && band.Column <= x1) {
            take(band.Top);
            take(band.Bottom);
        }
    for (const GraphPiece& piece : curve.Pieces) {
        for (const GraphPoint& p : piece.Points)
            if (p.X >= x0 && p.X <= x1)
                take(p.Y);
        // Segments count where they pass the columns.
        for (std::size_t i = 0; i + 1 < piece.Points.size(); ++i) {
            const GraphPoint& p = piece.Points[i];
            const GraphPoint& q = piece.Points[i + 1];
            // The part of the segment inside the columns, whichever way it runs. For a segment
            // from (10, 0) to (20, 100) and the columns [12, 13] this gives 12 and 13, and the
            // interpolation below yields y = 20 and 30, although neither end point lies there.
            const double from = std::max(x0, std::min(p.X, q.X)),
                         to = std::min(x1, std::max(p.X, q.X));
            // Without overlap from exceeds to. A vertical segment would divide by zero below;
            // where it lies in the columns, the point loop above has already taken both its ends.
            if (from > to || p.X == q.X)
                continue;
            for (const double x : {from, to})
                take(p.Y + (q.Y - p.Y) * (x - p.X) / (q.X - p.X));
        }
    }
    // Pixel y grows downwards, so the first value is the top of the drawing and the second its
    // bottom.
    return {lo, hi};
}

// The ranges are the starting view. Check runs for that view and for the randomly moved and zoomed
// ones, so it has to use the view it is given and skip what that view does not show.
struct HardCase {
    const char* Formula;
    Extended XMin, XMax, YMin, YMax;
    // What a correct graph must show in a view, checked with the formula's own values.
    std::function<void(const GraphCurve&, const GraphViewport&, GraphFunction&)> Check;
};

// Every place in the view where the curve must break, each found as a break of kind.
void ExpectBreaks(const GraphCurve& curve, const GraphViewport& view,
                  const std::vector<Extended>& xs, GraphBreakKind kind) {
    // Two separate demands for each x inside the view: no segment joins the two sides, and a break
    // of the right kind is recorded there. An x on or beyond the border is skipped, since the
    // curve has no two sides to part there.
    const Extended span = view.XMax - view.XMin;
    for (const Extended x : xs) {
        if (x <= view.XMin || x >= view.XMax)
            continue;
        const double px = view.PixelX(x);
        EXPECT_FALSE(CrossesColumn(curve, px))
            << "a segment crosses x = " << static_cast<double>(x);
        const bool found =
            std::any_of(curve.Breaks.begin(), curve.Breaks.end(), [&](const GraphBreak& b) {
                // The tolerance has a share of the view's width and a share of |x| for the
                // rounding of x itself. For tan at π/2 in a view 20 wide the first gives 2e-14 and
                // dominates; far from zero the second takes over.
                return b.Kind == kind &&
                       std::fabs(b.X - x) <= span * 1e-15L + 8 * std::fabs(x) * 1e-19L;
            });
        EXPECT_TRUE(found) << "no break at x = " << static_cast<double>(x);
    }
}

// Lists offset + k * step in [lo, hi) in rising order; step must be positive. Multiples(Pi / 2,
// Pi, -10, 10) starts at k = ceil(-3.68) = -3 and gives six values from -7.854 to 7.854; k = 3
// would be 10.996. Each value is computed from k, so no rounding error adds up along the list.
std::vector<Extended> Multiples(Extended offset, Extended step, Extended lo, Extended hi) {
    std::vector<Extended> xs;
    for (Extended k = std::ceil((lo - offset) / step); offset + k * step < hi; k += 1)
        xs.push_back(offset + k * step);
    return xs;
}

// Each pixel column's drawn extent covers what the formula reaches there (dense samples),
// less a pixel and a half, where steep lines may pass a quarter pixel aside: no false slow
// wave.
void ExpectTrueExtent(const GraphCurve& curve, const GraphViewport& view, GraphFunction& f) {
    // Counts the columns whose drawing falls short of the values. The test is one-sided: a drawing
    // that reaches further than the samples is accepted here.
    int wrong = 0;
    for (int c = 0; c < view.Width; ++c) {
        double lo = INFINITY, hi = -INFINITY;
        // 33 samples, both borders of the column included. Values outside the view are clamped to
        // 4 pixels beyond it, the same limit the drawn points keep, so that a clipped curve is not
        // blamed for the missing rest.
        for (int k = 0; k <= 32; ++k) {
            const Extended x = view.DataX(c + k / 32.0);
            if (const std::optional<Extended> y = f.ValueAt(x)) {
                const double py = std::clamp(view.PixelY(*y), -4.0, view.Height + 4.0);
                lo = std::min(lo, py);
                hi = std::max(hi, py);
            }
        }
        // No sample had a value: the formula is undefined across the column and nothing need be
        // drawn.
        if (lo > hi)
            continue;
        const auto [dlo, dhi] = DrawnExtent(curve, c - 0.25, c + 1.25);
        if (dlo > lo + 1.5 || dhi < hi - 1.5)
            ++wrong;
    }
    // One column in a hundred may miss, 4 of 400 or 19 of 1920. ExpectEveryColumnTrue allows none.
    EXPECT_LE(wrong, view.Width / 100) << "columns whose drawing misses the values";
}

// A mark of kind within a pixel of (x, y), where the point lies well inside the view.
void ExpectMarkIfInView(const GraphCurve& curve, const GraphViewport& view, GraphMarkKind kind,
                        Extended x, Extended y) {
    // A point less than 10 pixels from the border, or outside the view, passes unchecked, so
    // callers can name fixed points and leave it to this function whether the random view shows
    // them.
    const double px = view.PixelX(x), py = view.PixelY(y);
    if (px < 10 || px > view.Width - 10 || py < 10 || py > view.Height - 10)
        return;
    // Distances are measured in pixels, so the demand is the same at every zoom.
    const bool found = std::any_of(curve.Marks.begin(), curve.Marks.end(), [&](const GraphMark& m) {
        return m.Kind == kind && std::fabs(view.PixelX(m.X) - px) <= 1 &&
               std::fabs(view.PixelY(m.Y) - py) <= 1;
    });
    EXPECT_TRUE(found) << GraphMarkName(kind) << " at " << static_cast<double>(x);
}

// Every pixel column is either a band covering all the formula reaches there (dense samples)
// or a curve whose lines cover it, within a pixel (a steep line a tenth of a pixel aside
// counts, as in ExpectTrueExtent; a band beside it does not): no slit between curve and band.
void ExpectEveryColumnTrue(const GraphCurve& curve, const GraphViewport& view, GraphFunction& f,
                           int perColumn = 64) {
    // Looks bands up by column, with nullptr where there is none. Column must lie in [0, Width),
    // as it is used as an index unchecked, and the pointers refer into curve.Bands, which has to
    // outlive the loop.
    std::vector<const GraphBand*> bands(static_cast<std::size_t>(view.Width), nullptr);
    for (const GraphBand& band : curve.Bands)
        bands[static_cast<std::size_t>(band.Column)] = &band;
    for (int c = 0; c < view.Width; ++c) {
        double lo = INFINITY, hi = -INFINITY;
        for (int k = 0; k <= perColumn; ++k) {
            const Extended x = view.DataX(c + static_cast<double>(k) / perColumn);
            if (const std::optional<Extended> y = f.ValueAt(x)) {
                const double py = std::clamp(view.PixelY(*y), -4.0, view.Height + 4.0);
                lo = std::min(lo, py);
                hi = std::max(hi, py);
            }
        }
        if (lo > hi)
            continue;
        // A column with a band is judged by that band alone, one without by its lines alone. Were
        // neighbouring bands let in, as in ExpectTrueExtent, they would hide a slit at the change
        // from curve to band.
        const GraphBand* band = bands[static_cast<std::size_t>(c)];
        const auto [dlo, dhi] = band != nullptr ? std::pair{band->Top, band->Bottom}
                                                : DrawnExtent(curve, c - 0.25, c + 1.25, false);
        EXPECT_TRUE(dlo <= lo + 1 && dhi >= hi - 1)
            << (band != nullptr ? "band" : "curve") << " column " << c << " drawn [" << dlo << ", "
            << dhi << "], true [" << lo << ", " << hi << "]";
    }
}

// The table for HardFunctionsAtRandomPanAndZoom. An ASSERT inside a Check ends just that Check;
// the test goes on with the next view.
std::vector<HardCase> HardCases() {
    return {
        {"1/x", -5, 5, -10, 10,
         [](const GraphCurve& c, const GraphViewport& v, GraphFunction&) {
             ExpectBreaks(c, v, {0.0L}, GraphBreakKind::Pole);
         }},
        {"tan(x)", -10, 10, -8, 8,
         [](const GraphCurve& c, const GraphViewport& v, GraphFunction&) {
             // The poles are computed from the current view, not from the starting one, so the
             // expectation follows every pan and zoom.
             ExpectBreaks(c, v, Multiples(Pi / 2, Pi, v.XMin, v.XMax), GraphBreakKind::Pole);
         }},
        {"floor(x)", -5, 5, -6, 6,
         [](const GraphCurve& c, const GraphViewport& v, GraphFunction&) {
             ExpectBreaks(c, v, Multiples(0, 1, v.XMin, v.XMax), GraphBreakKind::Jump);
         }},
        {"sgn(x)", -2, 2, -2, 2,
         [](const GraphCurve& c, const GraphViewport& v, GraphFunction&) {
             ExpectBreaks(c, v, {0.0L}, GraphBreakKind::Jump);
             EXPECT_LE(c.Breaks.size(), 1u) << "the single value at 0 makes no second break";
         }},
        {"(x^2-4)/(x-2)", -1, 5, -2, 8,
         [](const GraphCurve& c, const GraphViewport& v, GraphFunction&) {
             // The hole must lie strictly inside the view. The formula equals x + 2 except at 2,
             // so its limit there is 4.
             if (v.XMin >= 2 || v.XMax <= 2)
                 return;
             ASSERT_EQ(c.Holes.size(), 1u);
             EXPECT_NEAR(static_cast<double>(c.Holes[0].X), 2.0, 1e-15);
             EXPECT_NEAR(static_cast<double>(c.Holes[0].Y), 4.0, 1e-9);
             EXPECT_TRUE(c.Breaks.empty());
             // The hole is no break, yet the line is still parted at it: no segment may run across
             // x = 2.
             EXPECT_FALSE(CrossesColumn(c, v.PixelX(2)));
         }},
        {"sqrt(1-x^2)", -2, 2, -1.5, 1.5,
         [](const GraphCurve& c, const GraphViewport& v, GraphFunction&) {
             for (const Extended edge : {-1.0L, 1.0L}) {
                 if (edge <= v.XMin || edge >= v.XMax)
                     continue;
                 // The curve reaches the edge, and there y = 0, within a pixel.
                 bool reached = false;
                 // The edge has to be the first or last point of some piece. The slope is infinite
                 // there, so stopping one pixel short would show: in the starting view a pixel is
                 // 0.01 wide, and at x = 0.99 the curve is still at 0.141, about 14 pixels above
                 // the axis.
                 for (const GraphPiece& piece : c.Pieces)
                     for (const GraphPoint& p : {piece.Points.front(), piece.Points.back()})
                         reached = reached || (std::fabs(p.X - v.PixelX(edge)) <= 1 &&
                                               std::fabs(p.Y - v.PixelY(0)) <= 1);
                 EXPECT_TRUE(reached) << "edge " << static_cast<double>(edge);
             }
         }},
        {"ln(x)", -2, 2, -5, 2,
         [](const GraphCurve& c, const GraphViewport& v, GraphFunction&) {
             // The left part, where ln is undefined, must be reported as a gap ending at 0. This
             // holds just for views with 0 inside.
             if (v.XMin < 0 && v.XMax > 0) {
                 ASSERT_FALSE(c.Gaps.empty());
                 EXPECT_NEAR(static_cast<double>(c.Gaps.front().XMax), 0.0, 1e-15);
                 ASSERT_FALSE(c.Pieces.empty());
                 // From the edge at 0 the curve leaves the view downwards.
                 const GraphPoint first = c.Pieces.front().Points.front();
                 EXPECT_LE(std::fabs(first.X - v.PixelX(0)), 1);
                 // Pixel y grows downwards, so at or beyond Height means below the view.
                 EXPECT_GE(first.Y, v.Height);
             }
         }},
        {"exp(-1000*x^2)", -10, 10, -0.2, 1.2,
         [](const GraphCurve& c, const GraphViewport& v, GraphFunction&) {
             // The peak falls to half its height at |x| = 0.026. The starting view has a quarter
             // pixel of 0.0125 and is checked; zoomed out by more than 1.6 the quarter pixel
             // passes 0.02, and the peak is too narrow to be demanded.
             const Extended quarterPixel = (v.XMax - v.XMin) / v.Width / 4;
             if (v.XMin >= 0 || v.XMax <= 0 || quarterPixel > 0.02L)
                 return;
             const auto [top, bottom] = DrawnExtent(c, 0, v.Width);
             // If y = 1 lies above the view, the peak is expected at the clipping limit of 4
             // pixels beyond the border instead.
             EXPECT_NEAR(top, std::max(v.PixelY(1), -4.0), 1.0) << "the peak keeps its height";
         }},
        {"sin(1000*x)", 0, 10, -1.5, 1.5,
         [](const GraphCurve& c, const GraphViewport& v, GraphFunction& f) {
             ExpectTrueExtent(c, v, f);
         }},
        {"sin(1/x)", -0.5, 0.5, -1.5, 1.5,
         [](const GraphCurve& c, const GraphViewport& v, GraphFunction& f) {
             ExpectTrueExtent(c, v, f);
         }},
        {"exp(1/x)", -3, 3, -2, 20,
         [](const GraphCurve& c, const GraphViewport& v, GraphFunction&) {
             // The one-sided pole at 0 (where the values overflow just right of it).
             if (v.XMin >= 0 || v.XMax <= 0)
                 return;
             // With the range of an 80-bit long double, exp(1/x) overflows once 1/x exceeds about
             // 11356, that is for x below about 8.8e-5. The pole may thus be placed anywhere from
             // 0 up to 1e-4.
             const bool pole =
                 std::any_of(c.Breaks.begin(), c.Breaks.end(), [&](const GraphBreak& b) {
                     return b.Kind == GraphBreakKind::Pole && b.X >= 0 && b.X < 1e-4L;
                 });
             EXPECT_TRUE(pole);
         }},
        {"tan(x)^2", -10, 10, -2, 50,
         [](const GraphCurve& c, const GraphViewport& v, GraphFunction&) {
             // Both sides rise to +∞ here, so these poles have to be found without a change of
             // sign.
             ExpectBreaks(c, v, Multiples(Pi / 2, Pi, v.XMin, v.XMax), GraphBreakKind::Pole);
         }},
        {"(x^3-x)/(x-1)", -3, 3, -1, 12,
         [](const GraphCurve& c, const GraphViewport& v, GraphFunction&) {
             // The hole's value is the limit, not the rounding of the values beside it.
             if (v.XMin >= 1 || v.XMax <= 1)
                 return;
             // The formula equals x(x + 1) except at 1, where the limit is exactly 2. The value is
             // compared without tolerance, unlike the hole of (x^2-4)/(x-2) above.
             ASSERT_EQ(c.Holes.size(), 1u);
             EXPECT_EQ(c.Holes[0].Y, 2.0L);
         }},
        {"x!", -5, 5, -6, 6,
         [](const GraphCurve& c, const GraphViewport& v, GraphFunction&) {
             // Extrema without a symbolic derivative: the minimum of the gamma function.
             ExpectMarkIfInView(c, v, GraphMarkKind::Minimum, 0.46163214496836234L,
                                0.88560319441088870L);
             // x! is gamma(x + 1), so the extrema of the gamma function appear shifted left by 1;
             // this is the local maximum between its poles at -2 and -1.
             ExpectMarkIfInView(c, v, GraphMarkKind::Maximum, -1.5040830082644554L,
                                -3.5446436111550050L);
         }},
        {"x^(1/3)", -2, 2, -2, 2,
         [](const GraphCurve& c, const GraphViewport& v, GraphFunction&) {
             ExpectMarkIfInView(c, v, GraphMarkKind::Root, 0, 0); // at the domain's edge
         }},
        {"sin(x^2)", 0, 60, -1.5, 1.5,
         [](const GraphCurve& c, const GraphViewport& v, GraphFunction& f) {
             // The period near x is about π/x. At x = 60 that is 0.052 against a pixel of 0.15,
             // almost three periods a column, while near 0 the wave is wide: one view can hold
             // both curve and bands.
             ExpectEveryColumnTrue(c, v, f);
         }},
        {"tan(x)", -1e15L, 1e15L, -8, 8,
         [](const GraphCurve& c, const GraphViewport& v, GraphFunction&) {
             // Every column holds many poles: the band fills the height, honestly.
             ASSERT_EQ(c.Bands.size(), static_cast<std::size_t>(v.Width));
             // Each column of the starting view spans 5e12, more than 1e12 poles, so every band
             // must reach past both borders of the view.
             for (const GraphBand& band : c.Bands) {
                 EXPECT_LE(band.Top, 0) << "column " << band.Column;
                 EXPECT_GE(band.Bottom, v.Height) << "column " << band.Column;
             }
             EXPECT_FALSE(c.Coarse);
         }},
    };
}

TEST(GraphSampler, HardFunctionsAtRandomPanAndZoom) {
    // The fixed seed makes runs repeatable. All cases draw from this one generator, so adding,
    // removing or moving a case changes the random views of those after it.
    std::mt19937 random(16);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (const HardCase& hard : HardCases()) {
        // One Plot serves all 24 views of a formula, so the sampler also has to cope with a
        // GraphFunction that has been used before.
        Plot plot(hard.Formula);
        for (int state = 0; state < 24; ++state) {
            GraphViewport view{hard.XMin, hard.XMax, hard.YMin, hard.YMax, 400, 300};
            if (state > 0) {
                // Zoom by up to 8 either way around a point moved by up to half the span.
                const Extended zoom = std::exp2(static_cast<Extended>(3 * unit(random)));
                const Extended xc =
                    (hard.XMin + hard.XMax) / 2 +
                    (hard.XMax - hard.XMin) * static_cast<Extended>(unit(random)) / 2;
                const Extended yc =
                    (hard.YMin + hard.YMax) / 2 +
                    (hard.YMax - hard.YMin) * static_cast<Extended>(unit(random)) / 4;
                // The height changes with the root of the zoom, so the shape of the view varies
                // too. At zoom 8 the view of 1/x shrinks from 10 to 1.25 in width but from 20 to
                // 7.07 in height.
                const Extended xHalf = (hard.XMax - hard.XMin) / 2 / zoom;
                const Extended yHalf = (hard.YMax - hard.YMin) / 2 / std::sqrt(zoom);
                view = {xc - xHalf, xc + xHalf, yc - yHalf, yc + yHalf, 400, 300};
            }
            SCOPED_TRACE(std::string(hard.Formula) + " view [" + std::to_string(double(view.XMin)) +
                         ", " + std::to_string(double(view.XMax)) + "] x [" +
                         std::to_string(double(view.YMin)) + ", " +
                         std::to_string(double(view.YMax)) + "]");
            const GraphCurve curve = SampleGraph(*plot.Function, view);
            ASSERT_TRUE(curve.Error.empty()) << curve.Error;
            // What holds for any formula: finite points, at most 4 pixels above or below the view
            // and half a pixel beside it. These are asserted before the formula's own Check, which
            // relies on usable coordinates.
            for (const GraphPiece& piece : curve.Pieces)
                for (const GraphPoint& p : piece.Points) {
                    ASSERT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y));
                    ASSERT_GE(p.Y, -4.0);
                    ASSERT_LE(p.Y, view.Height + 4.0);
                    ASSERT_GE(p.X, -0.5);
                    ASSERT_LE(p.X, view.Width + 0.5);
                }
            hard.Check(curve, view, *plot.Function);
        }
    }
}

// The picture is the same whatever the number of threads, bit for bit.
TEST(GraphSampler, SameCurveOnAnyNumberOfThreads) {
    const struct {
        const char* Formula;
        Extended XMin, XMax, YMin, YMax;
    } cases[] = {{"tan(x)", -10, 10, -8, 8},
                 {"ln(x)", -2, 2, -5, 2},
                 {"sin(1000*x)", 0, 10, -1.5L, 1.5L},
                 {"sqrt(1-x^2)", -2, 2, -1.5L, 1.5L},
                 {"x^3-2*x", -3, 3, -5, 5}};
    // The pool is shared, so its number of threads is remembered here and put back at the end. The
    // loop uses EXPECT, not ASSERT, as an early return would leave the changed number to later
    // tests.
    ThreadPool& pool = ThreadPool::Shared();
    const unsigned threads = pool.Threads();
    // The sizes are compared first, so that the loops below can index both curves alike.
    // Coordinates are compared exactly, without tolerance.
    const auto same = [](const GraphCurve& a, const GraphCurve& b) {
        if (a.Pieces.size() != b.Pieces.size() || a.Breaks.size() != b.Breaks.size() ||
            a.Marks.size() != b.Marks.size() || a.Bands.size() != b.Bands.size() ||
            a.Gaps.size() != b.Gaps.size())
            return false;
        for (std::size_t i = 0; i < a.Pieces.size(); ++i) {
            if (a.Pieces[i].Points.size() != b.Pieces[i].Points.size())
                return false;
            for (std::size_t k = 0; k < a.Pieces[i].Points.size(); ++k)
                if (a.Pieces[i].Points[k].X != b.Pieces[i].Points[k].X ||
                    a.Pieces[i].Points[k].Y != b.Pieces[i].Points[k].Y)
                    return false;
        }
        for (std::size_t i = 0; i < a.Marks.size(); ++i)
            if (a.Marks[i].X != b.Marks[i].X || a.Marks[i].Y != b.Marks[i].Y)
                return false;
        for (std::size_t i = 0; i < a.Breaks.size(); ++i)
            if (a.Breaks[i].X != b.Breaks[i].X)
                return false;
        for (std::size_t i = 0; i < a.Bands.size(); ++i)
            if (a.Bands[i].Top != b.Bands[i].Top || a.Bands[i].Bottom != b.Bands[i].Bottom)
                return false;
        return true;
    };
    for (const auto& c : cases) {
        const GraphViewport view{c.XMin, c.XMax, c.YMin, c.YMax, 1200, 600};
        pool.SetThreads(1);
        // Each run gets a Plot of its own, so the run on four threads cannot profit from anything
        // the first one left in the function.
        Plot one(c.Formula);
        const GraphCurve alone = SampleGraph(*one.Function, view);
        pool.SetThreads(4);
        Plot four(c.Formula);
        const GraphCurve shared = SampleGraph(*four.Function, view);
        EXPECT_TRUE(same(alone, shared)) << c.Formula;
    }
    pool.SetThreads(threads);
}

TEST(GraphSampler, SinOfThousandXIsDrawnAsABand) {
    Plot plot("sin(1000*x)");
    // Four and one and a half periods a pixel: bands; at 1920 pixels the period is wider
    // than a pixel and drawn as the wave it is.
    for (const int width : {400, 1000, 1920}) {
        const GraphViewport view{0, 10, -1.5, 1.5, width, 300};
        const GraphCurve curve = SampleGraph(*plot.Function, view, false);
        ExpectTrueExtent(curve, view, *plot.Function);
        if (width == 1920)
            continue;
        // The period is 2π/1000 = 0.0063, against pixels of 0.025 and 0.01 at these widths. More
        // than a full period fits in each column, so both ±1 are reached there, and the spot
        // checks below ask for 0.95 either way.
        EXPECT_GE(static_cast<int>(curve.Bands.size()), width / 2) << width;
        for (int c = 10; c < width; c += 97) {
            const auto [top, bottom] = DrawnExtent(curve, c, c + 1);
            EXPECT_LE(top, view.PixelY(0.95L)) << width << " column " << c;
            EXPECT_GE(bottom, view.PixelY(-0.95L)) << width << " column " << c;
        }
    }
}

// Values far beyond the view, and values so small that the curve is flat at this scale, must leave
// a drawable curve.
TEST(GraphSampler, ClippedValuesDrawCleanly) {
    for (const char* formula : {"exp(x)", "1e300*x", "1e-300*x+1e-300"}) {
        Plot plot(formula);
        const GraphViewport view{-10, 50, -5, 5, 600, 400};
        const GraphCurve curve = SampleGraph(*plot.Function, view, false);
        ASSERT_TRUE(curve.Error.empty());
        ASSERT_FALSE(curve.Pieces.empty()) << formula;
        std::size_t points = 0;
        for (const GraphPiece& piece : curve.Pieces)
            points += piece.Points.size();
        // exp(x) passes the top of the view at x = ln 5 = 1.61, about column 116 of 600; the long
        // part to the right of it should add next to no points.
        EXPECT_LT(points, 2000u) << formula << ": the parts outside the view are left out";
    }
}

TEST(GraphSampler, TinyAndHugeRangesWorkOrAreRefused) {
    Plot plot("sin(x)/x");
    // An empty Error means the view must be accepted. The width counts in relation to x: 1e-310 is
    // enough at x = 1e-300, while 1e-18 at x = 1 spans too few distinct numbers for 400 pixels.
    const struct {
        Extended XMin, XMax, YMin, YMax;
        std::string_view Error;
    } cases[] = {
        {1e-300L, 1e-300L + 1e-310L, 0.5L, 1.5L, {}},
        {-1e-300L, 1e-300L, 0.5L, 1.5L, {}},
        {1e300L, 2e300L, -1e-300L, 1e-300L, {}},
        {1, 1 + 1e-18L, 0, 1, MsgGraphRangeTooSmall},
        {0, 1, 1, 1 + 1e-19L, MsgGraphRangeTooSmall},
        {0, 1e-4940L, 0, 1, MsgGraphRangeTooSmall},
        {-1e4920L, 1e4920L, -1, 1, MsgGraphRangeTooLarge},
        {2, 1, 0, 1, MsgGraphBadRange},
    };
    for (const auto& c : cases) {
        const GraphViewport view{c.XMin, c.XMax, c.YMin, c.YMax, 400, 300};
        const GraphCurve curve = SampleGraph(*plot.Function, view);
        EXPECT_EQ(curve.Error, c.Error) << static_cast<double>(c.XMin);
        if (c.Error.empty()) {
            // An accepted view must also show something, be it a curve or bands.
            EXPECT_FALSE(curve.Pieces.empty() && curve.Bands.empty());
        }
    }
    // The last two numbers are width and height: 8 pixels are too few to draw on, and the check
    // finds this without a function.
    EXPECT_EQ(CheckGraphView({0, 1, 0, 1, 8, 300}), std::string(MsgGraphBadSize));
}

TEST(GraphSampler, AutomaticYRangeShowsTheBranches) {
    const struct {
        const char* Formula;
        Extended XMin, XMax;
        Extended AtLeast,
            AtMost; // the range covers [-AtLeast, AtLeast] and lies in [-AtMost, AtMost]
    } cases[] = {
        {"tan(x)", -10, 10, 1.5L, 100},
        {"1/x", -5, 5, 1, 100},
        {"sin(x)", -10, 10, 1, 1.5L},
    };
    for (const auto& c : cases) {
        Plot plot(c.Formula);
        const auto [lo, hi] = AutoYRange(*plot.Function, c.XMin, c.XMax, 640);
        // Bounded from both sides: for sin(x) the range must cover [-1, 1] but stay within [-1.5,
        // 1.5], so neither a cut curve nor a needlessly flat one passes.
        EXPECT_LE(lo, -c.AtLeast) << c.Formula;
        EXPECT_GE(hi, c.AtLeast) << c.Formula;
        EXPECT_GE(lo, -c.AtMost) << c.Formula;
        EXPECT_LE(hi, c.AtMost) << c.Formula;
    }
    // The range comes from the curve's body: samples running off towards a pole, inside or at
    // an end of the interval, are left out; every bounded value stays in view.
    const struct {
        const char* Formula;
        Extended XMin, XMax;
        Extended CoversLo, CoversHi; // the range covers [CoversLo, CoversHi]
        Extended WithinLo, WithinHi; // and lies in [WithinLo, WithinHi]
    } bodies[] = {
        {"tan(x)", -1.5707963267948966L, 1.5707963267948966L, -20, 20, -100, 100},
        {"tan(x)^2", -10, 10, 0, 20, -5, 100},
        {"exp(1/x)", -3, 3, 0, 20, -5, 100},
        {"exp(1/x)", -10, 10, 0, 5, -5, 100},
        {"1/(x-1)^2", -10, 10, 0, 5, -1, 100},
        {"x^2", -10, 10, 0, 100, -10, 110},
        {"(x-1)!", -10, 10, -3.5L, 362880, -1e5L, 4e5L},
    };
    for (const auto& c : bodies) {
        Plot plot(c.Formula);
        const auto [lo, hi] = AutoYRange(*plot.Function, c.XMin, c.XMax, 800);
        SCOPED_TRACE(c.Formula);
        EXPECT_LE(lo, c.CoversLo);
        EXPECT_GE(hi, c.CoversHi);
        EXPECT_GE(lo, c.WithinLo);
        EXPECT_LE(hi, c.WithinHi);
    }
    // The peak is just a few hundredths wide in an interval of 20, yet its height of 1 must be
    // found.
    Plot peak("exp(-1000*x^2)");
    const auto [lo, hi] = AutoYRange(*peak.Function, -10, 10, 1920);
    EXPECT_GE(hi, 1.0L);
    // All values are equal, and a range from 5 to 5 could not be scaled to pixels, so it must be
    // widened on both sides.
    Plot constant("5");
    const auto [clo, chi] = AutoYRange(*constant.Function, -10, 10, 640);
    EXPECT_LT(clo, 5.0L);
    EXPECT_GT(chi, 5.0L);
}

// At huge x the rounding of the values makes no clusters of breaks or marks: tan on
// [1e15, 1e15 + 1000] has its 318 poles, each once, and no jumps; the numbers there are still
// dense enough for the curve.
TEST(GraphSampler, NoTwoBreaksOrMarksWithinAPixelAtHugeX) {
    Plot plot("tan(x)");
    const GraphViewport view{1e15L, 1e15L + 1000, -8, 8, 800, 600};
    const GraphCurve curve = SampleGraph(*plot.Function, view);
    // 1000/π = 318.3, with a little room for poles near the borders. Clusters from rounding would
    // push the count above 320.
    EXPECT_GE(curve.Breaks.size(), 310u);
    EXPECT_LE(curve.Breaks.size(), 320u);
    const Extended pixel = (view.XMax - view.XMin) / view.Width;
    for (std::size_t i = 0; i < curve.Breaks.size(); ++i) {
        EXPECT_EQ(curve.Breaks[i].Kind, GraphBreakKind::Pole);
        if (i > 0) {
            // Neighbours suffice because the breaks are expected in rising x; a list out of order
            // fails here as well. The poles are π apart, about 2.5 pixels of 1.25.
            EXPECT_GE(curve.Breaks[i].X - curve.Breaks[i - 1].X, pixel);
        }
    }
    // Every pair is compared, since no order of the marks is assumed. Different kinds may share a
    // place, as root and inflection of tan do.
    for (std::size_t i = 0; i < curve.Marks.size(); ++i)
        for (std::size_t k = i + 1; k < curve.Marks.size(); ++k)
            if (curve.Marks[i].Kind == curve.Marks[k].Kind) {
                EXPECT_GE(std::fabs(curve.Marks[i].X - curve.Marks[k].X), pixel);
            }
    EXPECT_FALSE(curve.Coarse);
}

// Where the curve steps by pixels between neighbouring numbers, the picture says so; where
// the numbers are dense enough, or the steps are a pole's beyond the view, it does not.
TEST(GraphSampler, CoarseWhereTheSpacingOfTheNumbersReachesTheCurve) {
    // With a 64-bit mantissa neighbouring numbers at 1e18 are 0.0625 apart; sin at slope 1 then
    // steps by 0.0625 / 3 * 600 = 12.5 pixels. At 1e15 they are 6.1e-5 apart, and the line y = x
    // steps by 0.04 pixels, which is not visible.
    const struct {
        const char* Formula;
        Extended XMin, XMax, YMin, YMax;
        bool Coarse;
    } cases[] = {
        {"tan(x)", 1e18L, 1e18L + 2000, -8, 8, true},
        {"sin(x)", 1e18L, 1e18L + 2000, -1.5L, 1.5L, true},
        {"x", 1e15L, 1e15L + 1, 1e15L, 1e15L + 1, false},
        {"tan(x)", 1e15L, 1e15L + 1000, -8, 8, false},
        {"tan(x)", -10, 10, -8, 8, false},
        {"1/x", -1e-300L, 1e-300L, -1, 1, false},
    };
    for (const auto& c : cases) {
        Plot plot(c.Formula);
        const GraphViewport view{c.XMin, c.XMax, c.YMin, c.YMax, 800, 600};
        const GraphCurve curve = SampleGraph(*plot.Function, view, false);
        ASSERT_TRUE(curve.Error.empty()) << curve.Error;
        EXPECT_EQ(curve.Coarse, c.Coarse) << c.Formula << " from " << static_cast<double>(c.XMin);
    }
}

// More points than fit: those nearest the centre are marked, at most 32 of a kind and none
// within a pixel of another of its kind, and the others are counted.
TEST(GraphSampler, MarksThatFitAndACountOfTheRest) {
    // Both have far more roots than 32: sin(x^2) has one at each √(kπ), 287 of them up to x = 30,
    // and those of x*sin(1/x) crowd without end towards 0.
    const struct {
        const char* Formula;
        Extended XMin, XMax;
    } cases[] = {{"sin(x^2)", 0, 30}, {"x*sin(1/x)", -0.5L, 0.5L}};
    for (const auto& c : cases) {
        Plot plot(c.Formula);
        const GraphViewport view{c.XMin, c.XMax, -1.5L, 1.5L, 800, 600};
        const GraphCurve curve = SampleGraph(*plot.Function, view);
        SCOPED_TRACE(c.Formula);
        std::size_t roots = 0;
        for (const GraphMark& mark : curve.Marks)
            roots += mark.Kind == GraphMarkKind::Root ? 1 : 0;
        EXPECT_GT(roots, 0u);
        EXPECT_LE(roots, 32u);
        // Marks that were dropped must be counted, so that the picture does not seem complete.
        EXPECT_GT(curve.MarksLeftOut, 0u);
        const Extended pixel = (view.XMax - view.XMin) / view.Width;
        for (std::size_t i = 0; i < curve.Marks.size(); ++i)
            for (std::size_t k = i + 1; k < curve.Marks.size(); ++k)
                if (curve.Marks[i].Kind == curve.Marks[k].Kind) {
                    EXPECT_GE(std::fabs(curve.Marks[i].X - curve.Marks[k].X), pixel);
                }
    }
}

// A chirp turns from a resolved curve into a band with no column between them drawn short.
TEST(GraphSampler, ChirpIsCurveOrBandInEveryColumn) {
    // A period is about π/x wide. At 800 pixels it shrinks to one pixel near x = 42, inside the
    // view; at 1920 it is still about 1.7 pixels wide at x = 60. 256 samples a column catch the
    // true extremes more closely than the default 64.
    Plot plot("sin(x^2)");
    for (const int width : {800, 1920}) {
        SCOPED_TRACE(width);
        const GraphViewport view{0, 60, -1.1L, 1.1L, width, 600};
        ExpectEveryColumnTrue(SampleGraph(*plot.Function, view, false), view, *plot.Function, 256);
    }
}

TEST(GraphSampler, MarkedPoints) {
    using K = GraphMarkKind;
    const Extended r3 = 1 / std::sqrt(3.0L);
    // The lists are complete, because the number of marks is compared too. A point given under one
    // kind more would fail: the double root of (x-1)^2 is also a minimum but is expected as
    // DoubleRoot alone.
    const struct {
        const char* Formula;
        Extended XMin, XMax, YMin, YMax;
        std::vector<std::pair<K, Extended>> Marks;
    } cases[] = {
        {"x^2-2",
         -3,
         3,
         -3,
         8,
         {{K::Root, -std::sqrt(2.0L)}, {K::Minimum, 0}, {K::Root, std::sqrt(2.0L)}}},
        {"(x-1)^2", -2, 4, -1, 5, {{K::DoubleRoot, 1}}},
        {"x^2-2*x+1", -2, 4, -1, 5, {{K::DoubleRoot, 1}}},
        {"x^3-x",
         -2,
         2,
         -2,
         2,
         {{K::Root, -1},
          {K::Maximum, -r3},
          {K::Root, 0},
          {K::Inflection, 0},
          {K::Minimum, r3},
          {K::Root, 1}}},
        {"sin(x)",
         -1,
         7,
         -2,
         2,
         {{K::Root, 0},
          {K::Inflection, 0},
          {K::Maximum, Pi / 2},
          {K::Root, Pi},
          {K::Inflection, Pi},
          {K::Minimum, 3 * Pi / 2},
          {K::Root, 2 * Pi},
          {K::Inflection, 2 * Pi}}},
    };
    for (const auto& c : cases) {
        Plot plot(c.Formula);
        const GraphViewport view{c.XMin, c.XMax, c.YMin, c.YMax, 640, 480};
        const GraphCurve curve = SampleGraph(*plot.Function, view);
        ASSERT_EQ(curve.Marks.size(), c.Marks.size()) << c.Formula;
        for (std::size_t i = 0; i < c.Marks.size(); ++i) {
            const GraphMark& mark = curve.Marks[i];
            // Marks at the same x come in any order.
            const bool match = std::any_of(c.Marks.begin(), c.Marks.end(), [&](const auto& m) {
                // The tolerance is relative for |x| above 1 and absolute below, as a root at 0
                // allows no relative one. A double root gets 1e-9 more: the value grows with the
                // square of the distance, so 1e-9 aside it is just 1e-18, close to the rounding of
                // the terms.
                return m.first == mark.Kind &&
                       std::fabs(m.second - mark.X) <=
                           1e-17L * std::max<Extended>(1, std::fabs(m.second)) +
                               (m.first == K::DoubleRoot ? 1e-9L : 0);
            });
            EXPECT_TRUE(match) << c.Formula << ": " << GraphMarkName(mark.Kind) << " at "
                               << static_cast<double>(mark.X);
        }
    }
}

} // namespace
} // namespace kalmor
