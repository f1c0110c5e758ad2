// Tests of the curve engine: the watch list from the function table, the parity of formulas,
// the numerics and the classifier of special places (limits, a drawing's resolution, kinks).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "curve/curve_function.h"
#include "curve/curve_numerics.h"
#include "curve/curve_parity.h"
#include "curve/root_finder.h"
#include "curve/special_places.h"
#include "engine/functions/tree_function.h"
#include "engine/parser/math_parser.h"
#include "engine/platform/thread_pool.h"

namespace kalmor {
namespace {

// Feeds formula texts to the curve engine and compares what it reports with values worked out by
// hand. Apart from the bisection test, each test parses its text through Formula and then
// questions the CurveFunction built from it, one of its orders, or the parse tree. Most tests loop
// over a table of cases and stream the formula into the failure message, so a failing row can be
// told from its neighbours. The thread test changes the shared pool and puts its thread count back
// after each formula.
constexpr Extended Pi = std::numbers::pi_v<Extended>;

// A parsed formula as a function of x.
struct Formula {
    explicit Formula(const std::string& text,
                     const CurveFunctionOptions& options = CurveFunctionOptions::Drawing()) {
        auto parser = std::make_unique<TKaMathParser>(&Main);
        // The reference is taken before release() empties the unique_ptr; SetText and Execute
        // reach the parser through it after Main has been given the pointer.
        TKaMathParser& p = *parser;
        Main.SetCreator(parser.release());
        p.SetText(text);
        p.Execute();
        // Comes last because the curve function is built from what Execute has put into Main.
        Function = std::make_unique<CurveFunction>(Main, "x", options);
    }
    // Returns a reference, so ErrorText() and Overflowed() can be asked about the At() call made
    // just before on the same order.
    CurveOrder& F() { return Function->Order(0); }
    // Declared before Function, so it is destroyed after the curve function that was built from
    // it.
    TKaMathTreeFunction Main;
    std::unique_ptr<CurveFunction> Function;
};

// Many points at once give what one at a time gives, on any number of threads, where the
// formula fails too (the flattened form refuses those points without the nodes' exception);
// the error text of a refused point is still there when asked for.
TEST(CurveFunction, ManyValuesAreTheSingleValuesOnAnyNumberOfThreads) {
    const char* formulas[] = {"ln(x)",        "sqrt(1-x^2)+arcsin(x)", "1/(x-1)",
                              "log(x)*ld(x)", "arccos(x/3)",           "x^(1/3)",
                              "tan(x)",       "(x^3-x)/(x-1)"};
    ThreadPool& pool = ThreadPool::Shared();
    const unsigned threads = pool.Threads();
    for (const char* text : formulas) {
        Formula f(text);
        // 4001 points on [-4, 4] lie 0.002 apart and hit the awkward places exactly: i = 2000
        // gives 0 for ln(x) and tan(x), i = 2500 gives -4 + 20000/4000 = 1, the pole of 1/(x-1).
        const std::size_t n = 4001;
        std::vector<Extended> xs(n), single(n);
        std::vector<std::uint8_t> singleDefined(n);
        for (std::size_t i = 0; i < n; ++i)
            xs[i] = -4.0L + 8.0L * static_cast<Extended>(i) / (n - 1);
        for (std::size_t i = 0; i < n; ++i) {
            const std::optional<Extended> y = f.F().At(xs[i]);
            // The 0 is only a filler for refused points; the comparison below skips them by their
            // flag.
            single[i] = y.value_or(0.0L);
            singleDefined[i] = y ? 1 : 0;
        }
        for (const unsigned t : {1U, 4U}) {
            pool.SetThreads(t);
            // Fresh buffers for each thread count, so results of the first run cannot pass for
            // those of the second.
            std::vector<Extended> many(n);
            std::vector<std::uint8_t> defined(n);
            f.F().AtMany(xs.data(), many.data(), defined.data(), n);
            for (std::size_t i = 0; i < n; ++i) {
                ASSERT_EQ(defined[i], singleDefined[i]) << text << " at " << double(xs[i]);
                if (defined[i]) {
                    // Compared without a tolerance: the bulk path must give the very same number,
                    // not a close one.
                    ASSERT_EQ(many[i], single[i]) << text << " at " << double(xs[i]);
                }
            }
        }
        pool.SetThreads(threads);
    }
    Formula ln("ln(x)");
    EXPECT_FALSE(ln.F().At(-1.0L));
    EXPECT_FALSE(ln.F().ErrorText().empty());
    EXPECT_FALSE(ln.F().Overflowed());
    Formula exp("exp(x)");
    // e^20000 is about 10^8686, beyond the extended range that ends near 10^4932. The point is
    // refused like ln(-1), and Overflowed() is what tells the two failures apart.
    EXPECT_FALSE(exp.F().At(20000.0L));
    EXPECT_TRUE(exp.F().Overflowed());
}

TEST(CurveWatches, ComeFromTheFunctionTableAndTheOperators) {
    using S = TKaSpecialPlaces;
    struct Case {
        const char* Formula;
        std::vector<S::Kind> Kinds; // outer parts first
        // Can be smaller than the number of kinds. The rows fit a count that passes over Kink and
        // DomainEdge: abs(x^2-4) lists Kink and Smooth but counts 1, and sqrt(1-x^2)+arcsin(x)
        // lists three and counts 1.
        std::size_t ClassWatches;
        // Watches for which HasStatedZeros holds with Pole. Being a Pole is not enough: x! is
        // listed as one, yet its row expects 0.
        std::size_t StatedZeros;
    };
    const Case cases[] = {
        {"1/x+ln(x)", {S::Pole, S::OneSidedPole}, 2, 1},
        {"tan(x)^2", {S::Smooth, S::Pole}, 2, 1},
        {"abs(x^2-4)", {S::Kink, S::Smooth}, 1, 0},
        {"sqrt(1-x^2)+arcsin(x)", {S::DomainEdge, S::Smooth, S::DomainEdge}, 1, 0},
        {"floor(x)+sgn(x)+round(x)+x!", {S::Jump, S::Jump, S::Jump, S::Pole}, 4, 0},
        {"x^0.5*coth(x)", {S::Pole, S::Pole}, 2, 2},
        {"sin(x)*exp(x)+rnd(x)", {}, 0, 0},
    };
    for (const Case& c : cases) {
        Formula f(c.Formula);
        std::vector<S::Kind> kinds;
        std::size_t zeros = 0;
        for (const CurveWatch& watch : f.Function->Watches()) {
            kinds.push_back(watch.Places.What);
            zeros += HasStatedZeros(watch, S::Pole) ? 1 : 0;
        }
        EXPECT_EQ(kinds, c.Kinds) << c.Formula;
        EXPECT_EQ(f.Function->WatchCount(), c.ClassWatches) << c.Formula;
        EXPECT_EQ(zeros, c.StatedZeros) << c.Formula;
    }
}

TEST(CurveWatches, ClassesChangeExactlyAtTheSpecialPlaces) {
    Formula tan("tan(x)");
    ASSERT_EQ(tan.Function->WatchCount(), 1u);
    const Extended nearPole = Pi / 2;
    // The two points straddle the pole by 1e-9 each, so they lie on different branches of tan.
    EXPECT_NE(tan.Function->WatchClassAt(0, nearPole - 1e-9L),
              tan.Function->WatchClassAt(0, nearPole + 1e-9L));
    // Both points lie on the branch between -pi/2 and pi/2, so the class is the same although tan
    // changes its sign there.
    EXPECT_EQ(tan.Function->WatchClassAt(0, -1.0L), tan.Function->WatchClassAt(0, 1.0L));
    Formula round("round(x)");
    // Halves go upwards: -0.5 shares the class of 0.49, while 0.5 already starts the next one.
    EXPECT_EQ(round.Function->WatchClassAt(0, 0.49L), round.Function->WatchClassAt(0, -0.5L));
    EXPECT_NE(round.Function->WatchClassAt(0, 0.49L), round.Function->WatchClassAt(0, 0.5L));
}

TEST(CurveParity, FollowsTheTableAndTheOperators) {
    using K = TKaParity::Kind;
    struct Case {
        const char* Formula;
        K Expected;
    };
    // Parities combine as signs do: tan(x)/x^2 is odd over even, hence odd. Names other than x
    // count as constants, so a*x^2+b is even. An even argument makes exp(x^2) even but does not
    // help rnd(x^2).
    const Case cases[] = {
        {"sin(x)*x", K::Even}, {"x^3+sin(x)", K::Odd}, {"cos(x)+x", K::None},
        {"abs(x)^3", K::Even}, {"tan(x)/x^2", K::Odd}, {"exp(x^2)", K::Even},
        {"exp(x)", K::None},   {"rnd(x^2)", K::None},  {"sgn(x)*sqr(x)", K::Odd},
        {"x^(1/3)", K::None},  {"a*x^2+b", K::Even},   {"trunc(x)-arctan(x)", K::Odd},
    };
    for (const Case& c : cases) {
        Formula f(c.Formula);
        EXPECT_EQ(Parity(*f.Main.Tree(), "x"), c.Expected) << c.Formula;
    }
}

TEST(CurveNumerics, BisectionEndsAtNeighbouringNumbers) {
    Extended lo = 1.0L, hi = 2.0L;
    // The callback names the side the midpoint belongs to, so lo keeps squares below 2 and hi the
    // others. From a width of 1, some 63 halvings reach neighbouring numbers, well within the 200
    // allowed.
    Bisect(lo, hi, 200, [](Extended m) { return m * m < 2 ? BisectSide::Low : BisectSide::High; });
    EXPECT_EQ(std::nextafter(lo, hi), hi);
    EXPECT_LT(lo * lo, 2.0L);
    EXPECT_GE(hi * hi, 2.0L);
    Extended a = 0.0L, b = 1.0L;
    int steps = 0;
    // Midpoints 0.5 and 0.75 each move a up; the third, 0.875, answers Stop and moves nothing,
    // which leaves a at 0.75.
    Bisect(a, b, 200, [&](Extended) { return ++steps == 3 ? BisectSide::Stop : BisectSide::Low; });
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(a, 0.75L);
    EXPECT_EQ(Ulp(1.0L), std::ldexp(1.0L, -63));
    EXPECT_EQ(Sign(-0.0L), 0);
}

TEST(CurveRootFinder, ClosesOnARootAndRefusesAJump) {
    Formula square("x^2-2");
    const std::optional<CurveRoot> root =
        SolveBracket(square.F(), &square.Function->Order(1), 1.0L, -1.0L, 2.0L, 2.0L);
    ASSERT_TRUE(root);
    EXPECT_LE(std::fabs(root->X - std::sqrt(2.0L)), 2 * Ulp(root->X));
    // 1/x changes its sign at 0 without passing through zero: no root, the break reported.
    Formula reciprocal("1/x");
    // Starts at the left end of the bracket, a value the break cannot have, so a change proves
    // that SolveBracket wrote it.
    Extended breakAt = -1.0L;
    EXPECT_FALSE(SolveBracket(reciprocal.F(), nullptr, -1.0L, -1.0L, 2.0L, 0.5L, &breakAt));
    EXPECT_NE(breakAt, -1.0L);
    EXPECT_LE(std::fabs(breakAt), 1e-300L);
}

TEST(CurveClassifier, TellsTheKindOfPlaceFromTheLimits) {
    struct Case {
        const char* Formula;
        Extended X;
        std::optional<GapKind> Kind; // nothing: no gap
        // Belongs to poles only: sgn(x) goes from -1 to 1 at 0, yet its Jump row expects false.
        bool SignChange;
        // Set where just one side runs off: 1/(x+sqrt(x)*sqrt(x)) is 1/(2x) for x > 0 and has no
        // value for x < 0.
        bool OneSided;
    };
    const Case cases[] = {
        {"1/x", 0, GapKind::Pole, true, false},
        {"1/x^2", 0, GapKind::Pole, false, false},
        {"tan(x)^2", Pi / 2, GapKind::Pole, false, false},
        {"abs(tan(x))", -Pi / 2, GapKind::Pole, false, false},
        {"1/(x+sqrt(x)*sqrt(x))", 0, GapKind::Pole, false, true},
        {"sgn(x)", 0, GapKind::Jump, false, false},
        {"(x^2-4)/(x-2)", 2, GapKind::Hole, false, false},
        {"sin(1/x)", 0, GapKind::Oscillation, false, false},
        {"sqrt(x)", 0, std::nullopt, false, false},
        {"abs(x^2-4)", 2, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        Formula f(c.Formula, CurveFunctionOptions{});
        const std::optional<CurveGap> gap = ClassifyPlace(f.F(), c.X, 20.0L / 2048);
        // Must stop the test on a mismatch, since the lines below dereference both optionals.
        ASSERT_EQ(gap.has_value(), c.Kind.has_value()) << c.Formula;
        if (!gap)
            continue;
        EXPECT_EQ(gap->Kind, *c.Kind) << c.Formula;
        EXPECT_EQ(gap->SignChange, c.SignChange) << c.Formula;
        EXPECT_EQ(gap->OneSided, c.OneSided) << c.Formula;
    }
}

TEST(CurveClassifier, TellsBreaksAtADrawingsResolution) {
    struct Case {
        const char* Formula;
        Extended X;
        ResolvedPlace::Kind Kind;
        // Compared for Break rows only; in the others the value is a filler.
        bool Pole;
    };
    const Case cases[] = {
        {"tan(x)", Pi / 2, ResolvedPlace::Break, true},
        // Defined at the nearest number to pi/2, and running off on both sides.
        {"tan(x)^2", Pi / 2, ResolvedPlace::Break, true},
        {"abs(tan(x))", Pi / 2, ResolvedPlace::Break, true},
        {"1/(x-1)^2", 1, ResolvedPlace::Break, true},
        {"floor(x)", 1, ResolvedPlace::Break, false},
        {"(x^2-4)/(x-2)", 2, ResolvedPlace::Hole, false},
        {"x^3", 0, ResolvedPlace::None, false},
        // Beside the pole, the values are large but do not run off towards the point.
        {"tan(x)^2", Pi / 2 + 0.01L, ResolvedPlace::None, false},
        {"ln(x)", 0, ResolvedPlace::Undefined, false},
    };
    for (const Case& c : cases) {
        Formula f(c.Formula);
        // The two sizes are 0.03125 and about 0.0417. The row at pi/2 + 0.01 is thus nearer to the
        // pole than the first size and must still give None.
        const ResolvedPlace place = ResolvePlace(f.F(), c.X, 20.0L / 640, 20.0L / 480);
        EXPECT_EQ(place.What, c.Kind) << c.Formula << " at " << static_cast<double>(c.X);
        if (place.What == ResolvedPlace::Break) {
            EXPECT_EQ(place.Pole, c.Pole) << c.Formula;
        }
    }
}

TEST(CurveClassifier, TellsAKinkByItsOneSidedSlopes) {
    struct Case {
        const char* Formula;
        Extended X;
        std::optional<Extended> Left, Right; // nothing: no kink
    };
    // Slopes by hand: left of 2, abs(x^2-4) is 4 - x^2 with slope -4, right of it x^2 - 4 with
    // slope 4. x*abs(x) has slope 0 on both sides of 0, so there is no kink, and sqrt(x) has no
    // left side at all.
    const Case cases[] = {
        {"abs(x^2-4)", 2, -4, 4},
        {"x^2-4*abs(x)+3", 0, 4, -4},
        {"abs(x)+2*x", 0, 1, 3},
        {"x*abs(x)", 0, std::nullopt, std::nullopt},
        {"x^3", 1, std::nullopt, std::nullopt},
        {"sqrt(x)", 0, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        Formula f(c.Formula, CurveFunctionOptions{});
        const std::optional<CurveKink> kink = ClassifyKink(f.F(), c.X, 20.0L / 2048);
        // Left speaks for Right too: a row fills both or neither.
        ASSERT_EQ(kink.has_value(), c.Left.has_value()) << c.Formula;
        if (!kink)
            continue;
        EXPECT_NEAR(static_cast<double>(kink->LeftSlope), static_cast<double>(*c.Left), 1e-6)
            << c.Formula;
        EXPECT_NEAR(static_cast<double>(kink->RightSlope), static_cast<double>(*c.Right), 1e-6)
            << c.Formula;
    }
}

} // namespace
} // namespace kalmor
