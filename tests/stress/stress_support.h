// Shared pieces of the stress tests: the formula corpus, one calculation, the node guard.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/tree/node_count.h"
#include "ui/core/session/calculator.h"

namespace kalmor {

// The formulas of tests/data/formulas.txt (NAME<TAB>FORMULA lines).
inline std::vector<std::string> CorpusFormulas() {
    const char* root = std::getenv("KALMOR_TEST_DATA");
    std::ifstream in(std::string(root != nullptr ? root : KALMOR_SOURCE_DIR "/tests/data") +
                     "/formulas.txt");
    std::vector<std::string> formulas;
    for (std::string line; std::getline(in, line);) {
        const std::size_t tab = line.find('\t');
        if (!line.empty() && line[0] != '#' && tab != std::string::npos)
            formulas.push_back(line.substr(tab + 1));
    }
    return formulas;
}

inline constexpr CalcMode AllModes[] = {CalcMode::Simple, CalcMode::Simplify, CalcMode::Iteration,
                                        CalcMode::Diff,   CalcMode::Intg,     CalcMode::DiffNum,
                                        CalcMode::IntgNum};

inline const char* ModeName(CalcMode mode) {
    constexpr const char* names[] = {"simple",     "simplify",       "newton",
                                     "derivative", "antiderivative", "numerical derivative",
                                     "simpson"};
    return names[static_cast<int>(mode)];
}

// What one "=" left: the error box's message, or the result box.
struct Outcome {
    std::optional<std::string> Box;
    std::string Result;
    bool IsError = false;
    bool operator==(const Outcome&) const = default;
};

inline Outcome Calculate(Calculator& calc, const std::string& formula, CalcMode mode) {
    calc.Mode = mode;
    calc.SetInputText(formula);
    Outcome o;
    o.Box = calc.CalcButtonClick();
    o.Result = calc.ResultText;
    o.IsError = calc.ResultIsError;
    return o;
}

inline std::string Describe(const Outcome& o) {
    return o.Box ? "box: " + *o.Box : (o.IsError ? "error: " : "result: ") + o.Result;
}

// Checks in TearDown that every node made by the test is gone again.
class NodeCountTest : public ::testing::Test {
  protected:
    void SetUp() override { NodesAtStart_ = NodeCount(); }
    void TearDown() override { EXPECT_EQ(NodeCount(), NodesAtStart_) << "nodes leaked"; }
    int NodesAtStart_ = 0;
};

} // namespace kalmor
