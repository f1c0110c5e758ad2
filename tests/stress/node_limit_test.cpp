// Node-limit injection: each calculation, refused at every node limit below what it needs,
// ends with a failure text or message, leaves no node behind and a calculator that still works.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/tree/node_count.h"
#include "tests/stress/stress_support.h"

namespace kalmor {
namespace {

class NodeLimitTest : public NodeCountTest {};

Outcome FreshOutcome(const std::string& formula, CalcMode mode, int limit) {
    Calculator calc;
    MaxNodeCountGuard guard(limit);
    return Calculate(calc, formula, mode);
}

// The smallest limit at which the calculation gives its unlimited outcome.
int NeededLimit(const std::string& formula, CalcMode mode, const Outcome& reference) {
    int low = NodeCount(); // refused (nothing fits)
    int high = DefaultMaxNodeCount;
    while (high - low > 1) {
        const int mid = low + (high - low) / 2;
        (FreshOutcome(formula, mode, mid) == reference ? high : low) = mid;
    }
    return high;
}

TEST_F(NodeLimitTest, EveryRefusedLevelFailsCleanlyAndTheCalculatorStaysUsable) {
    std::vector<std::string> formulas = CorpusFormulas();
    ASSERT_FALSE(formulas.empty());
    std::string longSum = "x";
    for (int i = 1; i < 120; ++i)
        longSum += "+" + std::to_string(i) + "*x^" + std::to_string(i % 7);
    formulas.push_back(longSum); // many nodes, flat
    formulas.push_back(std::string(60, '(') + "x+1" + std::string(60, ')') + "*sin(x)"); // deep
    std::map<std::string, int> refusals; // what refused calculations showed, for the log

    for (const std::string& formula : formulas) {
        for (const CalcMode mode : AllModes) {
            Outcome reference;
            {
                Calculator calc;
                reference = Calculate(calc, formula, mode);
            }
            const int base = NodeCount();
            const int needed = NeededLimit(formula, mode, reference);
            const std::string where = std::string(ModeName(mode)) + " of " + formula.substr(0, 60) +
                                      " (needs " + std::to_string(needed - base) + " nodes)";
            const int step = std::max(1, (needed - base) / 40);
            for (int limit = needed - 1; limit >= base; limit -= step) {
                Calculator calc;
                Outcome refused;
                {
                    MaxNodeCountGuard guard(limit);
                    refused = Calculate(calc, formula, mode);
                }
                EXPECT_NE(refused, reference) << where << " at limit " << limit;
                EXPECT_TRUE(refused.Box || refused.IsError) << where << ": " << Describe(refused);
                ++refusals[refused.Box ? "box: " + *refused.Box : refused.Result];
                // The same calculator, with room again, gives the unlimited outcome.
                EXPECT_EQ(Calculate(calc, formula, mode), reference) << where << " after " << limit;
            }
            EXPECT_EQ(NodeCount(), base) << where;
        }
    }
    for (const auto& [text, count] : refusals)
        std::printf("refused %5d times with: %s\n", count, text.c_str());
}

} // namespace
} // namespace kalmor
