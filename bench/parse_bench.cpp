// Parsing benchmark: formula text to ready tree, and evaluation of the parsed tree, per
// formula of the formula set, side by side with muparser (double) and native long double code;
// cloning the parsed tree shows what making and destroying its nodes alone costs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/formula_set.h"
#include "engine/parser/math_parser.h"
#include "engine/tree/node_count.h"
#include "engine/values/single_variable.h"

#ifdef KALMOR_HAVE_MUPARSER
#include <muParser.h>
#endif

namespace kalmor {
namespace {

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

void KalmorParse(benchmark::State& state, const std::string& text) {
    ParsedFormula parsed(text);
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
    ParsedFormula parsed(text);
    for (auto _ : state) {
        NodePtr copy = parsed.Function.Tree()->Clone(nullptr);
        benchmark::DoNotOptimize(copy.get());
    }
}

void KalmorEvaluate(benchmark::State& state, const std::string& text) {
    ParsedFormula parsed(text);
    XSweep sweep;
    for (auto _ : state) {
        parsed.X->SetAsExtended(sweep.Next());
        parsed.Function.Evaluate();
        benchmark::DoNotOptimize(parsed.Function.Value);
    }
    if (!parsed.Function.ErrorText.empty())
        state.SkipWithError(parsed.Function.ErrorText.c_str());
}

using Native = NativeCode;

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

} // namespace

void RegisterAll() {
#ifndef KALMOR_HAVE_MUPARSER
    std::printf("muparser not found: its columns are left out\n");
#endif
    for (const BenchFormula& formula : ReadBenchFormulas()) {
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
        if (const Native code = NativeFormula(formula.Name)) {
            benchmark::RegisterBenchmark(("eval/native/" + formula.Name).c_str(),
                                         [code](benchmark::State& s) { NativeEvaluate(s, code); });
        }
    }
}

} // namespace kalmor
