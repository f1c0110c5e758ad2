// Tests of Newton's method on wrapped functions.
#include "engine/numeric/newton_function.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "engine/numeric/numeric_errors.h"
#include "tests/engine/numeric/lambda_function.h"

namespace kalmor::numeric_test {
namespace {

using NewtonTest = NumericTest;

constexpr Extended Sqrt3 = 1.7320508075688772935274463415058723670L;

TEST_F(NewtonTest, FindsKnownRoots) {
    struct Case {
        const char* Note;
        Extended (*F)(Extended);
        Extended Start;
        Extended Delta;
        Extended Root;
    };
    // Delta 1e-20 is smaller than the gap between neighbouring extended values near 1.7, about
    // 1.1e-19, so these cases cannot rely on a step shrinking below Delta unless it becomes
    // exactly 0. They have to end at the precision of x itself.
    const Case cases[] = {
        {"linear, the textbook case", [](Extended x) { return 2 * x - 6; }, 0.0L, 1e-10L, 3.0L},
        {"x^2-3 with the default Delta: steps end within a few ulp of the root",
         [](Extended x) { return x * x - 3; }, 1.0L, 1e-20L, Sqrt3},
        {"x^2-3 from above", [](Extended x) { return x * x - 3; }, 5.0L, 1e-20L, Sqrt3},
        {"x^2-3 from below zero finds the negative root", [](Extended x) { return x * x - 3; },
         -0.5L, 1e-20L, -Sqrt3},
        {"cubic with one real root", [](Extended x) { return x * x * x - 2 * x - 5; }, 2.0L, 1e-20L,
         2.0945514815423265914823865405793029638L},
        {"transcendental fixed point", [](Extended x) { return std::cos(x) - x; }, 1.0L, 1e-20L,
         0.73908513321516064165531208767387340401L},
        {"exponential", [](Extended x) { return std::exp(x) - 2; }, 3.0L, 1e-20L,
         0.69314718055994530941723212145817656808L},
        {"root at zero: the ulp spacing shrinks with x", [](Extended x) { return std::sin(x); },
         0.5L, 1e-20L, 0.0L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        TKaMathNewtonFunction newton(FunctionOfX(c.F));
        newton.Delta = c.Delta;
        newton.SetRunningVariable("x", c.Start);
        newton.Evaluate();
        EXPECT_EQ(newton.GetErrorText(), "");
        // The tolerance follows Delta: the linear case, with 1e-10, is held to 1e-15, the cases
        // with 1e-20 to 1e-17. The subtraction is done in extended, since a double could not show
        // a deviation of 1e-17 near 1.7.
        EXPECT_NEAR(static_cast<double>(newton.Value - c.Root), 0.0,
                    c.Delta > 1e-15L ? 1e-15 : 1e-17);
    }
}

TEST_F(NewtonTest, CoarseDeltaStopsAtTheFirstSmallStep) {
    // Steps from 1: 2, 1.75, 1.732142..., 1.7320508...; with Delta 0.1 the step 0.25 goes on
    // and the step 0.0178 stops the iteration, so Value is the third estimate.
    TKaMathNewtonFunction newton(FunctionOfX([](Extended x) { return x * x - 3; }));
    newton.Delta = 0.1L;
    newton.SetRunningVariable("x", 1.0L);
    newton.Evaluate();
    EXPECT_EQ(newton.GetErrorText(), "");
    // The expected number is 1.75 - 0.0625 / 3.5, the step with the exact slope. The method uses a
    // difference quotient instead, and 1e-8 leaves room for that small deviation.
    EXPECT_NEAR(static_cast<double>(newton.Value), 1.7321428571, 1e-8);
}

TEST_F(NewtonTest, IterationLimitAllowsOneStepMoreThanMaxIterations) {
    // x^3-2x+2 from 0 cycles near 0, 1, 0, 1 ...: it never converges, each step costs two
    // evaluations.
    struct Case {
        const char* Note;
        std::int32_t MaxIterations;
        long long Evaluations;
    };
    // The evaluations are 2 * (MaxIterations + 1): 5 gives 12, 40000 gives 80002 and -1 gives 0.
    // Zero is replaced by 32767 first and so gives 65536.
    const Case cases[] = {
        {"one allows two steps", 1, 4},
        {"five allow six steps", 5, 12},
        {"zero means 32767, so 32768 steps", 0, 65536},
        {"a negative limit allows none", -1, 0},
        {"a limit beyond 16 bits is kept", 40000, 80002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        // At 0 the value is 2 and the slope -2, which leads to 1; there the value is 1 and the
        // slope 1, which leads back to 0.
        auto* f = FunctionOfX([](Extended x) { return x * x * x - 2 * x + 2; });
        TKaMathNewtonFunction newton(f);
        newton.MaxIterations = c.MaxIterations;
        newton.SetRunningVariable("x", 0.0L);
        newton.Value = 42.0L;
        newton.Evaluate();
        EXPECT_EQ(newton.GetErrorText(), MsgNoResult);
        EXPECT_EQ(f->Evaluations, c.Evaluations);
        EXPECT_EQ(newton.Value, 42.0L) << "Value is kept on failure";
    }
}

TEST_F(NewtonTest, FailuresBecomeTheErrorTextAndKeepValue) {
    struct Case {
        const char* Note;
        Extended (*F)(Extended);
        Extended Start;
        Extended DiffStep;
        std::string_view Text;
    };
    // For x^2 + 1 the added 1e-20 is less than half the gap above 1, about 5.4e-20, so both points
    // give 1 and the quotient is 0. A zero step also has a zero difference but divides it by zero,
    // which is a fault with a different message. The logarithm starts out well: from 3 the first
    // step leads to 3 - 3 * ln 3, about -0.3, where the formula fails.
    const Case cases[] = {
        {"a constant has the difference quotient 0", [](Extended) { return 5.0L; }, 0.0L, 1e-10L,
         MsgDiffNull},
        {"x^2+1 at 0: 1 + 1e-20 is 1 in extended", [](Extended x) { return x * x + 1; }, 0.0L,
         1e-10L, MsgDiffNull},
        {"a zero step makes the quotient 0/0", [](Extended x) { return x - 1; }, 0.0L, 0.0L,
         MsgNewtonFailed},
        {"the formula's own error ends the iteration with its text", CheckedLog, 3.0L, 1e-10L,
         LnFailureText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        TKaMathNewtonFunction newton(FunctionOfX(c.F));
        newton.DiffStep = c.DiffStep;
        newton.SetRunningVariable("x", c.Start);
        newton.Value = 42.0L;
        newton.Evaluate();
        EXPECT_EQ(newton.GetErrorText(), c.Text);
        EXPECT_EQ(newton.Value, 42.0L);
    }
}

TEST_F(NewtonTest, FormulaErrorAtTheStartIsNotMistakenForAZeroDerivative) {
    // A formula that cannot be evaluated anywhere gives 0 with an error text; read as a
    // value it would look like a flat function.
    auto* f = FunctionOfX([](Extended) -> Extended { throw FormulaFailure{"Syntaxfehler"}; });
    TKaMathNewtonFunction newton(f);
    newton.SetRunningVariable("x", 1.0L);
    newton.Evaluate();
    EXPECT_EQ(newton.GetErrorText(), "Syntaxfehler");
    // One evaluation shows that the error text is looked at before the second point of the
    // quotient is computed.
    EXPECT_EQ(f->Evaluations, 1);
}

TEST_F(NewtonTest, RunningVariableMustBeSetAndExist) {
    TKaMathNewtonFunction newton(FunctionOfX([](Extended x) { return x; }));
    // A missing running variable is a mistake in the calling code, so it leaves Evaluate as an
    // exception and does not become an error text.
    try {
        newton.Evaluate();
        ADD_FAILURE() << "no running variable was set";
    } catch (const EKaNoRunningVarIndex& e) {
        EXPECT_STREQ(e.what(), "No index for a running variable was set!");
    }
    EXPECT_THROW(newton.SetRunningVariable("y", 1.0L), ENotExistingVariable);
    // The failed lookup must leave the index at -1, not at some variable that happens to exist.
    EXPECT_EQ(newton.RunningIndex, -1);
}

TEST_F(NewtonTest, RunningVariableHoldsTheLastEvaluatedPoint) {
    // The last evaluation is at the previous estimate plus DiffStep, not at the zero.
    auto* f = new LambdaFunction(
        {"a", "x"}, [](const std::vector<Extended>& v) { return 2 * v[1] - 6 + 0 * v[0]; });
    // Two variables, with x in second place, show that the index found by name is the one used.
    // The term 0 * v[0] reads a without changing the result.
    TKaMathNewtonFunction newton(f);
    newton.Delta = 1e-10L;
    newton.SetRunningVariable("x", 0.0L);
    EXPECT_EQ(newton.RunningIndex, 1);
    newton.Evaluate();
    // Ends the test on an error, since the comparisons below mean nothing without a converged
    // Value.
    ASSERT_EQ(newton.GetErrorText(), "");
    // The first step lands on 3 and the second hardly moves. The variable was last set to 3 plus
    // the default step of 1e-10, so that step is what remains between it and Value.
    EXPECT_NEAR(static_cast<double>(f->Values[1] - newton.Value), 1e-10, 1e-15);
    EXPECT_EQ(f->Values[0], 0.0L) << "other variables are untouched";
}

TEST_F(NewtonTest, StopRequestEndsTheIterationAndRestoresTheStart) {
    auto* f = FunctionOfX([](Extended x) { return x * x * x - 2 * x + 2; });
    TKaMathNewtonFunction newton(f);
    // The limit of 2^31 - 1 allows 2^31 steps, so adding the one step has to happen in more than
    // 32 signed bits. With two evaluations per step the reported total is 2^32.
    newton.MaxIterations = std::numeric_limits<std::int32_t>::max();
    newton.SetRunningVariable("x", 0.0L);
    newton.Value = 42.0L;
    std::uint64_t seenTotal = 0;
    newton.Progress = [&](std::uint64_t, std::uint64_t total) {
        seenTotal = total;
        return true;
    };
    newton.Evaluate();
    EXPECT_EQ(newton.GetErrorText(), MsgCancelled);
    EXPECT_EQ(newton.Value, 42.0L);
    // After a stop the variable goes back to its start value, whereas a finished run leaves it at
    // the last evaluated point.
    EXPECT_EQ(f->Values[0], 0.0L);
    EXPECT_GT(f->Evaluations, 2) << "stopped during the work, not before it";
    EXPECT_EQ(seenTotal, 2 * (std::uint64_t{1} << 31));
}

} // namespace
} // namespace kalmor::numeric_test
