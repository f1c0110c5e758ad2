// The benchmarks' formula set, hand-written long double code for each formula, and a formula
// text parsed into a tree function.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/functions/tree_function.h"

namespace kalmor {

class TKaMathParser;
class TKaSingleVariable;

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

// A tree function with the parser as its creator and the variable x, the text parsed.
struct ParsedFormula {
    explicit ParsedFormula(const std::string& text);
    TKaMathTreeFunction Function;
    TKaMathParser* Parser; // owned by Function
    TKaSingleVariable* X;
};

} // namespace kalmor
