// Benchmarks of the whole curve analysis over [-10, 10]: each formula of the set, and a
// degree-5 polynomial with five roots; and of what the window runs (analysis, exact facts,
// value table and report) for 36 school functions and a sum of 500 squares.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/formula_set.h"
#include "engine/functions/tree_function.h"
#include "ui/core/curves/curve_analysis.h"
#include "ui/core/curves/curve_report.h"
#include "ui/core/curves/curve_session.h"
#include "ui/core/session/calculator.h"

namespace kalmor {
namespace {

// (x+4)*(x+2)*x*(x-1)*(x-3), multiplied out.
constexpr const char* Quintic = "x^5+2*x^4-13*x^3-14*x^2+24*x";

void Analysis(benchmark::State& state, const std::string& text) {
    ParsedFormula parsed(text);
    CurveAnalysis result;
    for (auto _ : state) {
        result = AnalyseCurve(parsed.Function, "x", {-10.0L, 10.0L}, {});
        benchmark::DoNotOptimize(result.Roots.data());
    }
    state.counters["roots"] = static_cast<double>(result.Roots.size());
    state.counters["extrema"] = static_cast<double>(result.Extrema.size());
}

// The session as the window runs it: the analysis with its exact facts, the value table at
// step 1 and the report's lines.
void Session(benchmark::State& state, const std::string& text) {
    Calculator calculator;
    calculator.SetInputText(text);
    CurveSession session;
    std::size_t lines = 0;
    for (auto _ : state) {
        if (!session.Run(calculator, "x", {-10.0L, 10.0L}, {}))
            state.SkipWithError(session.Error.c_str());
        lines = session.Report(1.0L).size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
}

// x^2+x^2+…: 500 terms, 1999 characters.
std::string Squares(int terms) {
    std::string text = "x^2";
    for (int i = 1; i < terms; ++i)
        text += "+x^2";
    return text;
}

// School functions: polynomials, rational functions, exp and ln, kinks, cusps, jumps, poles.
const std::vector<std::string> SchoolFunctions = {
    "x^3-3*x",
    "x^4-4*x^2+2",
    "(x^2-4)/(x^2-1)",
    "x*exp(0-x)",
    "1/(1+exp(0-x))",
    "exp(0-x^2)",
    "ln(x)/x",
    "x*ln(x)",
    "(x-1)^2*(x+2)",
    "x^2-2",
    "sin(x)+cos(x)",
    "(x^2-2)^2",
    "ln(x^2+1)",
    "x/(x^2+1)",
    "abs(x^2-4)",
    "abs(x-2)*(x+1)",
    "x^2-4*abs(x)+3",
    "sqrt(abs(x))",
    "(x^2)^(1/3)",
    "x-floor(x)",
    "sgn(x-1)*(x+2)",
    "exp(x)/(1+exp(x))",
    "1/(1+exp(x))",
    "ln(x)/sqrt(x)",
    "(1+1/x)^x",
    "tan(x)-x",
    "sin(1/x)",
    "1-(x^2)^(1/3)",
    "exp(1/x)",
    "(x^2+1)/(x-3)",
    "sqrt(4-x^2)",
    "x^3/3-x",
    "(2*x^2+1)/(x^2-9)",
    "sin(x)*exp(0-x)",
    "x^5+2*x^4-13*x^3-14*x^2+24*x",
    "cosh(x)",
};

const int Registered = [] {
    for (const BenchFormula& formula : ReadBenchFormulas())
        benchmark::RegisterBenchmark(("Analysis/" + formula.Name).c_str(), Analysis, formula.Text)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Analysis/quintic5roots", Analysis, std::string(Quintic))
        ->Unit(benchmark::kMillisecond);
    for (const std::string& text : SchoolFunctions)
        benchmark::RegisterBenchmark(("Session/" + text).c_str(), Session, text)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Session/squares500", Session, Squares(500))
        ->Unit(benchmark::kMillisecond);
    return 0;
}();

} // namespace
} // namespace kalmor

BENCHMARK_MAIN();
