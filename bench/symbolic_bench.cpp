// Benchmarks of the symbolic transformations: simplification, derivatives of orders 1, 2 and 5
// and the antiderivative, each with the simplification of its result, and the result sizes.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/formula_set.h"
#include "engine/functions/printer.h"
#include "engine/functions/tree_function.h"
#include "engine/symbolic/differencer.h"
#include "engine/symbolic/integrator.h"
#include "engine/symbolic/simplifier.h"
#include "engine/tree/node_codes.h"

namespace kalmor {
namespace {

using Formula = BenchFormula;

std::vector<Formula> ReadFormulas() {
    std::vector<Formula> formulas = ReadBenchFormulas();
    for (const char* text : {"x^3", "x*sin(x)", "sin(2*x)*exp(x^2)", "(x^2+1)/(x-1)",
                             "arctan(x)/sqrt(1+x^2)", "x^2*sin(x)*exp(x)"})
        formulas.push_back({text, text});
    return formulas;
}

// Operators and functions of a tree (the nodes that are not leaves).
int OperatorCount(const TKaOperatorNode& node) {
    int count = IsLeafCode(node.Code) ? 0 : 1;
    for (const TKaOperatorNode* child : node.Children)
        count += OperatorCount(*child);
    return count;
}

// A parsed source and a result function whose creator transforms it.
class Transformation {
  public:
    Transformation(const std::string& text, int order) : Source_(text) {
        if (order > 0) {
            auto* differencer = new TKaMathDifferencer(&Result_);
            differencer->SetOrder(order);
            differencer->VarName = "x";
            Creator_ = differencer;
            Reset_ = [differencer, this] { differencer->SetSourceFunction(&Source_.Function); };
        } else {
            auto* integrator = new TKaMathIntegrator(&Result_);
            integrator->VarName = "x";
            Creator_ = integrator;
            Reset_ = [integrator, this] { integrator->SetSourceFunction(&Source_.Function); };
        }
        Result_.SetCreator(Creator_);
    }

    // Builds and simplifies the result; false when there is none.
    bool Run() {
        Reset_();
        Creator_->Execute();
        if (!Result_.Tree())
            return false;
        Simplify(Result_);
        return true;
    }

    TKaMathTreeFunction& Result() { return Result_; }

  private:
    ParsedFormula Source_;
    TKaMathTreeFunction Result_;
    TKaFunctionCreator* Creator_ = nullptr;
    std::function<void()> Reset_;
};

void SimplifyFormula(benchmark::State& state, const std::string& text) {
    const ParsedFormula source(text);
    TKaMathTreeFunction work;
    for (auto _ : state) {
        work.SetTree(source.Function.Tree()->Clone(&work.VarDepot()));
        Simplify(work);
        benchmark::DoNotOptimize(work.Tree());
    }
    state.counters["ops"] = OperatorCount(*work.Tree());
}

void Transform(benchmark::State& state, const std::string& text, int order) {
    Transformation transformation(text, order);
    bool done = false;
    for (auto _ : state)
        done = transformation.Run();
    if (!done) {
        state.SkipWithError("no result");
        return;
    }
    state.counters["ops"] = OperatorCount(*transformation.Result().Tree());
    state.counters["chars"] = static_cast<double>(FunctionText(transformation.Result()).size());
}

} // namespace

void RegisterAll() {
    for (const Formula& f : ReadFormulas()) {
        const std::string text = f.Text;
        benchmark::RegisterBenchmark(("simplify/" + f.Name).c_str(), [text](benchmark::State& s) {
            SimplifyFormula(s, text);
        })->Unit(benchmark::kMicrosecond);
        for (const int order : {1, 2, 5})
            benchmark::RegisterBenchmark(
                ("derive" + std::to_string(order) + "/" + f.Name).c_str(),
                [text, order](benchmark::State& s) { Transform(s, text, order); })
                ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("integrate/" + f.Name).c_str(), [text](benchmark::State& s) {
            Transform(s, text, 0);
        })->Unit(benchmark::kMicrosecond);
    }
}

} // namespace kalmor
