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

// The formulas added here use their text as their name. The rows of Cas find them by that name, so
// both spellings must agree to the character.
std::vector<Formula> ReadFormulas() {
    std::vector<Formula> formulas = ReadBenchFormulas();
    for (const char* text : {"x^3", "x*sin(x)", "sin(2*x)*exp(x^2)", "(x^2+1)/(x-1)",
                             "arctan(x)/sqrt(1+x^2)", "x^2*sin(x)*exp(x)", "sin(x)*exp(x^2)"})
        formulas.push_back({text, text});
    return formulas;
}

// Operators and functions of a tree (the nodes that are not leaves).
int OperatorCount(const TKaOperatorNode& node) {
    // A leaf adds 0 and every other node 1: x*sin(x) counts 2, the product and the sine.
    int count = IsLeafCode(node.Code) ? 0 : 1;
    for (const TKaOperatorNode* child : node.Children)
        count += OperatorCount(*child);
    return count;
}

// A parsed source and a result function whose creator transforms it.
class Transformation {
  public:
    // An order above 0 chooses the differencer, and 0 chooses the integrator. The creator is
    // handed to Result_, while Creator_ is a second pointer to it for Run.
    Transformation(const std::string& text, int order) : Source_(text) {
        if (order > 0) {
            auto* differencer = new TKaMathDifferencer(&Result_);
            differencer->SetOrder(order);
            differencer->VarName = "x";
            Creator_ = differencer;
            // The lambda holds this and reads Source_ through it, so a Transformation must stay
            // where it was built. A copy would still read the source of the first object.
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
        // The source is set again before every Execute, because a benchmark calls Run many times
        // on the same object and each pass has to do the whole work.
        Reset_();
        Creator_->Execute();
        if (!Result_.Tree())
            return false;
        Simplify(Result_);
        return true;
    }

    TKaMathTreeFunction& Result() { return Result_; }

  private:
    // Declared before Result_ and so destroyed after it: the creator attached to Result_ refers to
    // this function.
    ParsedFormula Source_;
    TKaMathTreeFunction Result_;
    TKaFunctionCreator* Creator_ = nullptr;
    std::function<void()> Reset_;
};

void SimplifyFormula(benchmark::State& state, const std::string& text) {
    const ParsedFormula source(text);
    TKaMathTreeFunction work;
    for (auto _ : state) {
        // Simplify changes the tree in place, so each pass works on a new copy; otherwise the
        // second pass would get a tree that is already simplified. The copy is made for the
        // variable store of work, and its cost is part of the measured time.
        work.SetTree(source.Function.Tree()->Clone(&work.VarDepot()));
        Simplify(work);
        benchmark::DoNotOptimize(work.Tree());
    }
    state.counters["ops"] = OperatorCount(*work.Tree());
}

void Transform(benchmark::State& state, const std::string& text, int order) {
    // Built once outside the loop, so parsing and the choice of the creator are not measured.
    Transformation transformation(text, order);
    bool done = false;
    for (auto _ : state)
        done = transformation.Run();
    // Without a result there is no tree to count, so this return must come before the counters,
    // which dereference it.
    if (!done) {
        state.SkipWithError("no result");
        return;
    }
    state.counters["ops"] = OperatorCount(*transformation.Result().Tree());
    state.counters["chars"] = static_cast<double>(FunctionText(transformation.Result()).size());
}

// The group of high orders: the derivative's operators by order beside a computer-algebra
// system's (count of operations of its unsimplified derivative, measured once and written
// here; -1 where it was not measured).
struct CasSizes {
    const char* Name;
    // Position i belongs to HighOrders[i]: the 93 of sqrtfrac stands third and is its figure for
    // order 5. Both arrays and the loop in RegisterHighOrders have to change together.
    int Orders[6]; // orders 1, 2, 5, 10, 15, 20
};
constexpr int HighOrders[6] = {1, 2, 5, 10, 15, 20};
constexpr CasSizes Cas[] = {
    {"linear", {0, 0, 0, 0, 0, 0}},
    {"quadratic", {2, 0, 0, 0, 0, 0}},
    {"sinexp", {7, 5, 7, 5, 8, 5}},
    {"sqrtfrac", {15, 30, 93, 270, 533, 885}},
    {"product5", {39, 60, 0, 0, 0, 0}},
    {"mixfun", {10, 12, 26, 41, 61, 76}},
    {"sum30", {0, 0, 0, 0, 0, 0}},
    {"x^3", {2, 1, 0, 0, 0, 0}},
    {"x*sin(x)", {4, 5, 5, 5, 5, 5}},
    {"sin(2*x)*exp(x^2)", {14, 19, 51, 135, 256, 415}},
    {"(x^2+1)/(x-1)", {9, 13, 14, 14, 14, 14}},
    {"arctan(x)/sqrt(1+x^2)", {13, 18, 77, 372, 742, 1437}},
    {"x^2*sin(x)*exp(x)", {17, 16, 20, 17, 20, 17}},
    {"sin(x)*exp(x^2)", {11, 15, 44, 123, 239, 393}},
    {"horner40", {-1, -1, -1, -1, -1, -1}},
};

void DeriveHigh(benchmark::State& state, const std::string& text, int order, int cas) {
    // Transform sets ops, and the figure of the table is added beside it as it stands, -1
    // included.
    Transform(state, text, order);
    state.counters["cas"] = cas;
}

} // namespace

// Orders 1 to 20 of every formula with a computer-algebra figure.
void RegisterHighOrders() {
    // A formula whose name has no row in Cas gets no benchmark here, and a row without a formula
    // is passed over silently.
    for (const Formula& f : ReadFormulas()) {
        for (const CasSizes& c : Cas) {
            if (f.Name != c.Name)
                continue;
            for (int i = 0; i < 6; ++i) {
                // The benchmarks run after this function has returned and its list of formulas is
                // gone, so the lambda captures copies and no references to f or c.
                const std::string text = f.Text;
                const int order = HighOrders[i];
                const int cas = c.Orders[i];
                benchmark::RegisterBenchmark(
                    ("high" + std::to_string(order) + "/" + f.Name).c_str(),
                    [text, order, cas](benchmark::State& s) { DeriveHigh(s, text, order, cas); })
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
}

void RegisterAll() {
    RegisterHighOrders();
    for (const Formula& f : ReadFormulas()) {
        const std::string text = f.Text;
        benchmark::RegisterBenchmark(("simplify/" + f.Name).c_str(), [text](benchmark::State& s) {
            SimplifyFormula(s, text);
        })->Unit(benchmark::kMicrosecond);
        // Orders 1, 2 and 5 appear among the high orders too, but here they cover formulas without
        // a row in Cas as well and are shown in microseconds.
        for (const int order : {1, 2, 5})
            benchmark::RegisterBenchmark(
                ("derive" + std::to_string(order) + "/" + f.Name).c_str(),
                [text, order](benchmark::State& s) { Transform(s, text, order); })
                ->Unit(benchmark::kMicrosecond);
        // Order 0 makes Transformation build the integrator.
        benchmark::RegisterBenchmark(("integrate/" + f.Name).c_str(), [text](benchmark::State& s) {
            Transform(s, text, 0);
        })->Unit(benchmark::kMicrosecond);
    }
}

} // namespace kalmor
