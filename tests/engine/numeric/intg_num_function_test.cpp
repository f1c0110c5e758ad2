// Tests of the numerical integral by Simpson's rule.
#include "engine/numeric/intg_num_function.h"

#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "engine/numeric/numeric_errors.h"
#include "tests/engine/numeric/lambda_function.h"

namespace kalmor::numeric_test {
namespace {

using IntgNumTest = NumericTest;

// More digits than an extended holds, so the literal is rounded once, to the nearest value.
constexpr Extended Pi = 3.1415926535897932384626433832795028842L;

struct Integral {
    Extended Value;
    std::string Error;
    long long Evaluations;
};

// The function object stays reachable through other while intg exists. The result is built before
// intg is destroyed at the end of the function, so the evaluation count is still read from a live
// object.
Integral Integrate(Extended (*f)(Extended), Extended lower, Extended upper, Extended width) {
    auto* other = FunctionOfX(f);
    TKaMathIntgNumFunction intg(other);
    intg.VarName = "x";
    intg.LowerBound = lower;
    intg.UpperBound = upper;
    intg.SetIntervalWidth(width);
    intg.Value = 42.0L;
    intg.Evaluate();
    return {intg.Value, intg.GetErrorText(), other->Evaluations};
}

TEST_F(IntgNumTest, MatchesExactIntegrals) {
    struct Case {
        const char* Note;
        Extended (*F)(Extended);
        Extended Lower, Upper, Width;
        Extended Exact;
        double Tolerance;
        long long Evaluations;
    };
    // Each piece costs three evaluations, and a rest counts as a piece. 1 / 0.1 falls just short
    // of 10 and is cut to 9, so nine pieces and the rest give 30; width 0.3 gives three and the
    // rest, 12; [-1, 2] with 0.25 divides evenly into 12 and gives 36. Simpson's rule is exact for
    // cubics, so that case allows no deviation at all. A count of -1 means that the evaluations
    // are not checked.
    const Case cases[] = {
        {"x^2 over [0, 1]: 0.1 is a little above 1/10, so nine pieces and the rest",
         [](Extended x) { return x * x; }, 0.0L, 1.0L, 0.1L, 1.0L / 3, 1e-18, 30},
        {"width 0.3: three pieces up to 0.9, then 0.9 to 1", [](Extended x) { return x * x; }, 0.0L,
         1.0L, 0.3L, 1.0L / 3, 1e-18, 12},
        {"a cubic is integrated exactly", [](Extended x) { return x * x * x; }, -1.0L, 2.0L, 0.25L,
         3.75L, 0.0, 36},
        {"a rest one rounding step wide adds nothing and fails nothing",
         [](Extended x) { return std::sin(x); }, 0.0L, 3.14L, 0.01L, 1 - std::cos(3.14L), 1e-10,
         3 * 315},
        {"65536 pieces: a count beyond 16 bits", [](Extended x) { return std::exp(x); }, 0.0L, 1.0L,
         1.0L / 65536, std::exp(1.0L) - 1, 1e-15, 3 * 65536},
        {"50000 pieces keep their digits", [](Extended x) { return x * x; }, 0.0L, 1.0L, 2e-5L,
         1.0L / 3, 1e-16, -1},
        {"far from zero", [](Extended x) { return x * x; }, 1000.0L, 1001.0L, 0.01L,
         (1001.0L * 1001 * 1001 - 1000.0L * 1000 * 1000) / 3, 1e-9, -1},
        {"arctan's derivative", [](Extended x) { return 1 / (1 + x * x); }, 0.0L, 1.0L, 0.01L,
         Pi / 4, 1e-12, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        const Integral r = Integrate(c.F, c.Lower, c.Upper, c.Width);
        EXPECT_EQ(r.Error, "");
        // The difference is taken in extended and narrowed afterwards. Doubles near 1/3 lie about
        // 5.6e-17 apart, so narrowing both sides first would drown a tolerance of 1e-18.
        EXPECT_NEAR(static_cast<double>(r.Value - c.Exact), 0.0, c.Tolerance);
        if (c.Evaluations >= 0) {
            EXPECT_EQ(r.Evaluations, c.Evaluations);
        }
    }
}

// Composite Simpson's rule with the weights 1, 4, 2, 4, ..., 4, 1 over the whole
// subintervals, and the rest on its own.
Extended CompositeSimpson(Extended (*f)(Extended), Extended lower, Extended upper, Extended width) {
    // The cast cuts off the fraction: [0, 3] with width 0.07 gives 42.86 and so n = 42, which
    // leaves the rest from 2.94 to 3.
    const auto n = static_cast<long long>((upper - lower) / width);
    // The second end is the last whole grid point, not upper. In the coarse case that is 4.5,
    // while upper is 5.
    Extended ends = f(lower) + f(lower + n * width);
    Extended inner = 0;
    Extended mids = 0;
    for (long long i = 1; i <= n; ++i) {
        mids += f(lower + (i - 0.5L) * width);
        // The point at i = n is already in ends with weight 1, so it must not be added again with
        // weight 2. The midpoints have no such exception, since each of the n pieces has one.
        if (i < n)
            inner += f(lower + i * width);
    }
    Extended sum = width / 6 * (ends + 2 * inner + 4 * mids);
    const Extended rest = lower + n * width;
    // If the width divides the interval exactly, rest equals upper and nothing is added. Otherwise
    // the rest gets its own three points and its own width, since the factor width / 6 does not
    // fit it.
    if (upper > rest)
        sum += (upper - rest) / 6 * (f(rest) + 4 * f((rest + upper) / 2) + f(upper));
    return sum;
}

TEST_F(IntgNumTest, AgreesWithCompositeSimpson) {
    struct Case {
        const char* Note;
        Extended (*F)(Extended);
        Extended Lower, Upper, Width;
    };
    const Case cases[] = {
        {"sine with a rest", [](Extended x) { return std::sin(x); }, 0.0L, 3.0L, 0.07L},
        {"oscillating product across zero",
         [](Extended x) { return std::exp(x) * std::cos(3 * x); }, -2.0L, 3.0L, 0.001L},
        {"a coarse grid where Simpson's own error is large", [](Extended x) { return std::exp(x); },
         0.0L, 5.0L, 1.5L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        const Integral r = Integrate(c.F, c.Lower, c.Upper, c.Width);
        const Extended expected = CompositeSimpson(c.F, c.Lower, c.Upper, c.Width);
        EXPECT_EQ(r.Error, "");
        // The deviation is relative, because the integrals differ in size, up to about e^5 = 148.
        // It is not required to be zero: the reference sums ends, inner points and midpoints
        // separately and may round differently.
        EXPECT_NEAR(static_cast<double>((r.Value - expected) / expected), 0.0, 1e-16);
    }
}

TEST_F(IntgNumTest, IllegalIntervalsAndFailuresBecomeTheErrorText) {
    struct Case {
        const char* Note;
        Extended (*F)(Extended);
        const char* VarName;
        Extended Lower, Upper, Width;
        std::string Text;
        bool Evaluates;
    };
    const auto x = [](Extended t) { return t; };
    // 1 / 1e-30 = 1e30 pieces exceed a 64-bit counter, which ends near 1.8e19. The length 2e4932
    // lies beyond the largest extended, about 1.19e4932, although both bounds are finite. The
    // logarithm fails only once a point is evaluated, so it is the one case here that reaches the
    // formula.
    const Case cases[] = {
        {"empty interval", x, "x", 1.0L, 1.0L, 0.5L,
         "Illegale Intervallangaben: \"von\":1  \"bis\":1  \"Simpsonintervall\":0.5", false},
        {"bounds in the wrong order", x, "x", 2.0L, 1.0L, 0.5L,
         "Illegale Intervallangaben: \"von\":2  \"bis\":1  \"Simpsonintervall\":0.5", false},
        {"width larger than the interval", x, "x", 0.0L, 1.0L, 2.0L,
         "Illegale Intervallangaben: \"von\":0  \"bis\":1  \"Simpsonintervall\":2", false},
        {"more pieces than the work counter holds", x, "x", 0.0L, 1.0L, 1e-30L,
         std::string(MsgTooManyIntervals), false},
        {"the length overflows", x, "x", -1e4932L, 1e4932L, 1.0L, std::string(MsgIntgNumFailed),
         false},
        {"a variable the formula lacks", x, "y", 0.0L, 1.0L, 0.5L, std::string(MsgIntgNumFailed),
         false},
        {"ln over [-1, 1]: the formula's error, not a number", CheckedLog, "x", -1.0L, 1.0L, 0.1L,
         LnFailureText, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        auto* other = FunctionOfX(c.F);
        TKaMathIntgNumFunction intg(other);
        intg.VarName = c.VarName;
        intg.LowerBound = c.Lower;
        intg.UpperBound = c.Upper;
        intg.SetIntervalWidth(c.Width);
        intg.Value = 42.0L;
        intg.Evaluate();
        EXPECT_EQ(intg.GetErrorText(), c.Text);
        // A failure sets Value to 0 here, unlike a stop request, which keeps it. The 42 stored
        // before makes the difference visible.
        EXPECT_EQ(intg.Value, 0.0L);
        // Wrong bounds, too many pieces and an unknown variable have to be found before the first
        // evaluation.
        EXPECT_EQ(other->Evaluations > 0, c.Evaluates);
    }
}

TEST_F(IntgNumTest, SetIntervalWidthRefusesWidthsNotAboveZero) {
    // -0.0 compares equal to 0, so it belongs to the refused widths as well. The message names 0
    // for -1 too.
    for (Extended width : {0.0L, -1.0L, -0.0L}) {
        SCOPED_TRACE(static_cast<double>(width));
        TKaMathIntgNumFunction intg(FunctionOfX([](Extended x) { return x; }));
        EXPECT_EQ(intg.IntervalWidth(), 0.1L);
        try {
            intg.SetIntervalWidth(width);
            ADD_FAILURE() << "accepted";
        } catch (const EKaIllegalIntIntervall& e) {
            EXPECT_STREQ(e.what(), "Intervall bei der numerischen Integration ist \"0\"!");
        }
        // A refused width leaves the default 0.1 in place, and the object accepts a valid width
        // afterwards.
        EXPECT_EQ(intg.IntervalWidth(), 0.1L);
        intg.SetIntervalWidth(1e-3L);
        EXPECT_EQ(intg.IntervalWidth(), 1e-3L);
    }
}

TEST_F(IntgNumTest, StopRequestEndsAHugeCountAndChangesNothingElse) {
    auto* other = FunctionOfX([](Extended x) { return x * x; });
    TKaMathIntgNumFunction intg(other);
    intg.VarName = "x";
    intg.SetVariable("x", 7.0L);
    intg.UpperBound = 1.0L;
    intg.SetIntervalWidth(1e-9L);
    intg.Value = 42.0L;
    std::uint64_t seenTotal = 0;
    intg.Progress = [&](std::uint64_t, std::uint64_t total) {
        seenTotal = total;
        return true;
    };
    intg.Evaluate();
    EXPECT_EQ(intg.GetErrorText(), MsgCancelled);
    EXPECT_EQ(intg.Value, 42.0L);
    EXPECT_EQ(other->Values[0], 7.0L);
    // The quotient 1 / 1e-9 may round to either side of 1e9, which gives 1e9 whole pieces, or
    // 999999999 and a rest. The lower of the two counts is therefore the bound. The product
    // 2999999997 still fits 32 unsigned bits.
    EXPECT_GE(seenTotal, 3u * 999999999u);
}

} // namespace
} // namespace kalmor::numeric_test
