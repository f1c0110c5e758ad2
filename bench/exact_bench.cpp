// Benchmarks of the exact mathematics: the exact facts of a formula (limits at ±∞ and, for a
// rational function, simplest derivatives, exact roots, intervals and range), and each of its
// parts alone, over the formula set and school functions.
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/formula_set.h"
#include "engine/exact/exact_facts.h"
#include "engine/exact/exact_roots.h"
#include "engine/exact/infinity_limit.h"
#include "engine/exact/simplest_form.h"

namespace kalmor {
namespace {

// The number formatter handed to ExactFactsOf, with 15 significant digits; even with a sign and a
// four-digit exponent the text fits the buffer.
std::string Decimal(Extended x) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15Lg", x);
    return buffer;
}

// (x-1)^2+(x-2)^2+…: a long formula of many terms.
std::string SumOfSquares(int terms) {
    std::string text;
    // The constants repeat after ten terms, as i % 10 keeps them to one digit: term 10 is (x-0)^2
    // and term 11 is (x-1)^2 again. The plus sign goes before each term but the first, so 500
    // terms make 3999 characters.
    for (int i = 1; i <= terms; ++i)
        text += (i > 1 ? "+(x-" : "(x-") + std::to_string(i % 10) + ")^2";
    return text;
}

// School functions beside the formula set: rational ones and the limits of the analysis.
const std::vector<BenchFormula>& SchoolFormulas() {
    // Built at the first call and kept, so the long sum is put together once.
    static const std::vector<BenchFormula> formulas = {
        {"cubic", "x^3-3*x"},
        {"rational", "(x^2-4)/(x^2-1)"},
        {"biquadratic", "x^4-4*x^2+2"},
        {"logistic", "1/(1+exp(0-x))"},
        {"lnOverX", "ln(x)/x"},
        {"euler", "(1+1/x)^x"},
        {"tanMinusX", "tan(x)-x"},
        {"gaussHospital", "x/exp(x^2)"},
        {"squares500", SumOfSquares(500)},
        {"absQuadratic", "abs(x^2-4)"},
        {"cusp", "(x^2)^(1/3)"},
        {"sawtooth", "x-floor(x)"},
        {"sinOfReciprocal", "sin(1/x)"},
        {"sinPlusCos", "sin(x)+cos(x)"},
        {"lnQuadratic", "ln(x^2+1)"},
        {"doubleSurds", "(x^2-2)^2"},
        {"bell", "exp(0-x^2)"},
        {"xLnX", "x*ln(x)"},
    };
    return formulas;
}

// Parsing stays outside the timed loop. The tree belongs to parsed, which must outlive root, and
// the text must parse, since Tree() is dereferenced without a check.
void Facts(benchmark::State& state, const std::string& text) {
    ParsedFormula parsed(text);
    TKaOperatorNode& root = *parsed.Function.Tree();
    for (auto _ : state) {
        ExactFacts facts = ExactFactsOf(root, "x", parsed.Function.VarDepot(), Decimal);
        benchmark::DoNotOptimize(facts.Rational);
    }
}

void Limits(benchmark::State& state, const std::string& text) {
    ParsedFormula parsed(text);
    TKaOperatorNode& root = *parsed.Function.Tree();
    for (auto _ : state) {
        InfinityLimit l = LimitAtInfinity(root, "x", 1, parsed.Function.VarDepot());
        benchmark::DoNotOptimize(l.Kind);
    }
}

// Registered only for formulas from which ExtractRational gets a result. The derivative is
// released at the end of each pass, so its release is timed as well.
void Derivative(benchmark::State& state, const std::string& text) {
    ParsedFormula parsed(text);
    TKaOperatorNode& root = *parsed.Function.Tree();
    for (auto _ : state) {
        NodePtr d = SimplestDerivative(root, "x", 1, parsed.Function.VarDepot());
        benchmark::DoNotOptimize(d.get());
    }
}

// The rational function is extracted once before the loop, so the time is that of SolveExactly on
// the numerator alone, whose zeros are the candidates for roots of the quotient.
void Roots(benchmark::State& state, const std::string& text) {
    ParsedFormula parsed(text);
    const std::optional<RationalFunction> r = ExtractRational(*parsed.Function.Tree(), "x");
    // RegisterAll already leaves such formulas out; this check keeps r from being dereferenced
    // when empty. SkipWithError does not leave the function, hence the return.
    if (!r) {
        state.SkipWithError("not a rational function");
        return;
    }
    for (auto _ : state) {
        ExactRoots roots = SolveExactly(r->Num);
        benchmark::DoNotOptimize(roots.Roots.data());
    }
}

} // namespace

// Called by the main of bench_main.cpp before the benchmarks run. RegisterBenchmark keeps copies
// of the name and the text, so the local list may go when this returns.
void RegisterAll() {
    std::vector<BenchFormula> formulas = ReadBenchFormulas();
    for (const BenchFormula& f : SchoolFormulas())
        formulas.push_back(f);
    for (const BenchFormula& f : formulas) {
        benchmark::RegisterBenchmark(("ExactFacts/" + f.Name).c_str(), Facts, f.Text)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("InfinityLimit/" + f.Name).c_str(), Limits, f.Text)
            ->Unit(benchmark::kMicrosecond);
        // A trial parse decides whether the last two benchmarks apply. The temporary tree is gone
        // after the condition, so only the yes or no is used, and each benchmark parses the text
        // again.
        if (ExtractRational(*ParsedFormula(f.Text).Function.Tree(), "x")) {
            benchmark::RegisterBenchmark(("SimplestDerivative/" + f.Name).c_str(), Derivative,
                                         f.Text)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("ExactRoots/" + f.Name).c_str(), Roots, f.Text)
                ->Unit(benchmark::kMicrosecond);
        }
    }
}

} // namespace kalmor
