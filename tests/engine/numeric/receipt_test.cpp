// Tests of the receipts of Newton's method, Simpson's rule and the numerical derivative.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/functions/tree_function.h"
#include "engine/numeric/diff_num_function.h"
#include "engine/numeric/intg_num_function.h"
#include "engine/numeric/newton_function.h"
#include "engine/numeric/numeric_errors.h"
#include "engine/parser/math_parser.h"
#include "tests/engine/numeric/parsed_formula_fixture.h"

namespace kalmor::numeric_test {
namespace {

using ReceiptTest = ParsedFormulaTest;

// Each row is one complete run: set a formula, start Newton's method, then compare the receipt
// with the row. The error text and the receipt are checked against each other, so neither may
// report a stop the other does not know of.
TEST_F(ReceiptTest, NewtonSaysWhyItStopped) {
    struct Case {
        const char* Note;
        const char* Text;
        Extended Start;
        TKaNewtonStop Reason;
        bool MultipleRoot;
    };
    // The rows follow from the exact Newton step f/f'. For x^2 it is x/2, so 1, 0.5, 0.25 gains
    // one bit per step and creeps. For x^2-3 from 1e6 the 3 hardly counts at first, so the same
    // halving shows up early although the root is simple. For 1/x the step is -x, which doubles x
    // each time. For x^2-1 at 0 the slope is 0, and the square of a small difference step is lost
    // against the 1.
    const Case cases[] = {
        {"a simple root", "x^2-3", 1.0L, TKaNewtonStop::Converged, false},
        {"a simple root from far away: the first halvings are no multiple root", "x^2-3", 1e6L,
         TKaNewtonStop::Converged, false},
        {"a double root creeps", "x^2", 1.0L, TKaNewtonStop::IterationLimit, true},
        {"a triple root creeps", "(x-2)^3", 1.0L, TKaNewtonStop::IterationLimit, true},
        {"no real root: the iterates wander", "x^2+1", 1.0L, TKaNewtonStop::Diverging, false},
        {"1/x runs away until the derivative is lost", "1/x", 1.0L, TKaNewtonStop::Diverging,
         false},
        {"ln from a negative start", "ln(x)", -1.0L, TKaNewtonStop::EvaluationError, false},
        {"a zero derivative at the start", "x^2-1", 0.0L, TKaNewtonStop::ZeroDerivative, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        // The formula has to be set before the run, since the wrapper works on Main and takes its
        // function from there.
        SetFormula(c.Text);
        TKaMathNewtonFunction newton(&Main);
        // A wrapper that is not shared deletes its function, as OwnsTheWrappedFunctionUnlessShared
        // checks. Main belongs to the fixture and is used again by the next row, so it must
        // survive this one.
        newton.SharedOther = true;
        newton.SetRunningVariable("x", c.Start);
        newton.Evaluate();
        const TKaNewtonReceipt& r = newton.Receipt;
        // The casts let a mismatch print as two plain numbers.
        EXPECT_EQ(static_cast<int>(r.Reason), static_cast<int>(c.Reason));
        EXPECT_EQ(r.MultipleRoot, c.MultipleRoot);
        // Convergence is the one reason that leaves the error text empty; each other reason in the
        // table has to set one.
        EXPECT_EQ(newton.GetErrorText().empty(), c.Reason == TKaNewtonStop::Converged);
        if (c.Reason == TKaNewtonStop::EvaluationError) {
            EXPECT_EQ(r.ErrorText, newton.GetErrorText());
            // ln(-1) fails at the very first call, so a counter raised only after a successful
            // evaluation would show 0 here.
            EXPECT_EQ(r.Evaluations, 1u) << "the failing evaluation counts";
        } else if (!r.ScaledStep && c.Reason != TKaNewtonStop::ZeroDerivative) {
            // Two per step, and two more where a zero quotient ended it (the probes of a step
            // scaled to |x| come on top).
            EXPECT_GE(r.Evaluations, 2u * static_cast<std::uint64_t>(r.Steps));
            // With 8 steps, for instance, the two limits admit 16, 17 or 18 evaluations.
            EXPECT_LE(r.Evaluations, 2u * static_cast<std::uint64_t>(r.Steps) + 2);
        }
        if (c.Reason == TKaNewtonStop::Converged) {
            // Neighbouring Extended values near the root 1.732 lie about 1.1e-19 apart. A last
            // step below 1e-18 is therefore some nine units in the last place, and a residual
            // below 1e-17 is a distance of about 2.9e-18 from the root, because the slope there is
            // 3.46.
            EXPECT_LT(std::fabs(r.Residual), 1e-17L);
            EXPECT_LT(r.LastStep, 1e-18L);
            // Shows that the iteration really worked its way to the root and did not report
            // success after a token step or two.
            EXPECT_GT(r.Steps, 3);
        }
        if (c.Reason == TKaNewtonStop::IterationLimit) {
            // A run cut off by the limit counts one step more than MaxIterations, so a limit of
            // 100 would read 101.
            EXPECT_EQ(r.Steps, newton.MaxIterations + 1);
        }
    }
}

TEST_F(ReceiptTest, NewtonStoppedByTheUser) {
    SetFormula("x^2");
    TKaMathNewtonFunction newton(&Main);
    newton.SharedOther = true;
    // The limit must not end the run before the callback does, or the reason would not be Stopped.
    newton.MaxIterations = 0; // 32767
    // Returning true asks for the stop; the two counts passed in are not needed for that.
    newton.Progress = [](std::uint64_t, std::uint64_t) { return true; };
    newton.SetRunningVariable("x", 1.0L);
    newton.Evaluate();
    EXPECT_EQ(newton.GetErrorText(), MsgCancelled);
    EXPECT_EQ(static_cast<int>(newton.Receipt.Reason), static_cast<int>(TKaNewtonStop::Stopped));
    // The same formula and start set this flag in NewtonSaysWhyItStopped, where the run reaches
    // its limit. A cancelled run must not claim a multiple root.
    EXPECT_FALSE(newton.Receipt.MultipleRoot);
}

// Width is the length asked for and need not divide the range: from 0 to 1.05 with 0.1, ten
// intervals reach 1.0 and a rest piece of 0.05 remains. Text is only a borrowed pointer, so its
// string has to outlive the case.
struct SimpsonCase {
    const char* Text;
    Extended Lower, Upper, Width;
};

// Runs one integration on the formula already set in main; c.Text is not read here, so callers
// must call SetFormula first. The receipt is returned by value because intg ends with this
// function, and the integral itself goes out through value.
TKaSimpsonReceipt Integrate(TKaMathTreeFunction& main, const SimpsonCase& c, Extended& value) {
    TKaMathIntgNumFunction intg(&main);
    // Without this, the end of intg would delete main, which belongs to the caller.
    intg.SharedOther = true;
    intg.VarName = "x";
    intg.LowerBound = c.Lower;
    intg.UpperBound = c.Upper;
    intg.SetIntervalWidth(c.Width);
    intg.Evaluate();
    // EXPECT rather than ASSERT, because the fatal form of GoogleTest needs a function that
    // returns void.
    EXPECT_EQ(intg.GetErrorText(), "");
    value = intg.Value;
    return intg.Receipt;
}

// Checks the estimate from both sides: it must not be smaller than the true error, nor more than
// four times as large.
TEST_F(ReceiptTest, SimpsonEstimateBoundsTheErrorOfSmoothIntegrands) {
    struct Case {
        SimpsonCase Integral;
        Extended Exact;
    };
    // The exact values come from antiderivatives, so they do not depend on any quadrature. For
    // exp(-x)*cos(5x) it is exp(-x)*(5*sin(5x)-cos(5x))/26, which is -1/26 at 0 and so gives the
    // leading 1 in the sum.
    const Case cases[] = {
        {{"sin(x)", 0.0L, 3.0L, 0.1L}, 1 - std::cos(3.0L)},
        {{"exp(x)", 0.0L, 2.0L, 0.05L}, std::exp(2.0L) - 1},
        {{"1/(1+x^2)", -2.0L, 2.0L, 0.25L}, 2 * std::atan(2.0L)},
        {{"x^5", 0.0L, 1.0L, 0.1L}, 1.0L / 6},
        {{"sqrt(x+1)", 0.0L, 3.0L, 0.1L}, 14.0L / 3},
        {{"exp(0-x)*cos(5*x)", 0.0L, 4.0L, 0.02L},
         (1 + std::exp(-4.0L) * (5 * std::sin(20.0L) - std::cos(20.0L))) / 26},
        {{"an odd count and a rest piece: x^4", 0.0L, 1.05L, 0.1L}, std::pow(1.05L, 5) / 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Integral.Text);
        std::string text = c.Integral.Text;
        // One row carries a note before its formula. Cutting after ": " leaves "x^4" there; the
        // other rows contain no colon and pass unchanged.
        if (const auto colon = text.find(": "); colon != std::string::npos)
            text = text.substr(colon + 2);
        SetFormula(text);
        SimpsonCase integral = c.Integral;
        // Points into the local string, which lives until the end of this pass and so longer than
        // the call below.
        integral.Text = text.c_str();
        Extended value = 0.0L;
        const TKaSimpsonReceipt r = Integrate(Main, integral, value);
        // Fatal, because the comparisons below mean nothing without an estimate.
        ASSERT_TRUE(r.HasEstimate);
        const Extended error = std::fabs(c.Exact - value);
        // The improved value can be so close that rounding dominates what is left of its error.
        // This allows about 92 units of the Extended precision, relative to the value.
        const Extended rounding = 1e-17L * std::fabs(value);
        EXPECT_LE(error, r.Estimate)
            << static_cast<double>(error) << " against " << static_cast<double>(r.Estimate);
        // With a true error of 1e-8, estimates from 1e-8 to 4e-8 pass. This keeps the check above
        // from being met by a hugely inflated number.
        EXPECT_GE(error, r.Estimate / 4) << "a bound, not a wild guess";
        EXPECT_LE(std::fabs(c.Exact - r.Improved), error + rounding) << "the improved value";
        EXPECT_FALSE(r.Jump);
        EXPECT_FALSE(r.EstimateTooLarge);
        EXPECT_FALSE(r.TooFewIntervals);
        // Each end once, every midpoint, and three for a rest piece.
        const bool rest = c.Integral.Lower + static_cast<Extended>(r.Intervals) * c.Integral.Width <
                          c.Integral.Upper;
        // 1/(1+x^2) from -2 to 2 with 0.25 has 16 intervals and no rest, so 33 evaluations. x^4 up
        // to 1.05 has 10 and a rest, so 21 + 3 = 24.
        EXPECT_EQ(r.Evaluations, 2u * static_cast<std::uint64_t>(r.Intervals) + 1 + (rest ? 3 : 0));
    }
}

// Each row provokes exactly one of the three warnings, and the other two have to stay off.
TEST_F(ReceiptTest, SimpsonWarnsWhereItsEstimateCannotBeTrusted) {
    struct Case {
        const char* Note;
        SimpsonCase Integral;
        bool Jump, TooLarge, TooFew;
    };
    // The odd numbers keep trouble spots off the sample points: from -1.0033 in steps of 0.01 the
    // jump at 0 lies 100.33 widths in, neither on a point nor on a midpoint. For x^2 only one
    // width of 0.6 fits into 1. The sine runs almost exactly over a full period, so its integral
    // is only about 1.1e-10 and the error of pieces 0.7 wide outweighs it.
    const Case cases[] = {
        {"a jump inside", {"sgn(x)", -1.0033L, 2.0L, 0.01L}, true, false, false},
        {"a step of floor type", {"round(x)", 0.0L, 3.0L, 0.01L}, true, false, false},
        {"a pole beside the points",
         {"1/sqrt(abs(x-0.0033))", -1.0L, 1.0L, 0.01L},
         true,
         false,
         false},
        {"one subinterval: no halving", {"x^2", 0.0L, 1.0L, 0.6L}, false, false, true},
        {"a value near 0 with coarse pieces", {"sin(x)", 0.0L, 6.2832L, 0.7L}, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        SetFormula(c.Integral.Text);
        Extended value = 0.0L;
        const TKaSimpsonReceipt r = Integrate(Main, c.Integral, value);
        EXPECT_EQ(r.Jump, c.Jump);
        EXPECT_EQ(r.EstimateTooLarge, c.TooLarge);
        EXPECT_EQ(r.TooFewIntervals, c.TooFew);
        // A jump or an estimate that is too large still leaves a number to show beside the
        // warning; too few intervals leave none at all.
        EXPECT_EQ(r.HasEstimate, !c.TooFew);
    }
}

// Level is the order of the derivative. The table mixes first derivatives, which must pass without
// a warning, with higher ones whose error is so large that the warning is required.
TEST_F(ReceiptTest, DerivativeEstimateCoversTheTrueErrorAndWarnsWhereItExceedsTheValue) {
    struct Case {
        const char* Note;
        const char* Text;
        Extended X0;
        std::int32_t Level;
        Extended Exact;
        bool Untrustworthy;
    };
    // In the second derivative of x^3 the estimate has to cover 21.68 - 9 = 12.68, more than the
    // true value itself. Higher orders divide differences by further powers of the step, which
    // magnifies the rounding in f.
    const Case cases[] = {
        {"x^3 at 2", "x^3", 2.0L, 1, 12.0L, false},
        {"sin at 1", "sin(x)", 1.0L, 1, std::cos(1.0L), false},
        {"exp at 0.5", "exp(x)", 0.5L, 1, std::exp(0.5L), false},
        {"ln at 3", "ln(x)", 3.0L, 1, 1.0L / 3, false},
        {"the second derivative of x^3 at 1.5 shows 21.68 instead of 9", "x^3", 1.5L, 2, 9.0L,
         true},
        {"a third derivative with the fixed step", "exp(x)", 0.0L, 3, 1.0L, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        SetFormula(c.Text);
        TKaMathDiffNumFunction diff(&Main);
        diff.SharedOther = true;
        diff.VarName = "x";
        diff.SetVariable("x", c.X0);
        diff.SetLevel(c.Level);
        diff.Evaluate();
        ASSERT_EQ(diff.GetErrorText(), "");
        const TKaDiffNumReceipt& r = diff.Receipt;
        ASSERT_TRUE(r.HasEstimate);
        EXPECT_LE(std::fabs(diff.Value - c.Exact), r.Estimate)
            << static_cast<double>(diff.Value) << " estimate " << static_cast<double>(r.Estimate);
        EXPECT_EQ(r.Untrustworthy, c.Untrustworthy);
        EXPECT_GT(r.RoundingBound, 0.0L);
        // diff.Evaluations() counts the derivative alone, while the receipt also counts the
        // evaluations spent on the estimate.
        EXPECT_GT(r.Evaluations, diff.Evaluations()) << "the other steps cost evaluations too";
        // The quotients move x inside Main, which the wrapper shares with its owner. Exact
        // equality is meant: x must come back unchanged, not merely close.
        EXPECT_EQ(Main.GetVariable("x"), c.X0);
    }
}

TEST_F(ReceiptTest, DerivativeWarnsAtAKinkAndWhereNoDigitIsSure) {
    struct Case {
        const char* Note;
        const char* Text;
        Extended X0;
        const char* Exact; // nothing where there is no derivative
        bool Untrustworthy, NoDigitSure;
    };
    // Exact is the slope at the stored Extended, not at the decimal written. 1.0000001L can be off
    // by 5.4e-20, and at a distance of 1e-7 from the pole that already shows in the twelfth
    // decimal place, hence the digits 1.000000000001. For abs at 0 the forward quotient h/h gives
    // 1 where a backward one would give -1.
    const Case cases[] = {
        {"a kink: the forward quotient says 1", "abs(x)", 0.0L, nullptr, true, true},
        {"the step larger than x next to a singular slope", "sqrt(x)", 1e-30L,
         "4.999999999999999999920774691419e14", false, true},
        {"steep near a pole: the first-order error is bounded", "1/(x-1)", 1.0000001L,
         "-1.000000000001035588281795534724e14", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        SetFormula(c.Text);
        TKaMathDiffNumFunction diff(&Main);
        diff.SharedOther = true;
        diff.VarName = "x";
        diff.SetVariable("x", c.X0);
        diff.SetLevel(1);
        diff.Evaluate();
        ASSERT_EQ(diff.GetErrorText(), "");
        const TKaDiffNumReceipt& r = diff.Receipt;
        ASSERT_TRUE(r.HasEstimate);
        EXPECT_EQ(r.Untrustworthy, c.Untrustworthy) << static_cast<double>(r.Estimate);
        EXPECT_EQ(r.NoDigitSure, c.NoDigitSure) << static_cast<double>(r.Estimate);
        // Only the row near the pole gets here: the kink has no derivative to compare with, and at
        // sqrt the receipt already says that no digit is sure.
        if (c.Exact != nullptr && !c.NoDigitSure) {
            EXPECT_LE(std::fabs(diff.Value - std::strtold(c.Exact, nullptr)), r.Estimate)
                << static_cast<double>(diff.Value) << " estimate "
                << static_cast<double>(r.Estimate);
        }
    }
}

// An estimate would need evaluations at other steps, and each of them would draw new random
// numbers. Their differences would show the noise of rnd and not the error of the quotient, so the
// receipt has to do without.
TEST_F(ReceiptTest, DerivativeOfRandomNumbersHasNoEstimateAndDrawsNoMore) {
    SetFormula("x*rnd(1)");
    TKaMathDiffNumFunction diff(&Main);
    diff.SharedOther = true;
    diff.VarName = "x";
    diff.SetLevel(3);
    diff.Evaluate();
    EXPECT_FALSE(diff.Receipt.HasEstimate);
    EXPECT_FALSE(diff.Receipt.Untrustworthy);
    // Three nested two-point quotients take 2*2*2 = 8 evaluations; a higher count would mean extra
    // draws.
    EXPECT_EQ(diff.Receipt.Evaluations, 8u);
}

TEST_F(ReceiptTest, SimpsonNamesJumpsKinksPolesAndSingularEndsAtAnyWidth) {
    struct Case {
        const char* Note;
        SimpsonCase Integral;
        // Listed from left to right, the order in which the receipt must hold them; round(x) from
        // 0 to 3 jumps at 0.5, 1.5 and 2.5.
        std::vector<TKaFeature> Kinds;
        Extended Where; // of the first
        Extended Exact; // to check the estimate where nothing was found
    };
    // Marks rows without an exact value to compare, so a row whose true integral is 0 could not be
    // told from them.
    const Extended nothing = 0.0L;
    // Some features lie on a sample point, such as the floor jump at 1 and the cusp at 0.5, and
    // others between points, such as 0.2537, so that the survey cannot depend on either position.
    // The tangent has its nearest pole at about 1.5708, just past the upper bound of 1.5.
    const Case cases[] = {
        {"a jump with ten intervals",
         {"heav(x-0.2537)", 0.0L, 1.0L, 0.1L},
         {TKaFeature::Jump},
         0.2537L,
         nothing},
        {"floor", {"floor(x)", 0.0L, 1.5L, 0.1L}, {TKaFeature::Jump}, 1.0L, nothing},
        {"sgn", {"sgn(x-0.5037)", 0.0L, 1.0L, 0.1L}, {TKaFeature::Jump}, 0.5037L, nothing},
        {"a cusp on a pair boundary",
         {"sqrt(abs(x-0.5))", 0.0L, 1.0L, 0.01L},
         {TKaFeature::Kink},
         0.5L,
         nothing},
        {"the same cusp, finer",
         {"sqrt(abs(x-0.5))", 0.0L, 1.0L, 0.001L},
         {TKaFeature::Kink},
         0.5L,
         nothing},
        {"a kink", {"abs(x-0.3)", 0.0L, 1.0L, 0.1L}, {TKaFeature::Kink}, 0.3L, nothing},
        {"a pole", {"1/(x-0.5037)", 0.0L, 1.0L, 0.1L}, {TKaFeature::Pole}, 0.5037L, nothing},
        {"a singular end",
         {"sqrt(x)", 0.0L, 1.0L, 0.1L},
         {TKaFeature::EdgeSingularity},
         0.0L,
         nothing},
        {"three jumps",
         {"round(x)", 0.0L, 3.0L, 0.01L},
         {TKaFeature::Jump, TKaFeature::Jump, TKaFeature::Jump},
         0.5L,
         nothing},
        {"a pole outside the interval is not reported",
         {"tan(x)", 0.0L, 1.5L, 0.1L},
         {},
         0.0L,
         nothing},
        {"smooth", {"exp(x)", 0.0L, 2.0L, 0.1L}, {}, 0.0L, std::exp(2.0L) - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        SetFormula(c.Integral.Text);
        Extended value = 0.0L;
        const TKaSimpsonReceipt r = Integrate(Main, c.Integral, value);
        // With this set, an empty feature list means that the search ran and found nothing.
        ASSERT_TRUE(r.Surveyed);
        // Fatal, since the loop below indexes Features by the size of Kinds.
        ASSERT_EQ(r.Features.size(), c.Kinds.size());
        for (std::size_t k = 0; k < c.Kinds.size(); ++k)
            EXPECT_EQ(r.Features[k].Kind, c.Kinds[k]) << k;
        if (!c.Kinds.empty()) {
            // The tolerance is far finer than the widths of 0.1 to 0.001, so naming the nearest
            // sample point is not enough for a feature between points.
            EXPECT_NEAR(static_cast<double>(r.Features[0].Where), static_cast<double>(c.Where),
                        1e-12);
        }
        const bool jumpOrPole =
            !c.Kinds.empty() && (c.Kinds[0] == TKaFeature::Jump || c.Kinds[0] == TKaFeature::Pole);
        // The flag stands for poles as well as jumps, but not for kinks or singular ends. Looking
        // at the first kind suffices, as the only row with several has nothing but jumps.
        EXPECT_EQ(r.Jump, jumpOrPole);
        if (c.Exact != nothing) {
            EXPECT_LE(std::fabs(value - c.Exact), r.Estimate);
        }
    }
}

TEST_F(ReceiptTest, SimpsonEstimateHoldsAtExtremeScalesAndWithANoisyIntegrand) {
    struct Case {
        const char* Note;
        SimpsonCase Integral;
        Extended Exact;
    };
    const Extended a = 1e-8L;
    // In the first row the odd powers of exp(x)-1 cancel over [-a, a], leaving a^3/3 + a^5/60,
    // about 3.3e-25, from values near 1e-8. The others leave the range of double at either end:
    // 1e-330/5 = 2e-331, and exp(2000) is about 1e868. They fail if any part of the calculation
    // passes through a double.
    const Case cases[] = {
        {"rounding inside the integrand",
         {"exp(x)-1", -a, a, 1e-9L},
         a * a * a / 3 + a * a * a * a * a / 60},
        {"below the double range", {"1e-330*x^4", 0.0L, 1.0L, 0.1L}, 2e-331L},
        {"above the double range",
         {"exp(x)", 1.0L, 2000.0L, 0.1L},
         std::exp(2000.0L) - std::exp(1.0L)},
        {"far above", {"1e4000*x^4", 0.0L, 1.0L, 0.1L}, 2e3999L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        SetFormula(c.Integral.Text);
        Extended value = 0.0L;
        const TKaSimpsonReceipt r = Integrate(Main, c.Integral, value);
        ASSERT_TRUE(r.HasEstimate);
        const Extended error = std::fabs(value - c.Exact);
        // The message prints a ratio because the error itself may not fit into the double it is
        // cast to.
        EXPECT_LE(error, r.Estimate) << static_cast<double>(error / c.Exact);
        EXPECT_GT(r.Estimate, 0.0L);
        // The second term matters where the error happens to be almost 0, since a multiple of it
        // would then leave the estimate no room.
        EXPECT_LE(r.Estimate, 1e4L * error + 1e-15L * std::fabs(c.Exact)) << "not a wild guess";
    }
}

TEST_F(ReceiptTest, DerivativeEstimateCountsTheRoundingOfXAndTheNoiseOfF) {
    struct Case {
        const char* Note;
        const char* Text;
        Extended X0;
        Extended Exact;
    };
    // Near 1000 Extended values lie about 5.6e-17 apart, so x + h is rounded before f sees it. For
    // cos(x)-1 at 1e-7 the result is about -5e-15, yet it inherits the rounding of a cosine near
    // 1, up to about 5e-20.
    const Case cases[] = {
        {"x + h not representable", "x-1000", 1000.00000001L, 1.0L},
        {"cancellation inside f", "exp(x)-1-x", 1e-3L, std::expm1(1e-3L)},
        {"cos(x)-1 near 0", "cos(x)-1", 1e-4L, -std::sin(1e-4L)},
        {"cos(x)-1 nearer", "cos(x)-1", 1e-7L, -std::sin(1e-7L)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        SetFormula(c.Text);
        TKaMathDiffNumFunction diff(&Main);
        diff.SharedOther = true;
        diff.VarName = "x";
        diff.SetVariable("x", c.X0);
        // No level is set, so the default order applies; the exact values are first derivatives.
        diff.Evaluate();
        ASSERT_EQ(diff.GetErrorText(), "");
        const TKaDiffNumReceipt& r = diff.Receipt;
        ASSERT_TRUE(r.HasEstimate);
        EXPECT_LE(std::fabs(diff.Value - c.Exact), r.Estimate)
            << static_cast<double>(diff.Value) << " estimate " << static_cast<double>(r.Estimate);
        // The two sources this test is about must together outweigh the plain rounding bound, or
        // the rows would not exercise them.
        EXPECT_GT(r.RepresentationBound + r.NoiseBound, r.RoundingBound);
        EXPECT_EQ(Main.GetVariable("x"), c.X0);
    }
}

TEST_F(ReceiptTest, NewtonMendsAVanishedStepAndReadsTheTrend) {
    struct Case {
        const char* Note;
        const char* Text;
        Extended Start;
        TKaNewtonStop Reason;
        bool ScaledStep, StepAsLargeAsRoot;
        Extended Root;
    };
    // At 1e12 Extended values lie 6e-8 apart, so a smaller difference step leaves x-1e12 unchanged
    // and must be scaled up. For exp(x) each step is -1, with no end. For exp(x)-1e4 the first
    // step jumps from 0 to about 9999, and then x comes back by about 1 per step towards ln(1e4),
    // about 9.21, too slowly for the limit.
    const Case cases[] = {
        {"the step vanishes against f", "x-1e12", 0.0L, TKaNewtonStop::Converged, true, false,
         1e12L},
        {"a root as small as the step", "x^2-1e-24", 1.0L, TKaNewtonStop::Converged, false, true,
         1e-12L},
        {"exp runs off at a steady step", "exp(x)", 0.0L, TKaNewtonStop::Diverging, false, false,
         0.0L},
        {"exp(x)-1e4 creeps towards its root", "exp(x)-1e4", 0.0L, TKaNewtonStop::IterationLimit,
         false, false, 0.0L},
        {"a flat start stays a zero derivative", "x^2-1", 0.0L, TKaNewtonStop::ZeroDerivative,
         false, false, 0.0L},
        {"a plain root takes the specified way", "x^2-3", 1.0L, TKaNewtonStop::Converged, false,
         false, std::sqrt(3.0L)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        SetFormula(c.Text);
        TKaMathNewtonFunction newton(&Main);
        newton.SharedOther = true;
        newton.SetRunningVariable("x", c.Start);
        newton.Evaluate();
        const TKaNewtonReceipt& r = newton.Receipt;
        EXPECT_EQ(static_cast<int>(r.Reason), static_cast<int>(c.Reason));
        EXPECT_EQ(r.ScaledStep, c.ScaledStep);
        EXPECT_EQ(r.StepAsLargeAsRoot, c.StepAsLargeAsRoot);
        if (c.Reason == TKaNewtonStop::Converged) {
            // Compared as a ratio because the roots run from 1e-12 to 1e12, where no single
            // absolute tolerance would fit.
            EXPECT_NEAR(static_cast<double>(newton.Value / c.Root), 1.0, 1e-5);
        }
        if (c.Reason == TKaNewtonStop::IterationLimit || c.Reason == TKaNewtonStop::Diverging) {
            EXPECT_EQ(r.Steps, newton.MaxIterations + 1) << "the iterations done";
        }
        if (c.Reason == TKaNewtonStop::ZeroDerivative) {
            // With a start of 0 the sum is DiffStep itself, without rounding, so exact equality is
            // fair.
            EXPECT_EQ(Main.GetVariable("x"), c.Start + newton.DiffStep)
                << "the probes of the scaled step leave the variable as the quotient did";
        }
    }
}

} // namespace
} // namespace kalmor::numeric_test
