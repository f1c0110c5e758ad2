// Benchmarks of the whole curve analysis over [-10, 10]: each formula of the set, and a
// degree-5 polynomial with five roots.
#include <string>

#include <benchmark/benchmark.h>

#include "bench/formula_set.h"
#include "engine/functions/tree_function.h"
#include "ui/core/curves/curve_analysis.h"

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

const int Registered = [] {
    for (const BenchFormula& formula : ReadBenchFormulas())
        benchmark::RegisterBenchmark(("Analysis/" + formula.Name).c_str(), Analysis, formula.Text)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Analysis/quintic5roots", Analysis, std::string(Quintic))
        ->Unit(benchmark::kMillisecond);
    return 0;
}();

} // namespace
} // namespace kalmor

BENCHMARK_MAIN();
