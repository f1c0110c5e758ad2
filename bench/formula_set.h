// The benchmarks' formula set and hand-written long double code for each formula.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kalmor {

struct BenchFormula {
    std::string Name;
    std::string Text;
};

// The NAME<TAB>FORMULA lines of tests/data/formulas.txt, in file order.
std::vector<BenchFormula> ReadBenchFormulas();

// Native code doing the same operations as the tree of a formula of the set.
using NativeCode = long double (*)(long double);
// The native code of the formula with that name; null for a formula without one.
NativeCode NativeFormula(std::string_view name);

} // namespace kalmor
