// Limits: long formulas, the deepest nesting the parser accepts, trees at the node limit,
// derivative orders up to the spin box's limit and Simpson widths down to 1e-12, in every mode.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/numeric/numeric_errors.h"
#include "engine/numeric/progress.h"
#include "engine/parser/nesting_limit.h"
#include "engine/tree/node_count.h"
#include "engine/tree/node_errors.h"
#include "tests/stress/stress_support.h"

namespace kalmor {
namespace {

class LimitsTest : public NodeCountTest {
  protected:
};

// A result or a message, never an empty error, and nothing left behind in the store of nodes.
void ExpectAnswerOrMessage(const Outcome& o, const std::string& where) {
    if (o.Box) {
        EXPECT_FALSE(o.Box->empty()) << where;
        return;
    }
    EXPECT_FALSE(o.IsError && o.Result.empty()) << where;
}

std::string Repeat(const std::string& piece, int times, const std::string& separator) {
    std::string text = piece;
    for (int i = 1; i < times; ++i)
        text += separator + piece;
    return text;
}

// Stops a calculation at the first progress call and counts the calls after that.
struct StopAtOnce {
    int CallsAfterStop = -1;
    TKaProgressCallback Callback() {
        return [this](std::uint64_t, std::uint64_t) {
            ++CallsAfterStop;
            return true;
        };
    }
};

TEST_F(LimitsTest, LongFormulasAnswerOrFailWithAMessageInEveryMode) {
    struct Case {
        const char* Note;
        std::string Formula;
    };
    const std::vector<Case> cases = {
        {"a sum of 1500 terms", Repeat("x", 1500, "+")},
        {"a product of 800 factors", Repeat("(x+1)", 800, "*")},
        {"functions side by side", Repeat("sin(x)*exp(0-x)+ln(x+2)", 150, "-")},
        {"numbers only, 3000 characters", Repeat("1.25", 600, "+")},
        {"a polynomial of high degree", Repeat("x^12", 300, "+")},
    };
    for (const Case& c : cases) {
        ASSERT_GT(c.Formula.size(), 1000u) << c.Note;
        for (const CalcMode mode : AllModes) {
            Calculator calc;
            const Outcome o = Calculate(calc, c.Formula, mode);
            ExpectAnswerOrMessage(o, std::string(c.Note) + " / " + ModeName(mode));
        }
    }
}

// The deepest formulas the parser accepts, and one level more; run by ctest once more with a
// 2 MiB stack.
TEST_F(LimitsTest, DepthDeepestAcceptedNestingWorksInEveryMode) {
    struct Case {
        const char* Note;
        const char* Open;
        const char* Close;
    };
    const std::vector<Case> cases = {
        {"brackets", "(", ")"},
        {"functions", "sin(", ")"},
        {"brackets around sums", "(1+", ")"},
        {"negations in brackets", "(0-", ")"},
        {"powers", "(x^", ")"},
    };
    for (const Case& c : cases) {
        const auto nested = [&c](int depth) {
            std::string text;
            for (int i = 0; i < depth; ++i)
                text += c.Open;
            text += "x";
            for (int i = 0; i < depth; ++i)
                text += c.Close;
            return text;
        };
        // The deepest accepted depth: simple evaluation parses.
        int deepest = 0;
        for (int depth = MaxNestingDepth + 2; depth > 0; --depth) {
            Calculator calc;
            if (Calculate(calc, nested(depth), CalcMode::Simple).Result != "Syntaxfehler") {
                deepest = depth;
                break;
            }
        }
        EXPECT_GE(deepest, MaxNestingDepth / 3) << c.Note; // a bracket may cost two levels
        for (const int depth : {deepest, deepest + 1}) {
            for (const CalcMode mode : AllModes) {
                Calculator calc;
                ExpectAnswerOrMessage(Calculate(calc, nested(depth), mode),
                                      std::string(c.Note) + " depth " + std::to_string(depth) +
                                          " / " + ModeName(mode));
            }
        }
    }
}

// A tree that takes almost every node the limit allows, in every mode.
TEST_F(LimitsTest, DepthTreesAtTheNodeLimitWorkInEveryMode) {
    const std::vector<std::string> formulas = {
        Repeat("x", DefaultMaxNodeCount / 2 - 10, "+"), // flat: ~5000 leaves and the sum
        Repeat("sin(x)", DefaultMaxNodeCount / 4, "*"), // wide products of functions
    };
    for (const std::string& formula : formulas) {
        for (const CalcMode mode : AllModes) {
            Calculator calc;
            const Outcome o = Calculate(calc, formula, mode);
            ExpectAnswerOrMessage(o, std::string(ModeName(mode)) + " at the node limit");
            // The calculator is still usable afterwards.
            EXPECT_EQ(Calculate(calc, "2*3", CalcMode::Simple).Result, "6") << ModeName(mode);
        }
    }
}

TEST_F(LimitsTest, SymbolicDerivativesOfEveryOrderUpToTheSpinBoxLimitEnd) {
    const std::vector<const char*> formulas = {"x^3",   "sin(x)", "exp(2*x)",     "x*exp(x)",
                                               "ln(x)", "1/x",    "sin(x)*cos(x)"};
    const std::vector<std::int32_t> orders = {1, 2, 10, 100, 2147483647};
    for (const char* formula : formulas) {
        for (const std::int32_t order : orders) {
            Calculator calc;
            calc.Edits.DiffCountEdit = order;
            const Outcome o = Calculate(calc, formula, CalcMode::Diff);
            ExpectAnswerOrMessage(o, std::string(formula) + " order " + std::to_string(order));
        }
    }
}

TEST_F(LimitsTest, NumericalDerivativesOfHighOrderAnswerOrStop) {
    const std::vector<std::int32_t> orders = {
        1, 5, 20, MaxDiffNumLevel, MaxDiffNumLevel + 1, 2147483647};
    for (const std::int32_t order : orders) {
        Calculator calc;
        StopAtOnce stop;
        calc.Progress = stop.Callback();
        calc.Edits.DiffCountNumEdit = order;
        calc.Edits.DiffNumXValueEdit = "0.5";
        const Outcome o = Calculate(calc, "sin(x)*exp(x)", CalcMode::DiffNum);
        const std::string where = "order " + std::to_string(order);
        ExpectAnswerOrMessage(o, where);
        // A stop request ends the calculation at once.
        EXPECT_LE(stop.CallsAfterStop, 0) << where;
        if (stop.CallsAfterStop == 0) {
            EXPECT_EQ(o.Result, MsgCancelled) << where;
        }
    }
}

TEST_F(LimitsTest, SimpsonWidthsDownTo1e12AnswerOrStop) {
    const std::vector<const char*> widths = {"0.1", "1e-3", "1e-6", "1e-9", "1e-12"};
    for (const char* width : widths) {
        for (const bool stopAtOnce : {false, true}) {
            Calculator calc;
            StopAtOnce stop;
            int calls = 0;
            if (stopAtOnce)
                calc.Progress = stop.Callback();
            else // lets small widths run a while, then stops them
                calc.Progress = [&calls](std::uint64_t, std::uint64_t) { return ++calls > 20; };
            calc.Edits.IntgNumIntvEdit = width;
            const Outcome o = Calculate(calc, "x^2", CalcMode::IntgNum);
            const std::string where = std::string("width ") + width;
            ExpectAnswerOrMessage(o, where);
            if (o.Result != MsgCancelled) {
                EXPECT_FALSE(o.IsError) << where << ": " << Describe(o);
                EXPECT_EQ(o.Result, "333") << where;
            }
            if (stopAtOnce)
                EXPECT_LE(stop.CallsAfterStop, 0) << where;
            else
                EXPECT_LE(calls, 21) << where << ": no call after the stop";
        }
    }
}

} // namespace
} // namespace kalmor
