// A small generator of random formulas in x for the property tests (fixed seed, so every run
// sees the same formulas).
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace kalmor::testing {

class RandomFormula {
  public:
    explicit RandomFormula(std::uint32_t seed) : Engine_(seed) {}

    // A formula with operators nested up to depth levels.
    std::string Next(int depth) {
        if (depth == 0 || Pick(4) == 0)
            return Leaf();
        switch (Pick(9)) {
        case 0:
            return Next(depth - 1) + "+" + Next(depth - 1);
        case 1:
            return Next(depth - 1) + "-(" + Next(depth - 1) + ")";
        case 2:
            return "(" + Next(depth - 1) + ")*(" + Next(depth - 1) + ")";
        case 3:
            return "(" + Next(depth - 1) + ")/(" + Leaf() + "+2)";
        case 4:
            return "(" + Next(depth - 1) + ")^" + std::to_string(2 + Pick(2));
        case 5:
            return "(-" + Next(depth - 1) + ")";
        case 6:
            return "x*" + Leaf() + "*x";
        default:
            return Function() + "(" + Next(depth - 1) + ")";
        }
    }

  private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(Engine_); }

    std::string Leaf() {
        static constexpr const char* Leaves[] = {"x", "x", "x", "2", "3", "0.5", "1.5", "0", "1"};
        return Leaves[Pick(9)];
    }

    std::string Function() {
        static constexpr const char* Names[] = {"sin",    "cos",  "exp",  "ln",     "sqrt",
                                                "arctan", "sinh", "cosh", "tanh",   "sqr",
                                                "log",    "ld",   "tan",  "arccot", "cot"};
        return Names[Pick(15)];
    }

    std::mt19937 Engine_;
};

} // namespace kalmor::testing
