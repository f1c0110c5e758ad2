// The accurate methods on their battery: digits, and whether the stated estimate bounds the
// true error.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/numerics/precise_derivative.h"
#include "engine/numerics/precise_integral.h"
#include "engine/numerics/precise_newton.h"
#include "engine/numerics/symbolic_derivative.h"
#include "tests/engine/numeric/parsed_formula_fixture.h"
#include "tests/engine/numeric/precise_battery.h"

namespace kalmor::numeric_test {
namespace {

using namespace battery;

// Checks the accurate integral, derivative and Newton functions on the battery's tables and on
// hard cases, always through formulas parsed in Main. A test sets the formula, runs the method,
// compares Value with a reference, and then compares the true error with the estimate in the
// method's Receipt. Where a symbolic derivative is wanted, its tree is built from Main after the
// formula is set and is lent to the method until Evaluate has returned. Held and Cases add up over
// one test, so a test can judge its estimates as a whole.
class PreciseTest : public ParsedFormulaTest {
  protected:
    // Cases where the estimate held, and all cases.
    int Held = 0, Cases = 0;
    // The comparison adds 0 or 1. A NaN error or estimate compares false and so counts as not
    // held.
    void Count(Extended error, Extended estimate) {
        ++Cases;
        Held += error <= estimate;
    }
    // The accurate integral of text from lower to upper by x.
    void Integrate(TKaMathIntgPreciseFunction& intg, const char* text, Extended lower,
                   Extended upper) {
        // Leaves errors unchecked, because some callers expect one. The caller owns intg and reads
        // Value and Receipt from it afterwards.
        SetFormula(text);
        intg.SharedOther = true;
        intg.VarName = "x";
        intg.LowerBound = lower;
        intg.UpperBound = upper;
        intg.Evaluate();
    }
    void CheckIntegrals(const IntegralCase* cases, std::size_t count, double digits) {
        for (std::size_t k = 0; k < count; ++k) {
            const IntegralCase& c = cases[k];
            SCOPED_TRACE(c.Text);
            // A new object for each case, so no receipt or error of the last formula can pass for
            // this one's.
            TKaMathIntgPreciseFunction intg(&Main);
            Integrate(intg, c.Text, c.Lower, c.Upper);
            // A failing ASSERT leaves only this helper: the rest of this table is skipped, but the
            // calling test goes on with its next one.
            ASSERT_EQ(intg.GetErrorText(), "");
            const Extended exact = Reference(c.Exact);
            EXPECT_GE(Digits(intg.Value, exact), digits)
                << static_cast<double>(intg.Value) << " estimate "
                << static_cast<double>(intg.Receipt.Estimate);
            // The estimate means something only when this flag is set, so it is required before
            // the case is counted.
            ASSERT_TRUE(intg.Receipt.HasEstimate);
            Count(std::fabs(intg.Value - exact), intg.Receipt.Estimate);
        }
    }
};

TEST_F(PreciseTest, SmoothIntegralsToSeventeenDigitsAndSingularEndsToFifteen) {
    CheckIntegrals(SmoothIntegrals, std::size(SmoothIntegrals), 17.0);
    CheckIntegrals(SingularIntegrals, std::size(SingularIntegrals), 15.0);
    // The integer division allows one miss per full hundred cases. The two tables have 20 and 10
    // entries, 30 / 100 is 0, and so at present each estimate must hold.
    EXPECT_GE(Held, Cases - Cases / 100) << "the estimate bounds the error";
}

TEST_F(PreciseTest, IntegralsSplitAtJumpsAndKinks) {
    struct Case {
        const char* Text;
        Extended Lower, Upper, Exact;
        TKaFeature Kind;
        Extended Where;
    };
    // The exact values come from adding the two sides: floor gives 0 up to 1 and then 1 * 0.5, and
    // abs(x-0.3) gives 0.3^2/2 + 0.7^2/2 = 0.29. floor also jumps at 0, but that is the lower
    // bound and no place to split.
    const Case cases[] = {
        {"heav(x-0.2537)", 0.0L, 1.0L, 1.0L - 0.2537L, TKaFeature::Jump, 0.2537L},
        {"floor(x)", 0.0L, 1.5L, 0.5L, TKaFeature::Jump, 1.0L},
        {"abs(x-0.3)", 0.0L, 1.0L, (0.09L + 0.49L) / 2, TKaFeature::Kink, 0.3L},
        {"sqrt(abs(x-0.5))", 0.0L, 1.0L, 2.0L / 3 * std::sqrt(0.5L), TKaFeature::Kink, 0.5L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        TKaMathIntgPreciseFunction intg(&Main);
        Integrate(intg, c.Text, c.Lower, c.Upper);
        ASSERT_EQ(intg.GetErrorText(), "");
        EXPECT_GE(Digits(intg.Value, c.Exact), 15.0) << static_cast<double>(intg.Value);
        EXPECT_LE(std::fabs(intg.Value - c.Exact), intg.Receipt.Estimate);
        // The one feature must be found alone. A second, false one would also change the count of
        // pieces expected below.
        ASSERT_EQ(intg.Receipt.Features.size(), 1u);
        EXPECT_EQ(intg.Receipt.Features[0].Kind, c.Kind);
        // The place matters as much as the kind: a split that misses a jump of height 1 by some
        // distance puts an error of that size into the integral.
        EXPECT_NEAR(static_cast<double>(intg.Receipt.Features[0].Where),
                    static_cast<double>(c.Where), 1e-15);
        EXPECT_EQ(intg.Receipt.Pieces, 2);
    }
}

TEST_F(PreciseTest, FailuresBecomeTheFormulasErrorText) {
    SetFormula("sqrt(x)");
    TKaMathIntgPreciseFunction intg(&Main);
    intg.SharedOther = true;
    intg.VarName = "x";
    intg.LowerBound = -2.0L;
    intg.UpperBound = -1.0L;
    // A marker that shows whether the failed run really sets Value to 0. The root is undefined on
    // the whole interval from -2 to -1.
    intg.Value = 7.0L;
    intg.Evaluate();
    EXPECT_NE(intg.GetErrorText(), "");
    EXPECT_EQ(intg.Value, 0.0L);
    // Reversed bounds give the negative, equal ones 0.
    intg.LowerBound = 4.0L;
    intg.UpperBound = 1.0L;
    // The failed run's text is removed from Main by hand, so the next check for an empty text
    // concerns only the new bounds.
    Main.SetErrorText("");
    intg.Evaluate();
    EXPECT_EQ(intg.GetErrorText(), "");
    // From 1 to 4 the integral of sqrt(x) is 2/3 * (8 - 1) = 14/3, and swapping the bounds turns
    // its sign.
    EXPECT_NEAR(static_cast<double>(intg.Value), -14.0 / 3.0, 1e-15);
    intg.UpperBound = 4.0L;
    intg.Evaluate();
    EXPECT_EQ(intg.Value, 0.0L);
    // An interval of length 0 still has to deliver a complete receipt, so that a reader of the
    // estimate needs no special case.
    EXPECT_TRUE(intg.Receipt.HasEstimate);
}

// The goal falls with the order because each further differentiation enlarges the rounding in f.
// An order other than 1 and 2 gets 6 digits, which the tables use for order 4.
double DerivativeGoal(std::int32_t order) { return order == 1 ? 13.0 : order == 2 ? 10.0 : 6.0; }

TEST_F(PreciseTest, DerivativesOfOrderOneTwoFourToThirteenTenSixDigits) {
    // The battery runs twice, since with a tree the method can lean on it and without one it has
    // only values of f. Both must reach the same goals.
    for (const bool symbolic : {true, false}) {
        for (const DerivativeCase& c : Derivatives) {
            SCOPED_TRACE(std::string(c.Text) + " order " + std::to_string(c.Order) +
                         (symbolic ? " with" : " without") + " the symbolic derivative");
            SetFormula(c.Text);
            ASSERT_EQ(ErrorAt(c.X), ""); // parses the formula
            TKaMathDiffPreciseFunction diff(&Main);
            diff.SharedOther = true;
            diff.VarName = "x";
            diff.SetLevel(c.Order);
            // Built after the formula was parsed above, because it is derived from Main. The
            // pointer keeps the tree alive past Evaluate, as diff gets only the raw address; null
            // means no symbolic derivative.
            const std::unique_ptr<TKaMathTreeFunction> tree =
                symbolic ? SymbolicDerivative(Main, "x", c.Order, {}) : nullptr;
            diff.Symbolic = tree.get();
            diff.Evaluate();
            ASSERT_EQ(diff.GetErrorText(), "");
            const Extended exact = Reference(c.Exact);
            EXPECT_GE(Digits(diff.Value, exact), DerivativeGoal(c.Order))
                << static_cast<double>(diff.Value);
            EXPECT_EQ(diff.Receipt.HasSymbolic, symbolic);
            // Nothing here sets x on diff: ErrorAt put Main at c.X, the method differentiates
            // there, and the exact comparison shows that it put x back.
            EXPECT_EQ(Main.GetVariable("x"), c.X) << "the variable as it was found";
            Count(std::fabs(diff.Value - exact), diff.Receipt.Estimate);
        }
    }
    // 30 entries run twice make 60 cases, and 60 / 100 is 0, so no miss is allowed here either.
    EXPECT_GE(Held, Cases - Cases / 100) << "the estimate bounds the error";
}

TEST_F(PreciseTest, KinksCuspsAndJumpsAreWarnedSmoothPointsAreNot) {
    // Without a symbolic derivative: the one-sided derivatives are compared.
    const auto run = [this](const char* text, Extended x, std::int32_t order) {
        SetFormula(text);
        ErrorAt(x);
        TKaMathDiffPreciseFunction diff(&Main);
        diff.SharedOther = true;
        diff.VarName = "x";
        diff.SetLevel(order);
        diff.Evaluate();
        EXPECT_EQ(diff.GetErrorText(), "");
        return diff.Receipt;
    };
    // abs(x) has the slopes -1 and 1 at 0, and abs(x-1)+x has 0 and 2 at 1, so both gaps are 2.
    // The slopes of abs(x)^0.5 grow without limit near 0, and 100 is just a floor for that. At
    // 1000 neighbouring numbers lie much further apart than near 0, which tests whether the steps
    // fit the size of x.
    const struct {
        const char* Text;
        Extended X;
        Extended Gap; // the least estimate: the one-sided derivatives' gap
    } kinks[] = {
        {"abs(x)", 0, 2},         {"abs(x-1)+x", 1, 2}, {"abs(x)^0.5", 0, 100},
        {"abs(x-1000)", 1000, 2}, {"floor(x)", 1, 1},
    };
    for (const auto& k : kinks) {
        SCOPED_TRACE(k.Text);
        const TKaPreciseDiffReceipt receipt = run(k.Text, k.X, 1);
        EXPECT_TRUE(receipt.Kink);
        EXPECT_TRUE(receipt.Untrustworthy);
        EXPECT_GE(receipt.Estimate, k.Gap);
    }
    // The other direction: a method that warned of everything would pass the loop above, so the
    // smooth battery must stay without a warning at its three orders.
    for (const DerivativeCase& c : Derivatives) {
        SCOPED_TRACE(std::string(c.Text) + " order " + std::to_string(c.Order));
        EXPECT_FALSE(run(c.Text, c.X, c.Order).Kink);
    }
    EXPECT_FALSE(run("abs(x)", 1e-5L, 1).Kink);      // near the kink, not at it
    // f is about 5e-21 here, less than the 1.1e-19 between neighbouring numbers near 1, so the
    // slopes on the two sides differ by rounding alone.
    EXPECT_FALSE(run("exp(x)-1-x", 1e-10L, 1).Kink); // cancellation is no kink
}

TEST_F(PreciseTest, NewtonRootsWithinTwoUlp) {
    for (const RootCase& c : Roots) {
        SCOPED_TRACE(c.Text);
        SetFormula(c.Text);
        // Evaluates at the start before the symbolic derivative is taken from Main, and stops the
        // case if the formula is not defined there.
        ASSERT_EQ(ErrorAt(c.Start), "");
        TKaMathNewtonPreciseFunction newton(&Main);
        newton.SharedOther = true;
        newton.SetRunningVariable("x", c.Start);
        const std::unique_ptr<TKaMathTreeFunction> tree = SymbolicDerivative(Main, "x", 1, {});
        newton.Derivative = tree.get();
        newton.Evaluate();
        ASSERT_EQ(newton.GetErrorText(), "");
        // Two units for a root near 1.41 are about 2.2e-19. The estimate is checked separately
        // below and must cover the true error in each of these cases, not just in most of them.
        EXPECT_LE(UlpsApart(newton.Value, Reference(c.Exact)), 2.0)
            << static_cast<double>(newton.Value);
        EXPECT_TRUE(newton.Receipt.SymbolicDerivative);
        EXPECT_LE(std::fabs(newton.Value - Reference(c.Exact)), newton.Receipt.Estimate);
    }
}

TEST_F(PreciseTest, NewtonFallsBackToTheBracketOnceASignChangeIsKnown) {
    // Newton with the exact derivative cycles on arctan from 1.5; the first steps straddle 0.
    SetFormula("arctan(x)");
    ErrorAt(1.5L);
    TKaMathNewtonPreciseFunction newton(&Main);
    newton.SharedOther = true;
    // The full first step goes to 1.5 - 0.983 * 3.25, about -1.69, and the next to about 2.32, so
    // plain steps move away from the root. But arctan has opposite signs at 1.5 and -1.69, which
    // encloses the root between them.
    newton.SetRunningVariable("x", 1.5L);
    const std::unique_ptr<TKaMathTreeFunction> tree = SymbolicDerivative(Main, "x", 1, {});
    newton.Derivative = tree.get();
    newton.Evaluate();
    ASSERT_EQ(newton.GetErrorText(), "");
    EXPECT_TRUE(newton.Receipt.Bracketed);
    // The root is 0, where a relative limit is useless. The bracket must shrink down to the size
    // of the smallest normal numbers.
    EXPECT_LE(std::fabs(newton.Value), 4.0L * std::numeric_limits<Extended>::min());
    // No sign change, no root: the reasons of the specified method.
    SetFormula("x^2+1");
    // A new object without a derivative, as the tree above belongs to arctan. x^2+1 is at least 1,
    // so no sign change can turn up and no bracket may be claimed.
    TKaMathNewtonPreciseFunction none(&Main);
    none.SharedOther = true;
    none.SetRunningVariable("x", 1.0L);
    none.Evaluate();
    EXPECT_NE(none.GetErrorText(), "");
    EXPECT_FALSE(none.Receipt.Bracketed);
}

// Hard cases: each answer is refused with its reason, or its estimate bounds the true error,
// or its receipt says that no digit is sure. References are exact values.
enum class Honest { Refused, Bounded, Warned };

TEST_F(PreciseTest, HardIntegralsAreRefusedBoundedOrWarned) {
    // Error is compared only for refused cases and Exact only for the others, so a row fills in
    // just the one it needs.
    struct Case {
        const char* Text;
        Extended Lower, Upper;
        const char* Exact; // nothing where the integral has no value
        Honest Expected;
        const char* Error = "";
    };
    // 1/x from -1 to 1 is refused although its halves would cancel: each half diverges by itself.
    // For x^(0-0.999) the part from 0 to 1e-4900 still holds 1000 * 10^-4.9, about 0.0126 of 1000,
    // so an honest estimate must be large. In exp(0-(x-3)^2) nearly everything lies within a few
    // units of 3 on an interval of length 1e10, where evenly spread points would see only zeros.
    const Case cases[] = {
        {"1/x", 0, 1, nullptr, Honest::Refused,
         "Das Integral divergiert: die Singularität bei x = 0 ist nicht integrierbar"},
        {"ln(x)/x", 0, 1, nullptr, Honest::Refused,
         "Das Integral divergiert: die Singularität bei x = 0 ist nicht integrierbar"},
        {"1/x^2", 0, 1, nullptr, Honest::Refused,
         "Das Integral divergiert: die Singularität bei x = 0 ist nicht integrierbar"},
        {"1/(1-x)", 0, 1, nullptr, Honest::Refused,
         "Das Integral divergiert: die Singularität bei x = 1 ist nicht integrierbar"},
        {"1/x", -1, 1, nullptr, Honest::Refused,
         "Das Integral divergiert: die Singularität bei x = 0 ist nicht integrierbar"},
        {"1/ln(x)", 0, 2, nullptr, Honest::Refused,
         "Das Integral divergiert: die Singularität bei x = 1 ist nicht integrierbar"},
        {"sin(1/x)/x", 0, 1, nullptr, Honest::Refused,
         "Das Integral ist so nicht bestimmbar: der Integrand schwingt bei x = 0, ohne "
         "abzuklingen"},
        // Converging, but the rules cannot come close enough to the end: the rest is
        // in the estimate.
        {"1/sqrt(1-x)", 0, 1, "2.0", Honest::Bounded},
        {"x^(0-0.999)", 0, 1, "1000.0", Honest::Bounded},
        {"1/sqrt(abs(x))", -1, 1, "4.0", Honest::Bounded},
        // Logarithmic decays: t·|f| falls slower than any power.
        {"1/(x*(1-ln(x))^2)", 0, 1, "1.0", Honest::Bounded},
        {"1/(x*(1-ln(x))^1.5)", 0, 1, "2.0", Honest::Bounded},
        // sqrt(pi)/2 (1 + erf(3)).
        {"exp(0-(x-3)^2)", 0, 1e10L, "1.77243427371227924754356831958", Honest::Bounded},
        // sin(1) - Ci(1).
        {"sin(1/x)", 0, 1, "0.504067061906928371989856117741", Honest::Bounded},
        // Tiny widths and values: the rules' absolute floors must not swamp the estimate.
        {"1", 0, 1e-20L, "1e-20", Honest::Bounded},
        {"1e-300*x", 0, 1, "5e-301", Honest::Bounded},
        {"sin(x*1e300)", 0, 1e-300L, "4.59697694131860282599063392557e-301", Honest::Bounded},
        {"1/sqrt(x)", 0, 1e-300L, "2e-150", Honest::Bounded},
        {"ln(x)", 0, 1e-300L, "-6.91775527898213705205397436405e-298", Honest::Bounded},
        // Everything within a tiny part of a huge interval, near an end or near 0 inside.
        {"1/(1+x^2)", 0, 1e300L, "1.57079632679489661923132169164", Honest::Bounded},
        {"1/(1+x^2)", 1, 1e300L, "0.78539816339744830961566084582", Honest::Bounded},
        {"1/(1+x^2)", -1e300L, 1e300L, "3.14159265358979323846264338328", Honest::Bounded},
        {"exp(0-x^2)", -1e10L, 1e10L, "1.77245385090551602729816748334", Honest::Bounded},
        {"exp(0-x)", 0, 1e300L, "1.0", Honest::Bounded},
        {"exp(0-x)", 1, 1e30L, "0.367879441171442321595523770161", Honest::Bounded},
        {"x*exp(0-x)", 0, 1e10L, "1.0", Honest::Bounded},
        {"exp(0-1/x)/x^2", 0, 1e300L, "1.0", Honest::Bounded},
        {"1/(1+x)^1.5", 0, 1e300L, "2.0", Honest::Bounded},
        // pi/2 + atan(ln 1e300): a part lies below the smallest numbers, in the estimate.
        {"1/(x*(1+ln(x)^2))", 0, 1e300L, "3.14014500632805296985626383149", Honest::Bounded},
        {"1/(1+(x-1e5)^2)", 0, 1e10L, "3.14158265348979257178597659661", Honest::Bounded},
        {"1/(1+x)", 0, 1e300L, "690.775527898213705205397436405", Honest::Bounded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Text) + " from " + std::to_string(static_cast<double>(c.Lower)));
        TKaMathIntgPreciseFunction intg(&Main);
        Integrate(intg, c.Text, c.Lower, c.Upper);
        if (c.Expected == Honest::Refused) {
            EXPECT_EQ(intg.GetErrorText(), c.Error);
            // Must leave the loop body here: refused rows have a null Exact, and strtold must not
            // be given null.
            continue;
        }
        ASSERT_EQ(intg.GetErrorText(), "");
        ASSERT_TRUE(intg.Receipt.HasEstimate);
        const Extended error = std::fabs(intg.Value - Reference(c.Exact));
        // Checked in both directions: a bounded case may not hide behind a warning, and a warned
        // one may not go without it.
        EXPECT_EQ(intg.Receipt.Untrustworthy, c.Expected == Honest::Warned)
            << static_cast<double>(intg.Value) << " estimate "
            << static_cast<double>(intg.Receipt.Estimate);
        if (c.Expected == Honest::Bounded) {
            EXPECT_LE(error, intg.Receipt.Estimate)
                << static_cast<double>(intg.Value) << " estimate "
                << static_cast<double>(intg.Receipt.Estimate);
        }
    }
    // An end that swings without end is named and warned of.
    TKaMathIntgPreciseFunction intg(&Main);
    // The loop already checks this integral's value and estimate; here the feature list is read,
    // which has to name the swinging end alone.
    Integrate(intg, "sin(1/x)", 0, 1);
    ASSERT_EQ(intg.Receipt.Features.size(), 1u);
    EXPECT_EQ(intg.Receipt.Features[0].Kind, TKaFeature::EdgeOscillation);
}

TEST_F(PreciseTest, HardDerivativesAndMultipleRootsAreBoundedOrWarned) {
    struct DiffCase {
        const char* Text;
        Extended X;
        std::int32_t Order;
        const char* Exact; // nothing where there is no derivative
        Honest Expected;
        bool WithSymbolic = false;
    };
    // abs(x)^3 has the third derivative 6 right of 0 and -6 left of it, so a fourth doesn't exist
    // there. sin(1/x) at 0.001 runs through a full swing in about 6.3e-6 of x, and its third
    // derivative is near cos(1000) * 1e18. For sin(x)/x near 0 the slope is -x/3, tiny beside the
    // terms that cancel to give it.
    const DiffCase derivatives[] = {
        {"sin(x)", 0, 50, "0", Honest::Warned},
        {"exp(x)", 0, 20, "1", Honest::Warned},
        {"exp(x)", 1, 12, "2.71828182845904523536028747135", Honest::Bounded},
        {"abs(x)^3", 0, 4, nullptr, Honest::Warned},
        {"1/(x-1)", 1, 1, nullptr, Honest::Warned},
        // Kinks, a cusp and a jump: the central differences agree on a value that is none.
        {"abs(x)", 0, 1, nullptr, Honest::Warned},
        {"abs(x-1)", 1, 1, nullptr, Honest::Warned, true},
        {"sqrt(abs(x))", 0, 1, nullptr, Honest::Warned},
        {"floor(x)", 1, 1, nullptr, Honest::Warned},
        {"abs(x)", 1e-9L, 1, "1", Honest::Bounded},
        {"sin(1/x)", 0, 3, nullptr, Honest::Warned},
        // Ridders' steps pass over the swings: the symbolic derivative is taken.
        {"sin(1/x)", 0.001L, 3, "5.673369792594372281838524396739e17", Honest::Bounded, true},
        // Cancellation inside f or inside its symbolic derivative.
        {"exp(x)-1-x", 1e-10L, 1, "1.000000000050000000020044597164e-10", Honest::Bounded, true},
        {"cos(x)-1", 1e-4L, 1, "-9.999999983333333341781016111990e-05", Honest::Bounded, true},
        // The symbolic derivative cancels to 0 next to x.
        {"sin(x)/x", 1e-10L, 1, "-3.33333333333333333335e-11", Honest::Warned, true},
    };
    for (const DiffCase& c : derivatives) {
        SCOPED_TRACE(std::string(c.Text) + " order " + std::to_string(c.Order));
        SetFormula(c.Text);
        // The text is ignored on purpose: 1/(x-1) at 1 and sin(1/x) at 0 have no value at the
        // point itself, and the derivative must still end without an error and with a warning. The
        // call parses the formula and sets x.
        ErrorAt(c.X);
        TKaMathDiffPreciseFunction diff(&Main);
        diff.SharedOther = true;
        diff.VarName = "x";
        diff.SetLevel(c.Order);
        const std::unique_ptr<TKaMathTreeFunction> tree =
            c.WithSymbolic ? SymbolicDerivative(Main, "x", c.Order, {}) : nullptr;
        diff.Symbolic = tree.get();
        diff.Evaluate();
        ASSERT_EQ(diff.GetErrorText(), "");
        EXPECT_EQ(diff.Receipt.Untrustworthy, c.Expected == Honest::Warned)
            << static_cast<double>(diff.Value) << " estimate "
            << static_cast<double>(diff.Receipt.Estimate);
        // Some warned rows do have an exact value, such as 0 for the 50th derivative of sin at 0.
        // They are not compared, because the receipt claims no digit there.
        if (c.Exact != nullptr && c.Expected == Honest::Bounded) {
            EXPECT_LE(std::fabs(diff.Value - Reference(c.Exact)), diff.Receipt.Estimate);
        }
    }
    // Far apart beyond both estimates: the receipt says so.
    SetFormula("sin(1/x)");
    ErrorAt(0.001L);
    TKaMathDiffPreciseFunction diff(&Main);
    diff.SharedOther = true;
    diff.VarName = "x";
    diff.SetLevel(3);
    const std::unique_ptr<TKaMathTreeFunction> tree = SymbolicDerivative(Main, "x", 3, {});
    diff.Symbolic = tree.get();
    diff.Evaluate();
    // The numeric and the symbolic result contradict each other here. The receipt must report that
    // and also say that the value is the symbolic one.
    EXPECT_TRUE(diff.Receipt.Disagree);
    EXPECT_TRUE(diff.Receipt.Symbolic);
    // Expanded multiple roots: f is lost in its rounding on a stretch around the root, and
    // the estimate covers that stretch.
    struct RootCase {
        const char* Text;
        Extended Start;
    };
    // Near a root of order m, f is about (x-1)^m and vanishes in a rounding of about 1.1e-19 once
    // x is within the m-th root of that: 3.3e-10 for the square, 4.8e-7 for the cube, 1.8e-5 for
    // the fourth power. (x-1)^3 is not expanded and keeps its digits near 1, so it serves as the
    // contrast.
    const RootCase roots[] = {
        {"x^2-2*x+1", 0},       {"x^3-3*x^2+3*x-1", 0},
        {"x^3-3*x^2+3*x-1", 2}, {"x^4-4*x^3+6*x^2-4*x+1", 0.5L},
        {"(x-1)^3", 0},
    };
    for (const RootCase& c : roots) {
        SCOPED_TRACE(c.Text);
        SetFormula(c.Text);
        ErrorAt(c.Start);
        TKaMathNewtonPreciseFunction newton(&Main);
        newton.SharedOther = true;
        newton.SetRunningVariable("x", c.Start);
        const std::unique_ptr<TKaMathTreeFunction> tree = SymbolicDerivative(Main, "x", 1, {});
        newton.Derivative = tree.get();
        newton.Evaluate();
        ASSERT_EQ(newton.GetErrorText(), "");
        EXPECT_LE(std::fabs(newton.Value - 1.0L), newton.Receipt.Estimate)
            << static_cast<double>(newton.Value);
        // Without an upper limit a huge estimate would pass the check above. 1e-4 leaves some room
        // over the 1.8e-5 of the fourth power.
        EXPECT_LE(newton.Receipt.Estimate, 1e-4L) << "no more than the lost stretch";
    }
}

} // namespace
} // namespace kalmor::numeric_test
