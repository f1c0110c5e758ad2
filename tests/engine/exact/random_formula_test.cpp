// Property tests over random formulas: the rational function read from a tree has the tree's
// values, and a limit decided by the structure agrees with the values far out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/exact/exact_facts.h"
#include "engine/exact/infinity_limit.h"
#include "engine/exact/rational_function.h"
#include "tests/engine/exact/exact_fixture.h"
#include "tests/engine/symbolic/random_formula.h"

namespace kalmor::testing {
namespace {

using RandomFormulaTest = ExactTest;

// Returns true only if the evaluation left no error text and a finite number. The value is written
// in either case, so callers must test the result before they use it. The function keeps x as its
// variable afterwards.
bool ValueAt(TKaMathTreeFunction& f, Extended x, Extended& value) {
    f.SetVariable("x", x);
    f.Evaluate();
    value = f.Value;
    return f.ErrorText.empty() && std::isfinite(value);
}

TEST_F(RandomFormulaTest, RationalFunctionsKeepTheTreesValues) {
    RandomFormula random(26);
    int compared = 0;
    for (int i = 0; i < 400; ++i) {
        const std::string text = random.Next(4);
        const auto f = FormulaOf(text);
        // Random texts need not give a tree, and those that do need not be rational in x; both
        // kinds are passed over, and the count at the end makes sure that enough remain.
        if (f->Tree() == nullptr)
            continue;
        const std::optional<RationalFunction> r = ExtractRational(*f->Tree(), "x");
        if (!r)
            continue;
        // The three points are multiples of 1/8 and therefore exact in binary, so x itself adds no
        // rounding error.
        for (Extended x : {-1.75L, 0.375L, 2.875L}) {
            Extended expected;
            const std::optional<Extended> actual = r->At(x);
            // A point counts only if both sides have a value there. Results above 1e12 are left
            // out as well.
            if (!ValueAt(*f, x, expected) || !actual || std::fabs(expected) > 1e12L)
                continue;
            // The tolerance is absolute up to size 1 and relative above it: a value of 5000 may
            // differ by 5e-6.
            EXPECT_NEAR(static_cast<double>(*actual), static_cast<double>(expected),
                        1e-9 * std::max(1.0L, std::fabs(expected)))
                << text << " at " << static_cast<double>(x);
            ++compared;
        }
    }
    // Guards against a test that passes because nearly everything was skipped; 400 formulas at
    // three points allow at most 1200 comparisons.
    EXPECT_GT(compared, 100);
}

TEST_F(RandomFormulaTest, DecidedLimitsAgreeWithFarValues) {
    RandomFormula random(2026);
    int compared = 0;
    for (int i = 0; i < 2000; ++i) {
        const std::string text = random.Next(4);
        const auto f = FormulaOf(text);
        if (f->Tree() == nullptr)
            continue;
        for (int direction : {-1, 1}) {
            const InfinityLimit l = LimitAtInfinity(*f->Tree(), "x", direction, f->VarDepot());
            Extended near, far;
            // The value at 1e6 only has to exist and is not compared; together with 1e9 it shows
            // that the formula can be evaluated far out on this side. Formulas that overflow or
            // fail there are passed over.
            if (!ValueAt(*f, direction * 1e6L, near) || !ValueAt(*f, direction * 1e9L, far))
                continue;
            switch (l.Kind) {
            case LimitKind::Finite:
                // Slow limits (1/ln x) are still 5 % away at 1e9.
                EXPECT_NEAR(static_cast<double>(far), static_cast<double>(l.Value.Value),
                            0.1 * std::max(1.0L, std::fabs(l.Value.Value)))
                    << text << " at " << direction << "∞";
                ++compared;
                break;
            // The bound is low on purpose of slow growth: ln x is only about 20.7 at 1e9, so a
            // large threshold would reject correct answers. The case below mirrors it.
            case LimitKind::PlusInfinity:
                EXPECT_GT(far, 1.0L) << text << " at " << direction << "∞";
                ++compared;
                break;
            case LimitKind::MinusInfinity:
                EXPECT_LT(far, -1.0L) << text << " at " << direction << "∞";
                ++compared;
                break;
            // The remaining kinds predict no single value at a far point, so they are neither
            // checked nor counted.
            default:
                break;
            }
        }
    }
    EXPECT_GT(compared, 100);
}

TEST_F(RandomFormulaTest, ExactFactsAreCheckedOnTheFormula) {
    RandomFormula random(7);
    int points = 0;
    for (int i = 0; i < 300; ++i) {
        const std::string text = random.Next(3);
        const auto f = FormulaOf(text);
        if (f->Tree() == nullptr)
            continue;
        const ExactFacts facts = ExactFactsOf(*f->Tree(), "x", f->VarDepot(),
                                              [](Extended x) { return std::to_string(x); });
        // Every exact zero of f is one: f vanishes there within its rounding.
        for (const ExactPoint& p : facts.Zeros.Points) {
            Extended y;
            if (!ValueAt(*f, p.X.Value, y))
                continue;
            Extended left, right;
            // The step grows with the zero: at 50 it is 0.005, while up to 1 it stays 0.0001.
            const Extended h = 1e-4L * std::max(1.0L, std::fabs(p.X.Value));
            if (ValueAt(*f, p.X.Value - h, left) && ValueAt(*f, p.X.Value + h, right)) {
                // The neighbours give the scale by which a value counts as zero. For x − 2 they
                // are ±0.0002, so the value at 2 may be at most about 4e-10; the added 1e-15 keeps
                // the bound above zero where the function is flat.
                EXPECT_LE(std::fabs(y), 1e-6L * (std::fabs(left) + std::fabs(right)) + 1e-15L)
                    << text << " at " << p.X.X.Text(TextStyle::Plain);
            }
            // A zero is counted as soon as the formula has a value there, even if a neighbour lies
            // outside the domain and the size check was left out.
            ++points;
        }
    }
    EXPECT_GT(points, 10);
}

} // namespace
} // namespace kalmor::testing
