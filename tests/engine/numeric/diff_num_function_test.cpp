// Tests of the numerical derivative of any order.
#include "engine/numeric/diff_num_function.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/numeric/numeric_errors.h"
#include "tests/engine/numeric/lambda_function.h"

namespace kalmor::numeric_test {
namespace {

using DiffNumTest = NumericTest;

// The derivative of the given order of f at x0, with the given step.
Extended Derivative(Extended (*f)(Extended), Extended x0, std::int32_t level, Extended step) {
    TKaMathDiffNumFunction diff(FunctionOfX(f));
    diff.VarName = "x";
    diff.SetVariable("x", x0);
    diff.SetLevel(level);
    diff.DiffStep = step;
    diff.Evaluate();
    // This check does not end the function: after a failure the unchanged Value is still returned,
    // and the caller's comparison is reported next to the error text.
    EXPECT_EQ(diff.GetErrorText(), "");
    return diff.Value;
}

TEST_F(DiffNumTest, FirstDerivativeMatchesTheExactOne) {
    // A forward difference of step h = 1e-10 is off by about h·|f''|/2 from truncation and
    // by about 2^-64·|f|/h from rounding: 1e-8 covers both for these values.
    struct Case {
        const char* Note;
        Extended (*F)(Extended);
        Extended X0;
        Extended Exact;
    };
    // For x^2 at 3 the truncation is 1e-10 * 2 / 2 = 1e-10 and the rounding about 5.4e-20 * 9 /
    // 1e-10 = 4.9e-9, together about half of the tolerance. A larger |f| or a smaller step would
    // soon use up the rest.
    const Case cases[] = {
        {"x^2 at 3", [](Extended x) { return x * x; }, 3.0L, 6.0L},
        {"x^3 at -2", [](Extended x) { return x * x * x; }, -2.0L, 12.0L},
        {"sin at 1", [](Extended x) { return std::sin(x); }, 1.0L, std::cos(1.0L)},
        {"exp at 0.5", [](Extended x) { return std::exp(x); }, 0.5L, std::exp(0.5L)},
        {"ln at 2", [](Extended x) { return std::log(x); }, 2.0L, 0.5L},
        {"1/x at -4", [](Extended x) { return 1 / x; }, -4.0L, -0.0625L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        EXPECT_NEAR(static_cast<double>(Derivative(c.F, c.X0, 1, 1e-10L)),
                    static_cast<double>(c.Exact), 1e-8);
    }
}

TEST_F(DiffNumTest, HigherOrdersMatchTheExactOnes) {
    // The step grows with the order so that rounding (about 2^-64·2^n·|f|/h^n) stays small;
    // for a polynomial of degree n the n-th difference is exact apart from rounding.
    struct Case {
        const char* Note;
        Extended (*F)(Extended);
        Extended X0;
        std::int32_t Level;
        Extended Step;
        Extended Exact;
        double Tolerance;
    };
    // Each tolerance belongs to its step. For x^3 with h = 1e-3 the rounding is about 5.4e-20 * 8
    // * 8 / 1e-9 = 3.5e-9, below 1e-7. For the fourth derivative of exp with h = 1e-3 it is
    // already about 5.4e-20 * 16 / 1e-12 = 8.7e-7, hence the wider 1e-4. The sine has a truncation
    // of about h^2 / 12 * 0.84 = 7e-10 on top.
    const Case cases[] = {
        {"centred second difference of sin", [](Extended x) { return std::sin(x); }, 1.0L, 2, 1e-4L,
         -std::sin(1.0L), 1e-8},
        {"x^3 three times", [](Extended x) { return x * x * x; }, 2.0L, 3, 1e-3L, 6.0L, 1e-7},
        {"x^4 four times", [](Extended x) { return x * x * x * x; }, -1.0L, 4, 1e-2L, 24.0L, 1e-7},
        {"fourth derivative of exp", [](Extended x) { return std::exp(x); }, 0.0L, 4, 1e-3L, 1.0L,
         1e-4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        EXPECT_NEAR(static_cast<double>(Derivative(c.F, c.X0, c.Level, c.Step)),
                    static_cast<double>(c.Exact), c.Tolerance);
    }
}

TEST_F(DiffNumTest, StepsAlternateSoThatEvenOrdersAreCentred) {
    // With binary steps every point is exact: order 1 looks ahead, order 2 first steps back,
    // order 3 ahead again; the last point is always the start.
    struct Case {
        const char* Note;
        std::int32_t Level;
        std::vector<Extended> Points;
        Extended Value; // of x^3 at 0.5 with h = 0.25
    };
    // Order 2 takes the first quotient at 0.25, (0.125 - 0.015625) / 0.25 = 0.4375, then the one
    // at 0.5, 1.1875, and gives (1.1875 - 0.4375) / 0.25 = 3. Order 3 takes order 2 at 0.75, which
    // is 4.5, and then at 0.5, which is 3, and gives (4.5 - 3) / 0.25 = 6. The lists of points
    // follow from this recursion, so reordering the two halves of a level changes them even where
    // the value stays the same.
    const Case cases[] = {
        {"forward quotient", 1, {0.75L, 0.5L}, 1.1875L},
        {"centred: f(x+h) - 2f(x) + f(x-h)", 2, {0.5L, 0.25L, 0.75L, 0.5L}, 3.0L},
        {"ahead by h, then the centred level twice",
         3,
         {0.75L, 0.5L, 1.0L, 0.75L, 0.5L, 0.25L, 0.75L, 0.5L},
         6.0L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        auto* f = FunctionOfX([](Extended x) { return x * x * x; });
        f->RecordPoints = true;
        TKaMathDiffNumFunction diff(f);
        diff.VarName = "x";
        diff.SetVariable("x", 0.5L);
        diff.SetLevel(c.Level);
        diff.DiffStep = 0.25L;
        diff.Evaluate();
        EXPECT_EQ(f->Points, c.Points);
        // Exact equality is right here: with x and h multiples of 1/4, the cubes, differences and
        // quotients all fit an extended without rounding.
        EXPECT_EQ(diff.Value, c.Value);
        // The variable ends at the start value because the last point evaluated is the start
        // itself.
        EXPECT_EQ(f->Values[0], 0.5L);
    }
}

TEST_F(DiffNumTest, OrderNCostsTwoToTheNEvaluations) {
    // Every order replaces one evaluation by two at shifted points, so order 5 costs 32 and order
    // 17 costs 131072. The count doubles with each further order, which bounds what a test can run
    // to the end.
    for (std::int32_t level : {1, 5, 12, 17}) {
        SCOPED_TRACE(level);
        auto* f = FunctionOfX([](Extended x) { return x; });
        TKaMathDiffNumFunction diff(f);
        diff.VarName = "x";
        diff.SetLevel(level);
        diff.DiffStep = 0.5L;
        diff.Evaluate();
        EXPECT_EQ(f->Evaluations, 1LL << level);
    }
}

TEST_F(DiffNumTest, SetLevelRefusesOrdersItCannotCompute) {
    struct Case {
        const char* Note;
        std::int32_t Level;
        const char* Message; // empty: accepted
    };
    // The limit follows from the work counter: 2^63 still fits 64 unsigned bits, 2^64 does not.
    // Order 63 is only set here, not evaluated.
    const Case cases[] = {
        {"order 0", 0, "Es gibt keine 0. Ableitung!"},
        {"negative order", -3, "Es gibt keine -3. Ableitung!"},
        {"2^64 evaluations would not fit the work counter", 64,
         "Es gibt keine 64. Ableitung (numerisch höchstens die 63.)!"},
        {"the largest 32-bit order", std::numeric_limits<std::int32_t>::max(),
         "Es gibt keine 2147483647. Ableitung (numerisch höchstens die 63.)!"},
        {"the highest order accepted", 63, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        TKaMathDiffNumFunction diff(FunctionOfX([](Extended x) { return x; }));
        // A known order is set first, so that a refused call can be seen to leave 7 in place.
        diff.SetLevel(7);
        try {
            diff.SetLevel(c.Level);
            // Reached when nothing was thrown, so a case that expects a message fails here. An
            // unexpected refusal of order 63 fails in the handler, where its text is compared with
            // the empty one.
            EXPECT_STREQ(c.Message, "");
            EXPECT_EQ(diff.Level(), c.Level);
        } catch (const EKaIllegalDiffNumLevel& e) {
            EXPECT_STREQ(e.what(), c.Message);
            EXPECT_EQ(diff.Level(), 7);
        }
    }
}

TEST_F(DiffNumTest, FailuresBecomeTheErrorTextAndKeepValue) {
    struct Case {
        const char* Note;
        Extended (*F)(Extended);
        const char* VarName;
        Extended X0;
        Extended DiffStep;
        std::string_view Text;
    };
    // The first case sets x without trouble and fails on VarName, because the function knows no y.
    // With a zero step both points coincide, and the quotient becomes 0 / 0. The logarithm reports
    // a text of its own, which has to come through instead of the general message.
    const Case cases[] = {
        {"a variable the formula lacks", [](Extended x) { return x; }, "y", 1.0L, 1e-10L,
         MsgDiffNumFailed},
        {"a zero step is a floating-point fault", [](Extended x) { return x; }, "x", 1.0L, 0.0L,
         MsgDiffNumFailed},
        {"the formula's own error", CheckedLog, "x", 0.0L, 1e-10L, LnFailureText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        TKaMathDiffNumFunction diff(FunctionOfX(c.F));
        diff.VarName = c.VarName;
        diff.SetVariable("x", c.X0);
        diff.DiffStep = c.DiffStep;
        // A value that none of these formulas gives, so any write to Value on the failing path
        // shows up.
        diff.Value = 42.0L;
        diff.Evaluate();
        EXPECT_EQ(diff.GetErrorText(), c.Text);
        EXPECT_EQ(diff.Value, 42.0L);
    }
}

TEST_F(DiffNumTest, StopRequestEndsAHighOrderAndChangesNothingElse) {
    auto* f = FunctionOfX([](Extended x) { return std::sin(x); });
    TKaMathDiffNumFunction diff(f);
    diff.VarName = "x";
    diff.SetVariable("x", 1.5L);
    // 2^40 is about 1.1e12 evaluations, so the test can finish in reasonable time only if the
    // callback's true is obeyed.
    diff.SetLevel(40);
    diff.Value = 42.0L;
    std::uint64_t seenDone = 0;
    std::uint64_t seenTotal = 0;
    diff.Progress = [&](std::uint64_t done, std::uint64_t total) {
        seenDone = done;
        seenTotal = total;
        return true;
    };
    diff.Evaluate();
    EXPECT_EQ(diff.GetErrorText(), MsgCancelled);
    EXPECT_EQ(diff.Value, 42.0L);
    // The points move away from 1.5 during the run, so a cancelled run has to put the variable
    // back.
    EXPECT_EQ(f->Values[0], 1.5L);
    EXPECT_EQ(seenTotal, std::uint64_t{1} << 40);
    // A count above zero and below the total shows that the callback was asked in the middle of
    // the work, neither before the first evaluation nor after the last.
    EXPECT_GT(seenDone, 0u);
    EXPECT_LT(seenDone, seenTotal);
}

TEST_F(DiffNumTest, WatchingWithoutStoppingLeavesTheResultAlone) {
    const auto f = [](Extended x) { return std::exp(x) * std::sin(x); };
    TKaMathDiffNumFunction quiet(FunctionOfX(f));
    TKaMathDiffNumFunction watched(FunctionOfX(f));
    std::vector<std::uint64_t> done;
    // Returning false lets the run go on. The total has to be 2^18 = 262144 at every report, not a
    // figure that grows with the work.
    watched.Progress = [&](std::uint64_t d, std::uint64_t total) {
        EXPECT_EQ(total, std::uint64_t{1} << 18);
        done.push_back(d);
        return false;
    };
    for (TKaMathDiffNumFunction* diff : {&quiet, &watched}) {
        diff->VarName = "x";
        diff->SetVariable("x", 0.3L);
        diff->SetLevel(18);
        diff->DiffStep = 0.125L;
        diff->Evaluate();
        EXPECT_EQ(diff->GetErrorText(), "");
    }
    // Both runs perform the same arithmetic in the same order, so the results must match exactly,
    // without a tolerance.
    EXPECT_EQ(watched.Value, quiet.Value);
    // Starting at 1 keeps done[i - 1] in range when there was no report or just one.
    for (size_t i = 1; i < done.size(); ++i)
        EXPECT_GT(done[i], done[i - 1]);
}

} // namespace
} // namespace kalmor::numeric_test
