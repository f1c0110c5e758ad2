// Evaluation benchmark: the parsed trees of the formula set, node by node and repeated through
// the tree function, against hand-written long double code for the same formulas, the cost of
// function nodes and whole powers, and a count of the allocations made while evaluating. Run it
// pinned to one core (taskset -c N): a run that migrates between cores can take twice as long.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "bench/formula_set.h"
#include "engine/platform/elementary_kernels.h"
#include "engine/symbolic/tree_structure.h"
#include "engine/tree/operator_node.h"
#include "engine/values/single_variable.h"
#include "tests/support/counting_allocator.h"

namespace kalmor {
namespace {

using Native = NativeCode;

// x values from [0.05, 1.95], one per evaluation.
const std::array<long double, 1024>& Arguments() {
    static const std::array<long double, 1024> xs = [] {
        std::array<long double, 1024> a{};
        for (std::size_t i = 0; i < a.size(); ++i)
            a[i] = 0.05L + 1.9L * static_cast<long double>((i * 389) % 1024) / 1023.0L;
        return a;
    }();
    return xs;
}

void EvaluateTree(benchmark::State& state, const std::string& text) {
    ParsedFormula formula(text);
    TKaOperatorNode* root = formula.Function.Tree();
    if (root == nullptr) {
        state.SkipWithError("formula not parsed");
        return;
    }
    std::byte* x = formula.X->Value();
    const auto& xs = Arguments();
    alignas(16) std::byte dest[16] = {};
    std::size_t i = 0;
    const std::size_t allocations = AllocationCount();
    for (auto _ : state) {
        std::memcpy(x, &xs[i++ & 1023], 10);
        root->Evaluate(dest);
        benchmark::DoNotOptimize(dest);
    }
    state.counters["allocs"] = static_cast<double>(AllocationCount() - allocations);
    state.counters["nodes"] = TreeSize(*root);
    if (!root->ErrorText.empty())
        state.SkipWithError(root->ErrorText.c_str());
}

// Repeated evaluations of the tree function: from the second on through the flattened form.
void EvaluateRepeated(benchmark::State& state, const std::string& text) {
    ParsedFormula formula(text);
    if (formula.Function.Tree() == nullptr) {
        state.SkipWithError("formula not parsed");
        return;
    }
    const auto& xs = Arguments();
    std::size_t i = 0;
    formula.Function.Evaluate();
    const std::size_t allocations = AllocationCount();
    for (auto _ : state) {
        formula.X->SetAsExtended(xs[i++ & 1023]);
        formula.Function.Evaluate();
        benchmark::DoNotOptimize(formula.Function.Value);
    }
    state.counters["allocs"] = static_cast<double>(AllocationCount() - allocations);
    if (!formula.Function.ErrorText.empty())
        state.SkipWithError(formula.Function.ErrorText.c_str());
}

// The repeated evaluation with the elementary kernels sent to the run-time library: today's
// figure beside ours in the same run.
void EvaluateRepeatedLibrary(benchmark::State& state, const std::string& text) {
    SetLibraryElementary(true);
    EvaluateRepeated(state, text);
    SetLibraryElementary(false);
}

void EvaluateNative(benchmark::State& state, Native f) {
    const auto& xs = Arguments();
    std::size_t i = 0;
    for (auto _ : state) {
        long double x = xs[i++ & 1023];
        benchmark::DoNotOptimize(x);
        long double r = f(x);
        benchmark::DoNotOptimize(r);
    }
}

// Single function nodes and whole powers beside the library call or the multiplications.
const std::vector<std::pair<std::string, Native>>& NodeProbes() {
    static const std::vector<std::pair<std::string, Native>> probes = {
        {"sin(x)", [](long double x) { return std::sin(x); }},
        {"exp(x)", [](long double x) { return std::exp(x); }},
        {"ln(x)", [](long double x) { return std::log(x); }},
        {"sqrt(x)", [](long double x) { return std::sqrt(x); }},
        {"arctan(x)", [](long double x) { return std::atan(x); }},
        {"sinh(x)", [](long double x) { return std::sinh(x); }},
        {"x!", [](long double x) { return std::tgamma(x + 1); }},
        {"x*x", [](long double x) { return x * x; }},
        {"x^2", [](long double x) { return x * x; }},
        {"x*x*x", [](long double x) { return x * x * x; }},
        {"x^3", [](long double x) { return x * x * x; }},
        {"x^10",
         [](long double x) {
             long double x2 = x * x, x4 = x2 * x2, x5 = x4 * x;
             return x5 * x5;
         }},
        {"x^2.5", [](long double x) { return std::pow(x, 2.5L); }},
    };
    return probes;
}

// The table of the formula set: the tree's time node by node, per node, the repeated
// evaluation's, the native time and the ratios to it; geometric means.
class TableReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> aggregates;
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate)
                aggregates.push_back(run);
        ConsoleReporter::ReportRuns(aggregates.empty() ? runs : aggregates);
        // With repetitions the fastest one stands for the benchmark: the least disturbed.
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type == Run::RT_Aggregate)
                continue;
            const std::string name = run.run_name.str();
            const double ns = run.GetAdjustedRealTime(); // benchmarks are set to nanoseconds
            const auto known = Times_.find(name);
            if (known == Times_.end() || ns < known->second)
                Times_[name] = ns;
            const auto nodes = run.counters.find("nodes");
            if (nodes != run.counters.end())
                Nodes_[name] = nodes->second.value;
        }
    }

    void PrintTable(const std::vector<std::string>& names, bool withMean) const {
        std::printf("\n%-12s %6s %11s %9s %11s %11s %8s %8s\n", "formula", "nodes", "tree ns",
                    "ns/node", "repeat ns", "native ns", "tree/n", "repeat/n");
        double treeLogSum = 0;
        double repeatLogSum = 0;
        int count = 0;
        for (const std::string& name : names) {
            const auto tree = Times_.find("tree/" + name);
            const auto repeated = Times_.find("repeated/" + name);
            const auto native = Times_.find("native/" + name);
            if (tree == Times_.end() || repeated == Times_.end() || native == Times_.end())
                continue;
            const double nodes = Nodes_.at("tree/" + name);
            const double treeRatio = tree->second / native->second;
            const double repeatRatio = repeated->second / native->second;
            treeLogSum += std::log(treeRatio);
            repeatLogSum += std::log(repeatRatio);
            ++count;
            std::printf("%-12s %6.0f %11.2f %9.2f %11.2f %11.2f %8.2f %8.2f\n", name.c_str(), nodes,
                        tree->second, tree->second / nodes, repeated->second, native->second,
                        treeRatio, repeatRatio);
        }
        if (withMean && count > 0)
            std::printf("geometric means: tree/native %.2f, repeated/native %.2f\n",
                        std::exp(treeLogSum / count), std::exp(repeatLogSum / count));
    }

  private:
    std::map<std::string, double> Times_;
    std::map<std::string, double> Nodes_;
};

} // namespace
} // namespace kalmor

int main(int argc, char** argv) {
    using namespace kalmor;
    const std::vector<BenchFormula> formulas = ReadBenchFormulas();
    std::vector<std::string> names;
    std::vector<std::string> probes;
    for (const BenchFormula& f : formulas) {
        const NativeCode native = NativeFormula(f.Name);
        if (!native)
            continue; // a formula without hand-written code is left out of the comparison
        names.push_back(f.Name);
        benchmark::RegisterBenchmark(("tree/" + f.Name).c_str(), EvaluateTree, f.Text)
            ->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark(("repeated/" + f.Name).c_str(), EvaluateRepeated, f.Text)
            ->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark(("native/" + f.Name).c_str(), EvaluateNative, native)
            ->Unit(benchmark::kNanosecond);
    }
    for (const auto& [text, native] : NodeProbes()) {
        probes.push_back(text);
        benchmark::RegisterBenchmark(("tree/" + text).c_str(), EvaluateTree, text)
            ->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark(("repeated/" + text).c_str(), EvaluateRepeated, text)
            ->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark(("native/" + text).c_str(), EvaluateNative, native)
            ->Unit(benchmark::kNanosecond);
    }
    // The elementary kernels against the run-time library's routines, called directly, and
    // the repeated evaluation of each formula on the library.
    const std::pair<const char*, Native> kernels[] = {
        {"kernel/sin", [](long double x) { return ElementarySin(x); }},
        {"library/sin", [](long double x) { return std::sin(x); }},
        {"kernel/cos", [](long double x) { return ElementaryCos(x); }},
        {"library/cos", [](long double x) { return std::cos(x); }},
        {"kernel/exp", [](long double x) { return ElementaryExp(x); }},
        {"library/exp", [](long double x) { return std::exp(x); }},
        {"kernel/ln", [](long double x) { return ElementaryLn(x); }},
        {"library/ln", [](long double x) { return std::log(x); }},
    };
    for (const auto& [name, f] : kernels)
        benchmark::RegisterBenchmark(name, EvaluateNative, f)->Unit(benchmark::kNanosecond);
    for (const BenchFormula& f : formulas)
        benchmark::RegisterBenchmark(("repeatedlib/" + f.Name).c_str(), EvaluateRepeatedLibrary,
                                     f.Text)
            ->Unit(benchmark::kNanosecond);
    benchmark::Initialize(&argc, argv);
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTable(names, true);
    reporter.PrintTable(probes, false);
    benchmark::Shutdown();
    return 0;
}
