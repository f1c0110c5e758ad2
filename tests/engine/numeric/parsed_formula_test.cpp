// The numerical methods on parsed formulas, as the calculator drives them.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/functions/tree_function.h"
#include "engine/numeric/diff_num_function.h"
#include "engine/numeric/intg_num_function.h"
#include "engine/numeric/newton_function.h"
#include "engine/numeric/numeric_errors.h"
#include "engine/numeric/use_other_function.h"
#include "engine/parser/math_parser.h"
#include "engine/platform/random.h"
#include "tests/engine/numeric/lambda_function.h"
#include "tests/engine/numeric/parsed_formula_fixture.h"

namespace kalmor::numeric_test {
namespace {

// Runs the numeric Newton, integral and derivative functions over formulas that the fixture keeps
// parsed in Main. A test sets the formula text, points a numeric function at Main, names the
// variable and its bounds or start, calls Evaluate, and then reads Value, the error text and often
// x in Main. Since the runs of a test share Main, its variable and error text carry over from one
// run to the next unless they are set again. The later tests compute the same result by a fast and
// a plain path and compare the two bit for bit.
TEST_F(ParsedFormulaTest, NewtonFindsRootsWithTheDefaultDelta) {
    struct Case {
        const char* Note;
        const char* Text;
        Extended Start;
        Extended Root;
    };
    // From 100 the early steps for x^2-3 roughly halve x, because f/f' is 9997/200 and the first
    // step lands near 50.015. For exp(x)-10 the start 1 lies left of the root and the first step
    // overshoots to about 3.68 before it closes in from the right.
    const Case cases[] = {
        {"x^2-3 would bounce between two neighbours of the root without the ulp rule", "x^2-3",
         1.0L, 1.7320508075688772935274463415058723670L},
        {"x^2-3 from far away", "x^2-3", 100.0L, 1.7320508075688772935274463415058723670L},
        {"cos(x)-x", "cos(x)-x", 0.0L, 0.73908513321516064165531208767387340401L},
        {"exp(x)-10", "exp(x)-10", 1.0L, 2.3025850929940456840179914546843642076L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        SetFormula(c.Text);
        TKaMathNewtonFunction newton(&Main);
        newton.SharedOther = true;
        newton.SetRunningVariable("x", c.Start);
        newton.Evaluate();
        EXPECT_EQ(newton.GetErrorText(), "");
        // The difference is taken in Extended and only then cast. Casting both sides first would
        // make the limit meaningless, as doubles near 1.73 are 2.2e-16 apart, far more than 1e-17.
        EXPECT_NEAR(static_cast<double>(newton.Value - c.Root), 0.0, 1e-17);
    }
}

TEST_F(ParsedFormulaTest, FormulaErrorsReachTheUser) {
    // A syntax error is reported as such, not as a flat function; a formula undefined on
    // part of the interval gives its own error text, not a number.
    SetFormula("2*");
    {
        TKaMathNewtonFunction newton(&Main);
        newton.SharedOther = true;
        newton.SetRunningVariable("x", 1.0L);
        newton.Evaluate();
        EXPECT_EQ(newton.GetErrorText(), "Syntaxfehler");
    }
    SetFormula("ln(x)");
    // The expected text is taken from the formula itself at x = -1, which is also the first point
    // of the integral below, so the test doesn't depend on the wording.
    const std::string lnText = ErrorAt(-1.0L);
    // Without this check an integral that reports nothing would match an empty text and pass.
    ASSERT_NE(lnText, "");
    TKaMathIntgNumFunction intg(&Main);
    intg.SharedOther = true;
    intg.VarName = "x";
    intg.LowerBound = -1.0L;
    intg.UpperBound = 1.0L;
    intg.Evaluate();
    EXPECT_EQ(intg.GetErrorText(), lnText);
    // A failed integral leaves 0, not the sum of the pieces done so far.
    EXPECT_EQ(intg.Value, 0.0L);

    // Defined at the start, undefined beyond x = 1: the error comes after many good values.
    SetFormula("sqrt(1-x)");
    // Taken at 2, while the integral first fails just beyond 1 after about 100 good pieces of
    // width 0.01. The comparison therefore also needs the text to be the same at each undefined
    // point.
    const std::string sqrtText = ErrorAt(2.0L);
    ASSERT_NE(sqrtText, "");
    intg.LowerBound = 0.0L;
    intg.UpperBound = 2.0L;
    intg.SetIntervalWidth(0.01L);
    intg.Evaluate();
    EXPECT_EQ(intg.GetErrorText(), sqrtText);
    EXPECT_EQ(intg.Value, 0.0L);
}

TEST_F(ParsedFormulaTest, DerivativeAndIntegralOfParsedFormulas) {
    SetFormula("sin(x)");
    TKaMathIntgNumFunction intg(&Main);
    intg.SharedOther = true;
    intg.VarName = "x";
    // LowerBound is left at its default, which has to be 0 for the expected value 1 - cos(3.14) to
    // hold.
    intg.UpperBound = 3.14L;
    intg.SetIntervalWidth(0.01L);
    intg.Evaluate();
    EXPECT_EQ(intg.GetErrorText(), "");
    // Simpson's rule on pieces of width 0.01 errs here by about 2 * 0.01^4 / 2880, or 7e-12, so
    // 1e-10 leaves room without hiding a wrong weight.
    EXPECT_NEAR(static_cast<double>(intg.Value), static_cast<double>(1 - std::cos(3.14L)), 1e-10);

    SetFormula("x^3");
    TKaMathDiffNumFunction diff(&Main);
    diff.SharedOther = true;
    diff.VarName = "x";
    diff.SetVariable("x", 2.0L);
    diff.Evaluate();
    EXPECT_EQ(diff.GetErrorText(), "");
    // The exact value is 3 * 2^2 = 12. With a step of 1e-10, one unit in the last place of f near
    // 8 already becomes about 9e-9 in the quotient, so a much tighter limit would test rounding.
    EXPECT_NEAR(static_cast<double>(diff.Value), 12.0, 1e-8);
    // The derivative moves x while it evaluates and must put back exactly the value it found.
    EXPECT_EQ(Main.GetVariable("x"), 2.0L);
}

TEST_F(ParsedFormulaTest, IntegralOfATreeAgreesWithTheWayThroughAnotherFunction) {
    // A parsed tree is integrated by the direct way, which takes the value at a piece's end
    // as the next piece's start; through a function object that is no tree every point is
    // computed. Value, error text, the variable left behind and the random numbers drawn must
    // be the same both ways.
    struct Case {
        const char* Note;
        const char* Text;
        Extended Lower;
        Extended Upper;
        Extended Width;
    };
    // 1.9 / 0.0007 is about 2714.3, which forces a shorter last piece, while 4 / 0.25 gives
    // exactly 16. Steps of 0.125 are exact in binary, so the walk from -1 meets the pole at
    // exactly 0. The single piece of x^3 gives (0 + 4 * 0.125 + 1) / 6 = 0.25.
    const Case cases[] = {
        {"a smooth formula, with a rest piece", "x^2*sin(x)-exp(0-x)", 0.05L, 1.95L, 0.0007L},
        {"ends at a piece boundary", "1/(1+x^2)", -2.0L, 2.0L, 0.25L},
        {"a pole between the bounds: the error of the first bad point", "1/x", -1.0L, 1.0L, 0.125L},
        {"random numbers: every point draws anew", "x*rnd(1)", 0.0L, 1.0L, 0.01L},
        {"one piece only", "x^3", 0.0L, 1.0L, 1.0L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        SetFormula(c.Text);
        struct Outcome {
            Extended Value;
            std::string Error;
            Extended X;
            std::uint32_t Seed;
        };
        const auto integrate = [&](TKaMathFunction* function) {
            // Both runs must start from the same seed, or the formula with rnd could not agree.
            // The guard lives until the lambda returns, and the result, with its RandomSeed call,
            // is built before the guard is destroyed.
            RandomSeedGuard seed(4711);
            // Both ways work on the same Main, so x and the error text are reset here. Otherwise
            // the second run would start from what the first one left behind.
            Main.SetVariable("x", 0.5L);
            Main.ErrorText.clear();
            TKaMathIntgNumFunction intg(function);
            // Main belongs to the fixture and is only lent. The function object made for the other
            // way has no other holder here, so it is not marked as shared.
            intg.SharedOther = function == &Main;
            intg.VarName = "x";
            intg.LowerBound = c.Lower;
            intg.UpperBound = c.Upper;
            intg.SetIntervalWidth(c.Width);
            intg.Evaluate();
            // The error is read from Main, which evaluates the formula on both ways, so the two
            // texts have the same source.
            return Outcome{intg.Value, Main.ErrorText, Main.GetVariable("x"), RandomSeed()};
        };
        const Outcome direct = integrate(&Main);
        const Outcome computed = integrate(FunctionOfX([this](Extended x) {
            Main.SetVariable("x", x);
            Main.Evaluate();
            // The throw keeps the integral from taking Main.Value at a failed point for a good
            // value.
            if (!Main.ErrorText.empty())
                throw FormulaFailure{Main.ErrorText};
            return Main.Value;
        }));
        // Comparing bytes is stricter than ==, since it tells 0 from -0, and it also accepts two
        // equal NaNs. Only ExtendedBytes bytes are compared because padding in the type could
        // differ by chance.
        EXPECT_EQ(std::memcmp(&direct.Value, &computed.Value, ExtendedBytes), 0)
            << static_cast<double>(direct.Value) << " against "
            << static_cast<double>(computed.Value);
        EXPECT_EQ(direct.Error, computed.Error);
        EXPECT_EQ(direct.X, computed.X);
        EXPECT_EQ(direct.Seed, computed.Seed);
    }
}

} // namespace
} // namespace kalmor::numeric_test

namespace kalmor::numeric_test {
namespace {

// A wrapper that only forwards: integrated through it, a tree function is evaluated one point
// at a time, as any other function would be.
class Forwarding : public TKaMathUseOtherFunction {
  public:
    explicit Forwarding(TKaMathFunction* other) : TKaMathUseOtherFunction(other) {
        SharedOther = true;
    }
    // Only Value is copied after the call. The integral sees an object that is not the tree itself
    // and so has to ask for one value at a time.
    void Evaluate() override {
        Other->Evaluate();
        Value = Other->Value;
    }
};

TEST_F(ParsedFormulaTest, SimpsonOverATreeAsPointByPoint) {
    // Over a tree function the points of many pieces are evaluated at once; the integral, the
    // error text and the variable left behind must be those of evaluating point by point.
    struct Case {
        const char* Note;
        const char* Text;
        Extended Lower, Upper, Width;
    };
    // 1.9 / 0.0003 gives 6333 full pieces and a rest. In the overflow case the values near x = 2
    // are about 2e4931 and still finite, but with Simpson's weights 1, 4 and 1 they add up to
    // about 1.2e4932, just past the largest 80-bit number.
    const Case cases[] = {
        {"many chunks and a rest", "x^2+3*x-7", 0.05L, 1.95L, 0.0003L},
        {"a product of sums", "(x+1)*(x+2)*(x+3)*(x+4)*(x+5)", -3.0L, 2.0L, 0.01L},
        {"functions", "sin(x)*exp(0-x)", 0.0L, 10.0L, 0.001L},
        {"the formula fails in a later chunk", "ln(x)", -1.0L, 1.0L, 0.001L},
        {"division by zero in the middle", "1/x", -1.0L, 1.0L, 0.0025L},
        {"a piece overflows though its values do not", "x*1e4931", 0.0L, 1000.0L, 0.125L},
        {"fewer pieces than a chunk", "x^3", 0.0L, 1.0L, 0.1L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        struct Outcome {
            Extended Value;
            std::string Text;
            Extended X;
        };
        Outcome outcomes[2];
        for (int pointByPoint = 0; pointByPoint < 2; ++pointByPoint) {
            SetFormula(c.Text);
            // Called for its effect, not its text: it evaluates the formula once at 0.5, so both
            // runs begin with the same x.
            ErrorAt(0.5L);
            Forwarding forwarding(&Main);
            // The cast gives both branches one pointer type. Run 0 hands over the tree, run 1 the
            // wrapper around it, which is declared before intg and so outlives it.
            TKaMathIntgNumFunction intg(pointByPoint ? static_cast<TKaMathFunction*>(&forwarding)
                                                     : &Main);
            intg.SharedOther = true;
            intg.VarName = "x";
            intg.LowerBound = c.Lower;
            intg.UpperBound = c.Upper;
            intg.SetIntervalWidth(c.Width);
            intg.Evaluate();
            outcomes[pointByPoint] = {intg.Value, intg.GetErrorText(), Main.GetVariable("x")};
        }
        EXPECT_EQ(std::memcmp(&outcomes[0].Value, &outcomes[1].Value, ExtendedBytes), 0)
            << static_cast<double>(outcomes[0].Value) << " "
            << static_cast<double>(outcomes[1].Value);
        EXPECT_EQ(outcomes[0].Text, outcomes[1].Text);
        EXPECT_EQ(outcomes[0].X, outcomes[1].X);
    }
}

} // namespace
} // namespace kalmor::numeric_test

namespace kalmor::numeric_test {
namespace {

TEST_F(ParsedFormulaTest, KeptQuotientsGiveThePlainRecursionsBits) {
    // The derivative with each level's quotients kept per point must equal the plain
    // recursion's in value bits, error text and the variable left behind, while its
    // evaluations fall from 2^n to the distinct points.
    struct Case {
        const char* Note;
        const char* Text;
        Extended X0;
        Extended Step;
        std::int32_t Level;
    };
    // Twelve steps of 1e-10 make 1.2e-9, more than the start 1e-9, so paths going down end below 0
    // under the root. The last pole lies two steps of 0.125 below 0.5. For x*1e4900 each further
    // level divides by 1e-10 and enlarges the rounding left over about 1e10 times, until it
    // overflows.
    const Case cases[] = {
        {"a cubic with the default step", "x^3", 1.5L, 1e-10L, 2},
        {"the default step at a high order", "sin(x)*exp(x)", 0.3L, 1e-10L, 16},
        {"steps that round differently on each path", "x^5-2*x", 0.7L, 0.001L, 14},
        {"binary steps meet exactly", "1/(1+x^2)", 0.5L, 0.125L, 15},
        {"a failure on the way back: the same text", "sqrt(x)", 1e-9L, 1e-10L, 12},
        {"an overflow of the quotients", "x*1e4900", 1.0L, 1e-10L, 9},
        {"a pole met from a later path", "1/(x-0.25)", 0.5L, 0.125L, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        struct Outcome {
            Extended Value;
            std::string Text;
            Extended X;
            std::uint64_t Evaluations;
        };
        Outcome outcomes[2];
        for (int keep = 0; keep < 2; ++keep) {
            SetFormula(c.Text);
            TKaMathDiffNumFunction diff(&Main);
            diff.SharedOther = true;
            diff.KeepQuotients = keep == 1;
            diff.VarName = "x";
            diff.SetVariable("x", c.X0);
            diff.SetLevel(c.Level);
            diff.DiffStep = c.Step;
            // A marker: whatever a failing run leaves in Value, whether 42 or something else, must
            // be the same with and without kept quotients.
            diff.Value = 42.0L;
            diff.Evaluate();
            outcomes[keep] = {diff.Value, diff.GetErrorText(), Main.GetVariable("x"),
                              diff.Evaluations()};
        }
        EXPECT_EQ(std::memcmp(&outcomes[0].Value, &outcomes[1].Value, ExtendedBytes), 0)
            << static_cast<double>(outcomes[0].Value) << " against "
            << static_cast<double>(outcomes[1].Value);
        EXPECT_EQ(outcomes[0].Text, outcomes[1].Text);
        EXPECT_EQ(outcomes[0].X, outcomes[1].X);
        // A failing run stops early, so the full count, such as 65536 at level 16, is expected
        // only where no error was reported.
        if (outcomes[0].Text.empty()) {
            EXPECT_EQ(outcomes[0].Evaluations, std::uint64_t{1} << c.Level);
        }
        EXPECT_LE(outcomes[1].Evaluations, outcomes[0].Evaluations);
    }
}

TEST_F(ParsedFormulaTest, HighOrdersCostAFewTimesNSquaredEvaluations) {
    struct Case {
        const char* Text;
        std::int32_t Level;
        bool Kept; // false: random numbers keep the plain recursion
    };
    // Plain recursion would need 2^63 evaluations for x^3, while the limit with kept quotients is
    // 4 * 63 * 63 = 15876. KeepQuotients is not set here, so the default must keep them by itself
    // and must drop them for rnd, where reusing a point would draw fewer numbers. That case costs
    // 2^10 = 1024.
    const Case cases[] = {{"sin(x)", 50, true}, {"x^3", 63, true}, {"x+rnd(1)", 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        SetFormula(c.Text);
        TKaMathDiffNumFunction diff(&Main);
        diff.SharedOther = true;
        diff.VarName = "x";
        diff.SetVariable("x", 1.5L);
        diff.SetLevel(c.Level);
        std::uint64_t lastDone = 0, lastTotal = 0;
        diff.Progress = [&](std::uint64_t done, std::uint64_t total) {
            lastDone = done;
            lastTotal = total;
            // Returning false lets the work go on; the next test returns true to stop it.
            return false;
        };
        diff.Evaluate();
        EXPECT_EQ(diff.GetErrorText(), "");
        const auto n = static_cast<std::uint64_t>(c.Level);
        if (c.Kept) {
            EXPECT_LE(diff.Evaluations(), 4 * n * n);
        } else {
            EXPECT_EQ(diff.Evaluations(), std::uint64_t{1} << n);
        }
        EXPECT_EQ(Main.GetVariable("x"), 1.5L);
        if (lastTotal != 0) { // the meter calls only after a while
            EXPECT_LE(lastDone, lastTotal);
        }
    }
}

TEST_F(ParsedFormulaTest, StopEndsAKeptQuotientDerivative) {
    // Slow enough to be stopped: the progress counts the distinct points.
    SetFormula("sin(x)");
    TKaMathDiffNumFunction diff(&Main);
    diff.SharedOther = true;
    diff.VarName = "x";
    diff.SetVariable("x", 1.5L);
    diff.SetLevel(63);
    diff.Value = 42.0L;
    std::uint64_t seenTotal = 0;
    diff.Progress = [&](std::uint64_t, std::uint64_t total) {
        seenTotal = total;
        return true;
    };
    diff.Evaluate();
    // A fast run may end before the first progress call. Nothing was stopped then, and only the
    // restored variable is checked.
    if (seenTotal != 0) {
        EXPECT_EQ(diff.GetErrorText(), MsgCancelled);
        EXPECT_EQ(diff.Value, 42.0L);
        // The total must count distinct points, below 15876, and not the 2^63 paths of the
        // recursion.
        EXPECT_LT(seenTotal, 4u * 63 * 63);
    }
    EXPECT_EQ(Main.GetVariable("x"), 1.5L);
}

} // namespace
} // namespace kalmor::numeric_test
