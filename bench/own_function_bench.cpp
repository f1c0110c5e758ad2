// Own functions benchmark: formulas that call own functions against the same formulas written
// out, parsed and evaluated (node by node and repeated); the calls are expanded while the
// formula is read, so both evaluate the same tree.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/functions/printer.h"
#include "engine/functions/tree_function.h"
#include "engine/parser/definition_store.h"
#include "engine/parser/math_parser.h"
#include "engine/tree/operator_node.h"
#include "engine/values/single_variable.h"
#include "engine/values/var_depot.h"

namespace kalmor {
namespace {

// Measures whether calling own functions costs anything against writing their bodies out by hand.
// Each formula text gets a Parsed, which ties together a definition store, a tree function and its
// parser; the timed functions then repeat the parse, evaluate the root node directly, or evaluate
// through the tree function. RegisterAll compares the trees of each pair as text, then registers
// these three benchmarks for both spellings.
constexpr const char* Definitions[] = {"f(x) = x^2 - 1", "k(x; a) = a*x^2 + sin(x)",
                                       "g(t) = f(t)*k(t; 2)"};

struct Pair {
    const char* Name;
    const char* Called;
    const char* WrittenOut;
};
// Each written-out text is the call with its arguments put in: in nested, g(x) becomes f(x)*k(x;
// 2), hence (x^2-1)*(2*x^2+sin(x)), and f(x+1) becomes (x+1)^2-1.
constexpr Pair Pairs[] = {
    {"single", "f(x)", "(x^2-1)"},
    {"two", "f(x)*x + k(x; 3)", "(x^2-1)*x + (3*x^2+sin(x))"},
    {"nested", "g(x)/f(x+1)", "((x^2-1)*(2*x^2+sin(x)))/((x+1)^2-1)"},
};

// A tree function over the definitions with the variable x, the text parsed.
struct Parsed {
    // The parser keeps pointers to Function and Store inside this object, so a Parsed must not be
    // copied or moved.
    explicit Parsed(const std::string& text) : Parser(new TKaMathParser(&Function)) {
        Function.SetCreator(Parser);
        Function.DeclareVariable("x");
        for (const char* definition : Definitions)
            Store.Define(definition, Function.VarDepot());
        Parser->Definitions = &Store;
        X = Function.VarDepot().VariableAt(Function.VariableIndex("x"));
        Parser->SetText(text);
        Parser->Execute();
    }
    // Declared before Function and so destroyed after it: the parser that Function owns points
    // here.
    TKaDefinitionStore Store;
    TKaMathTreeFunction Function;
    TKaMathParser* Parser; // owned by Function
    TKaSingleVariable* X;
};

// Spreads arguments over [0.05, 1.95]. 389 is odd, so 1024 successive indexes hit every remainder
// once, in scattered order: i = 0 gives 0.05, i = 1 about 0.772.
long double Argument(std::size_t i) {
    return 0.05L + 1.9L * static_cast<long double>((i * 389) % 1024) / 1023.0L;
}

void Parse(benchmark::State& state, const std::string& text) {
    Parsed formula(text);
    for (auto _ : state) {
        formula.Parser->SetText(text);
        formula.Parser->Execute();
        benchmark::DoNotOptimize(formula.Function.Tree());
    }
}

void EvaluateNodes(benchmark::State& state, const std::string& text) {
    Parsed formula(text);
    TKaOperatorNode* root = formula.Function.Tree();
    if (root == nullptr) {
        state.SkipWithError("formula not parsed");
        return;
    }
    std::byte* x = formula.X->Value();
    alignas(16) std::byte dest[16] = {};
    std::size_t i = 0;
    for (auto _ : state) {
        const long double value = Argument(i++);
        // Writes the 10 value bytes of an x87 long double straight into the variable, bypassing
        // SetAsExtended, which EvaluateRepeated uses.
        std::memcpy(x, &value, 10);
        root->Evaluate(dest);
        benchmark::DoNotOptimize(dest);
    }
}

void EvaluateRepeated(benchmark::State& state, const std::string& text) {
    Parsed formula(text);
    if (formula.Function.Tree() == nullptr) {
        state.SkipWithError("formula not parsed");
        return;
    }
    std::size_t i = 0;
    for (auto _ : state) {
        formula.X->SetAsExtended(Argument(i++));
        formula.Function.Evaluate();
        benchmark::DoNotOptimize(formula.Function.Value);
    }
}

} // namespace

void RegisterAll() {
    for (const Pair& pair : Pairs) {
        // The pairs are fair only when both give the same tree.
        if (FunctionText(Parsed(pair.Called).Function) !=
            FunctionText(Parsed(pair.WrittenOut).Function))
            std::printf("%s: the call and the written-out formula differ\n", pair.Name);
        for (const auto& [kind, text] :
             std::array{std::pair{"called", pair.Called}, std::pair{"written", pair.WrittenOut}}) {
            const std::string name = std::string(kind) + "/" + pair.Name;
            // Captured by value in the lambdas, which run after this loop and its locals are gone.
            const std::string formula = text;
            benchmark::RegisterBenchmark(("parse/" + name).c_str(),
                                         [formula](benchmark::State& s) { Parse(s, formula); });
            benchmark::RegisterBenchmark(("nodes/" + name).c_str(), [formula](benchmark::State& s) {
                EvaluateNodes(s, formula);
            });
            benchmark::RegisterBenchmark(
                ("repeated/" + name).c_str(),
                [formula](benchmark::State& s) { EvaluateRepeated(s, formula); });
        }
    }
}

} // namespace kalmor
