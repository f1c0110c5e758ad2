// Parsing benchmark: formula text to ready tree, and evaluation of the parsed tree, per
// formula of the formula set, side by side with muparser (double) and native long double code;
// cloning the parsed tree shows what making and destroying its nodes alone costs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/functions/tree_function.h"
#include "engine/parser/math_parser.h"
#include "engine/tree/node_count.h"
#include "engine/values/single_variable.h"
#include "engine/values/var_depot.h"

#ifdef KALMOR_HAVE_MUPARSER
#include <muParser.h>
#endif

namespace kalmor {
namespace {

struct Formula {
    std::string Name;
    std::string Text;
};

std::vector<Formula> ReadFormulas() {
    std::vector<Formula> formulas;
    std::ifstream in(KALMOR_BENCH_FORMULAS);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos)
            continue;
        formulas.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return formulas;
}

// x runs through [0.05, 1.95], a new value before every evaluation.
struct XSweep {
    long double Next() {
        X += 0.0095L;
        if (X > 1.95L)
            X = 0.05L;
        return X;
    }
    long double X = 0.05L;
};

// A tree function with the parser as creator and the variable x.
struct ParsedFunction {
    explicit ParsedFunction(const std::string& text) {
        Parser = new TKaMathParser(&Function);
        Function.SetCreator(Parser);
        Function.DeclareVariable("x");
        X = Function.VarDepot().VariableAt(Function.VariableIndex("x"));
        Parser->SetText(text);
        Parser->Execute();
    }
    TKaMathTreeFunction Function;
    TKaMathParser* Parser;
    TKaSingleVariable* X;
};

void KalmorParse(benchmark::State& state, const std::string& text) {
    ParsedFunction parsed(text);
    if (!parsed.Parser->ErrorText.empty()) {
        state.SkipWithError("the formula does not parse");
        return;
    }
    const int before = NodeCount();
    parsed.Function.SetTree(nullptr);
    const int nodes = before - NodeCount();
    for (auto _ : state) {
        parsed.Parser->SetText(text); // drops the tree of the previous round
        parsed.Parser->Execute();
        benchmark::DoNotOptimize(parsed.Function.Tree());
    }
    state.counters["nodes"] = nodes;
}

// Making and destroying the same nodes without reading text: the share of the node layer.
void KalmorClone(benchmark::State& state, const std::string& text) {
    ParsedFunction parsed(text);
    for (auto _ : state) {
        NodePtr copy = parsed.Function.Tree()->Clone(nullptr);
        benchmark::DoNotOptimize(copy.get());
    }
}

void KalmorEvaluate(benchmark::State& state, const std::string& text) {
    ParsedFunction parsed(text);
    XSweep sweep;
    for (auto _ : state) {
        parsed.X->SetAsExtended(sweep.Next());
        parsed.Function.Evaluate();
        benchmark::DoNotOptimize(parsed.Function.Value);
    }
    if (!parsed.Function.ErrorText.empty())
        state.SkipWithError(parsed.Function.ErrorText.c_str());
}

using Native = long double (*)(long double);

long double Linear(long double x) { return 2 * x + 1; }
long double Quadratic(long double x) { return x * x + 3 * x - 7; }
long double SinExp(long double x) { return std::sin(x) * std::exp(0 - x); }
long double SqrtFrac(long double x) { return std::sqrt(x * x + 1) / (x + 2); }
long double Product5(long double x) { return (x + 1) * (x + 2) * (x + 3) * (x + 4) * (x + 5); }
long double MixFun(long double x) { return std::atan(x) + std::log(x + 10) - std::cosh(x / 10); }
long double Horner40(long double x) {
    static constexpr long double c[] = {
        1.125L,  -0.625L, 1.875L, 0.125L,  -1.625L, 0.875L,  -0.875L, 1.625L, -0.125L, -1.875L,
        0.625L,  -1.125L, 1.375L, -0.375L, -2.125L, 0.375L,  -1.375L, 1.125L, -0.625L, 1.875L,
        0.125L,  -1.625L, 0.875L, -0.875L, 1.625L,  -0.125L, -1.875L, 0.625L, -1.125L, 1.375L,
        -0.375L, -2.125L, 0.375L, -1.375L, 1.125L,  -0.625L, 1.875L,  0.125L, -1.625L, 0.875L};
    long double y = c[0];
    for (std::size_t i = 1; i < sizeof c / sizeof c[0]; ++i)
        y = y * x + c[i];
    return y;
}
long double Sum30(long double x) {
    static constexpr long double a[] = {0.5L, 0.75L, 1, 1.25L, 1.5L, 1.75L, 2};
    static constexpr long double b[] = {1, 1.125L, 1.25L, 1.375L, 1.5L};
    long double y = 0;
    for (int i = 0; i < 30; ++i)
        y += a[i % 7] * x + b[i % 5];
    return y;
}

const std::map<std::string, Native>& Natives() {
    static const std::map<std::string, Native> natives = {
        {"linear", Linear},     {"quadratic", Quadratic}, {"sinexp", SinExp},
        {"sqrtfrac", SqrtFrac}, {"product5", Product5},   {"mixfun", MixFun},
        {"horner40", Horner40}, {"sum30", Sum30}};
    return natives;
}

void NativeEvaluate(benchmark::State& state, Native native) {
    XSweep sweep;
    for (auto _ : state) {
        long double y = native(sweep.Next());
        benchmark::DoNotOptimize(y);
    }
}

#ifdef KALMOR_HAVE_MUPARSER
// The formula in muparser's function names.
std::string MuparserText(std::string text) {
    for (std::size_t at = text.find("arctan"); at != std::string::npos; at = text.find("arctan"))
        text.replace(at, 6, "atan");
    return text;
}

void MuparserParse(benchmark::State& state, const std::string& text) {
    double x = 0.5;
    mu::Parser parser;
    parser.DefineVar("x", &x);
    const std::string expression = MuparserText(text);
    for (auto _ : state) {
        parser.SetExpr(expression);
        benchmark::DoNotOptimize(parser.Eval()); // muparser parses on the first evaluation
    }
}

void MuparserEvaluate(benchmark::State& state, const std::string& text) {
    double x = 0.5;
    mu::Parser parser;
    parser.DefineVar("x", &x);
    parser.SetExpr(MuparserText(text));
    parser.Eval();
    XSweep sweep;
    for (auto _ : state) {
        x = static_cast<double>(sweep.Next());
        benchmark::DoNotOptimize(parser.Eval());
    }
}
#endif

void RegisterAll() {
    for (const Formula& formula : ReadFormulas()) {
        const std::string text = formula.Text;
        benchmark::RegisterBenchmark(("parse/kalmor/" + formula.Name).c_str(),
                                     [text](benchmark::State& s) { KalmorParse(s, text); });
        benchmark::RegisterBenchmark(("clone/kalmor/" + formula.Name).c_str(),
                                     [text](benchmark::State& s) { KalmorClone(s, text); });
#ifdef KALMOR_HAVE_MUPARSER
        benchmark::RegisterBenchmark(("parse/muparser/" + formula.Name).c_str(),
                                     [text](benchmark::State& s) { MuparserParse(s, text); });
#endif
        benchmark::RegisterBenchmark(("eval/kalmor/" + formula.Name).c_str(),
                                     [text](benchmark::State& s) { KalmorEvaluate(s, text); });
#ifdef KALMOR_HAVE_MUPARSER
        benchmark::RegisterBenchmark(("eval/muparser/" + formula.Name).c_str(),
                                     [text](benchmark::State& s) { MuparserEvaluate(s, text); });
#endif
        const auto native = Natives().find(formula.Name);
        if (native != Natives().end()) {
            const Native code = native->second;
            benchmark::RegisterBenchmark(("eval/native/" + formula.Name).c_str(),
                                         [code](benchmark::State& s) { NativeEvaluate(s, code); });
        }
    }
}

} // namespace
} // namespace kalmor

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
#ifndef KALMOR_HAVE_MUPARSER
    std::printf("muparser not found: its columns are left out\n");
#endif
    kalmor::RegisterAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
