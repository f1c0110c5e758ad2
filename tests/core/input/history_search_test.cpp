// Tests of the history search: matches in formulas and results, letter case, the incremental
// narrowing and widening, and the results the calculator keeps for it.
#include "ui/core/input/history_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/core/session/calculator.h"

namespace kalmor {
namespace {

TEST(HistorySearchTest, MatchesAnywhereInFormulaOrResultWithoutLetterCase) {
    const std::vector<std::string> formulas = {"Sin(x)", "ÄRGER+\r\n1", "2*pi", "sqrt(16)",
                                               "sin(2)"};
    const std::vector<std::string> results = {"0", "", "6.28318530717959", "4",
                                              "0.909297426825682"};
    HistorySearch search;
    search.SetEntries(formulas, results);
    struct Step {
        const char* Query;
        std::vector<int> Matches;
    };
    // Typed, extended, cut back and typed anew: each step is what a fresh search would give.
    const std::vector<Step> steps = {
        {"", {0, 1, 2, 3, 4}}, {"s", {0, 3, 4}},      {"SI", {0, 4}}, {"sin(2", {4}},
        {"sin(", {0, 4}},      {"ärg", {1}},          {"6.28", {2}},  {"pi", {2}},
        {")\n0", {}}, // never across formula and result
        {"x)0", {}},           {"", {0, 1, 2, 3, 4}},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(search.Find(step.Query), step.Matches) << step.Query;
        HistorySearch fresh;
        fresh.SetEntries(formulas, results);
        EXPECT_EQ(fresh.Find(step.Query), step.Matches) << step.Query;
    }
}

TEST(HistorySearchTest, TheCalculatorKeepsTheResultOfEachEntry) {
    Calculator calculator;
    calculator.Hist.MaxCount = 3;
    for (int i = 0; i < 40; ++i) {
        calculator.SetInputText(std::to_string(i) + "*2");
        ASSERT_FALSE(calculator.CalcButtonClick());
    }
    EXPECT_EQ(calculator.HistoryResult("39*2"), "78");
    EXPECT_EQ(calculator.HistoryResult("37*2"), "74");
    EXPECT_EQ(calculator.HistoryResult("1*2"), "") << "an entry long gone from the history";
    calculator.Hist.Append("loaded");
    EXPECT_EQ(calculator.HistoryResult("loaded"), "") << "loaded entries have no result";
}

} // namespace
} // namespace kalmor
