// Benchmarks of the numerical methods on parsed formulas, beside native long double loops.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/formula_set.h"
#include "engine/functions/tree_function.h"
#include "engine/numeric/diff_num_function.h"
#include "engine/numeric/intg_num_function.h"
#include "engine/numeric/newton_function.h"
#include "engine/numerics/precise_derivative.h"
#include "engine/numerics/precise_integral.h"
#include "engine/numerics/precise_newton.h"
#include "engine/numerics/symbolic_derivative.h"
#include "engine/platform/elementary_kernels.h"
#include "engine/platform/thread_pool.h"
#include "tests/engine/numeric/precise_battery.h"

namespace kalmor {
namespace {

// Times Simpson integration, Newton root finding and difference quotients on formulas parsed from
// text, beside long double loops doing the same jobs for formulas that have native code. The timed
// functions parse their formula before the timed loop, hand the tree function to a method object,
// evaluate it in the loop and then store the result as a counter, so variants can be compared by
// value as well as by time. A battery of cases with reference results measures accuracy too.
// RegisterAll is the entry point: it registers the battery, then the kernel and thread group, then
// the benchmarks of each formula.
constexpr Extended Lower = 0.05L;
constexpr Extended Upper = 1.95L;
constexpr std::int64_t Pieces = 100000;
constexpr Extended Width = (Upper - Lower) / Pieces;
constexpr Extended NewtonStart = 1.5L;
constexpr Extended DiffPoint = 1.0L;
// Ten levels divide by this step ten times, by 1e-10 in size altogether, so rounding errors in the
// formula's values come out about 1e10 times larger in the quotient.
constexpr Extended DiffStep = 0.1L;
constexpr std::int32_t DiffLevel = 10;

using Formula = BenchFormula;

// With watched set, the same integral runs with a progress callback, so the difference from the
// plain run is the cost of reporting. The callback counts its calls and returns false each time,
// because the incremented counter could equal 0 only after wrapping round 64 bits.
void Simpson(benchmark::State& state, const Formula& formula, bool watched) {
    ParsedFormula parsed(formula.Text);
    // The method object works on this function through a pointer. parsed is declared first and
    // therefore destroyed last, so the pointer stays valid for the whole life of intg.
    TKaMathTreeFunction& function = parsed.Function;
    TKaMathIntgNumFunction intg(&function);
    intg.SharedOther = true;
    intg.VarName = "x";
    intg.LowerBound = Lower;
    intg.UpperBound = Upper;
    intg.SetIntervalWidth(Width);
    std::uint64_t calls = 0;
    if (watched)
        intg.Progress = [&calls](std::uint64_t, std::uint64_t) { return ++calls == 0; };
    for (auto _ : state) {
        intg.Evaluate();
        benchmark::DoNotOptimize(intg.Value);
    }
    if (!function.ErrorText.empty())
        state.SkipWithError(function.ErrorText.c_str());
    state.counters["value"] = static_cast<double>(intg.Value);
    // calls adds up over all iterations of this run, so it is divided by their number to give the
    // calls of one integral.
    if (watched)
        state.counters["calls/run"] =
            static_cast<double>(calls) / static_cast<double>(state.iterations());
}

template <class F> Extended NativeSimpson(const F& f) {
    // The cast truncates, so a quotient that rounds to just under 100000 gives n = 99999. The
    // piece after the loop then covers what is left up to Upper.
    const auto n = static_cast<std::int64_t>((Upper - Lower) / Width);
    // Simpson's rule on one piece: for f(x) = x on [0, 2] it gives 2/6 * (0 + 4*1 + 2) = 2. Inner
    // bounds are evaluated by both neighbouring pieces, so 100000 pieces cost 300000 calls of f.
    const auto piece = [&f](Extended a, Extended b) {
        return (b - a) / 6 * (f(a) + 4 * f((a + b) * 0.5L) + f(b));
    };
    Extended sum = 0;
    // Both bounds are computed from the index instead of by adding Width repeatedly, so rounding
    // errors do not pile up over the pieces.
    for (std::int64_t i = 1; i <= n; ++i)
        sum += piece(Lower + static_cast<Extended>(i - 1) * Width,
                     Lower + static_cast<Extended>(i) * Width);
    const Extended rest = Lower + static_cast<Extended>(n) * Width;
    if (Upper > rest)
        sum += piece(rest, Upper);
    return sum;
}

void NativeSimpsonBench(benchmark::State& state, NativeCode f) {
    Extended value = 0;
    for (auto _ : state) {
        value = NativeSimpson(f);
        benchmark::DoNotOptimize(value);
    }
    state.counters["value"] = static_cast<double>(value);
}

// Newton on formula - c with c = formula(1), so that 1 is a root.
void Newton(benchmark::State& state, const Formula& formula) {
    ParsedFormula probe(formula.Text);
    probe.Function.SetVariable("x", 1.0L);
    probe.Function.Evaluate();
    // The brackets make -c apply to the whole formula, whatever operators it contains. c comes
    // from the separate probe, evaluated before the timed loop, so finding it costs no measured
    // time.
    ParsedFormula parsed("(" + formula.Text + ")-c");
    TKaMathTreeFunction& function = parsed.Function;
    function.DeclareVariable("c");
    function.SetVariable("c", probe.Function.Value);
    TKaMathNewtonFunction newton(&function);
    newton.SharedOther = true;
    for (auto _ : state) {
        // Set in every iteration, so each search begins at 1.5 and does the same work wherever the
        // previous one left x.
        newton.SetRunningVariable("x", NewtonStart);
        newton.Evaluate();
        benchmark::DoNotOptimize(newton.Value);
    }
    if (!function.ErrorText.empty())
        state.SkipWithError(function.ErrorText.c_str());
    state.counters["root"] = static_cast<double>(newton.Value);
}

// Newton with a forward difference as the slope, two calls of f per step. c is computed outside
// the timed loop, and the steps counter shows the last iteration only: the step at which it
// stopped, or 1002 if the limit of 1001 ran out.
void NativeNewton(benchmark::State& state, NativeCode f) {
    const Extended c = f(1.0L);
    const auto g = [&f, c](Extended x) { return f(x) - c; };
    Extended root = 0;
    int steps = 0;
    for (auto _ : state) {
        Extended x = NewtonStart;
        for (steps = 1; steps <= 1001; ++steps) {
            const Extended fx = g(x);
            const Extended d = (g(x + 1e-10L) - fx) / 1e-10L;
            // A flat difference would make the next line divide by zero, so the search ends with
            // the current x.
            if (d == 0)
                break;
            const Extended old = x;
            x -= fx / d;
            const Extended ax = std::fabs(x);
            // Stops when x moved by no more than four spacings of long double just below |x|, or
            // 1e-20 if that is larger. Near 1, with a 64-bit mantissa, the spacing is about
            // 5.4e-20 and the limit about 2.2e-19; near 0 the spacing shrinks and 1e-20 takes
            // over, which keeps the limit above zero even at x = 0.
            if (std::fabs(old - x) <= std::max(1e-20L, 4 * (ax - std::nextafter(ax, 0.0L))))
                break;
        }
        root = x;
        benchmark::DoNotOptimize(root);
    }
    state.counters["root"] = static_cast<double>(root);
    state.counters["steps"] = steps;
}

// The calculator's own step at a high order: with the quotients kept per point, order 50 costs
// a few thousand evaluations instead of 2^50.
constexpr std::int32_t HighDiffLevel = 50;

// Registered with order 10 and step 0.1, the setting NativeDiffNum also uses, and with order 50
// and step 1e-10, which has no native counterpart.
void DiffNum(benchmark::State& state, const Formula& formula, std::int32_t level, Extended step) {
    ParsedFormula parsed(formula.Text);
    TKaMathTreeFunction& function = parsed.Function;
    TKaMathDiffNumFunction diff(&function);
    diff.SharedOther = true;
    diff.VarName = "x";
    diff.SetLevel(level);
    diff.DiffStep = step;
    for (auto _ : state) {
        diff.SetVariable("x", DiffPoint);
        diff.Evaluate();
        benchmark::DoNotOptimize(diff.Value);
    }
    if (!function.ErrorText.empty())
        state.SkipWithError(function.ErrorText.c_str());
    state.counters["value"] = static_cast<double>(diff.Value);
    state.counters["evaluations"] = static_cast<double>(diff.Receipt.Evaluations);
}

// Each level calls the one below twice, so order 10 costs 2^10 = 1024 calls of f; nothing is kept
// between calls.
template <class F> Extended NativeQuotient(const F& f, Extended x, int level) {
    if (level == 0)
        return f(x);
    // The sign alternates so that the points spread to both sides of x: ten levels from x = 1 stay
    // within [0.5, 1.5]. Two levels give (f(1.1) - 2*f(1) + f(0.9)) / 0.01, which for x^2 is (1.21
    // - 2 + 0.81) / 0.01 = 2.
    const Extended step = level % 2 == 1 ? DiffStep : -DiffStep;
    return (NativeQuotient(f, x + step, level - 1) - NativeQuotient(f, x, level - 1)) / step;
}

void NativeDiffNum(benchmark::State& state, NativeCode f) {
    Extended value = 0;
    for (auto _ : state) {
        value = NativeQuotient(f, DiffPoint, DiffLevel);
        benchmark::DoNotOptimize(value);
    }
    state.counters["value"] = static_cast<double>(value);
}

// The accurate methods' battery beside the specified methods with their defaults (width
// 0.1, step 1e-10, Delta 1e-20 from the same start): time, correct digits, and whether the
// stated estimate bounds the error.
void BatteryIntegral(benchmark::State& state, const battery::IntegralCase& c, bool precise) {
    ParsedFormula parsed(c.Text);
    TKaMathTreeFunction& function = parsed.Function;
    TKaMathIntgPreciseFunction accurate(&function);
    TKaMathIntgNumFunction simpson(&function);
    accurate.SharedOther = simpson.SharedOther = true;
    accurate.VarName = simpson.VarName = "x";
    accurate.LowerBound = simpson.LowerBound = c.Lower;
    accurate.UpperBound = simpson.UpperBound = c.Upper;
    simpson.SetIntervalWidth(0.1L);
    // Both objects are set up alike but only the chosen one is evaluated. The cast gives the two
    // branches a common base type, without which the conditional would not compile.
    TKaMathFunction& method = precise ? static_cast<TKaMathFunction&>(accurate) : simpson;
    for (auto _ : state) {
        method.Evaluate();
        benchmark::DoNotOptimize(method.Value);
    }
    if (!function.ErrorText.empty()) {
        state.SkipWithError(function.ErrorText.c_str());
        // Leaves before the counters, since accuracy figures mean nothing when the evaluation
        // failed.
        return;
    }
    const Extended exact = battery::Reference(c.Exact);
    const Extended estimate = precise ? accurate.Receipt.Estimate : simpson.Receipt.Estimate;
    const bool hasEstimate = precise ? accurate.Receipt.HasEstimate : simpson.Receipt.HasEstimate;
    state.counters["digits"] = battery::Digits(method.Value, exact);
    // Becomes 1 or 0. A method that states no estimate counts as 0, and so does a NaN result,
    // because the comparison is then false.
    state.counters["holds"] = hasEstimate && std::fabs(method.Value - exact) <= estimate;
    state.counters["evaluations"] =
        static_cast<double>(precise ? accurate.Receipt.Evaluations : simpson.Receipt.Evaluations);
}

// precise without symbolic: Ridders' extrapolation alone.
void BatteryDerivative(benchmark::State& state, const battery::DerivativeCase& c, bool precise,
                       bool symbolic) {
    ParsedFormula parsed(c.Text);
    TKaMathTreeFunction& function = parsed.Function;
    function.SetVariable("x", c.X);
    function.Evaluate();
    TKaMathDiffPreciseFunction accurate(&function);
    TKaMathDiffNumFunction specified(&function);
    accurate.SharedOther = specified.SharedOther = true;
    accurate.VarName = specified.VarName = "x";
    accurate.SetLevel(c.Order);
    specified.SetLevel(c.Order);
    std::unique_ptr<TKaMathTreeFunction> tree;
    for (auto _ : state) {
        function.SetVariable("x", c.X);
        if (precise) {
            // Building the symbolic derivative is part of the cost.
            if (symbolic)
                tree = SymbolicDerivative(function, "x", c.Order, {});
            // Must follow the assignment to tree in each iteration: that assignment destroys the
            // previous tree, to which Symbolic still points. Without symbolic, tree stays empty
            // and this passes null.
            accurate.Symbolic = tree.get();
            accurate.Evaluate();
        } else {
            specified.Evaluate();
        }
    }
    const Extended value = precise ? accurate.Value : specified.Value;
    const Extended exact = battery::Reference(c.Exact);
    const Extended estimate = precise ? accurate.Receipt.Estimate : specified.Receipt.Estimate;
    state.counters["digits"] = battery::Digits(value, exact);
    state.counters["holds"] = std::fabs(value - exact) <= estimate;
    state.counters["symbolic"] = precise && accurate.Receipt.Symbolic;
}

void BatteryRoot(benchmark::State& state, const battery::RootCase& c, bool precise) {
    ParsedFormula parsed(c.Text);
    TKaMathTreeFunction& function = parsed.Function;
    function.SetVariable("x", c.Start);
    function.Evaluate();
    TKaMathNewtonPreciseFunction accurate(&function);
    TKaMathNewtonFunction specified(&function);
    accurate.SharedOther = specified.SharedOther = true;
    std::unique_ptr<TKaMathTreeFunction> derivative;
    for (auto _ : state) {
        if (precise) {
            // Built anew inside the loop, so the measured time includes deriving the formula as
            // well as the search.
            derivative = SymbolicDerivative(function, "x", 1, {});
            accurate.Derivative = derivative.get();
            accurate.SetRunningVariable("x", c.Start);
            accurate.Evaluate();
        } else {
            specified.SetRunningVariable("x", c.Start);
            specified.Evaluate();
        }
    }
    const Extended value = precise ? accurate.Value : specified.Value;
    state.counters["ulps"] = battery::UlpsApart(value, battery::Reference(c.Exact));
}

void RegisterBattery() {
    const auto us = benchmark::kMicrosecond;
    // Takes a pointer and a count so that the two case arrays, whose lengths are part of their
    // types, can share it.
    const auto integrals = [us](const battery::IntegralCase* cases, std::size_t count,
                                const std::string& group) {
        for (std::size_t k = 0; k < count; ++k)
            for (const bool precise : {true, false})
                benchmark::RegisterBenchmark(
                    ("Battery" + group + (precise ? "Precise/" : "Simpson/") + cases[k].Text)
                        .c_str(),
                    BatteryIntegral, cases[k], precise)
                    ->Unit(us);
    };
    integrals(battery::SmoothIntegrals, std::size(battery::SmoothIntegrals), "Smooth");
    integrals(battery::SingularIntegrals, std::size(battery::SingularIntegrals), "Singular");
    // The first letter of the way picks the flags: Precise gives precise and symbolic, Ridders
    // gives precise alone, Specified gives neither.
    for (const battery::DerivativeCase& c : battery::Derivatives)
        for (const char* way : {"Precise", "Ridders", "Specified"})
            benchmark::RegisterBenchmark(
                (std::string("BatteryDerivative") + way + std::to_string(c.Order) + "/" + c.Text)
                    .c_str(),
                BatteryDerivative, c, way[0] != 'S', way[0] == 'P')
                ->Unit(us);
    for (const battery::RootCase& c : battery::Roots)
        for (const bool precise : {true, false})
            benchmark::RegisterBenchmark(
                (std::string("BatteryRoot") + (precise ? "Precise/" : "Specified/") + c.Text)
                    .c_str(),
                BatteryRoot, c, precise)
                ->Unit(us);
}

// Simpson over [0.05, 1.95] with the given pieces on threads threads (the shared pool), on the
// elementary kernels or the run-time library's routines.
void SimpsonOn(benchmark::State& state, const Formula& formula, std::int64_t pieces,
               unsigned threads, bool library) {
    ThreadPool& pool = ThreadPool::Shared();
    // The pool and the elementary switch are shared with the benchmarks that run later, so both
    // are put back after the loop. Keep any early return out of the stretch between, or later
    // timings would run under these settings.
    const unsigned saved = pool.Threads();
    pool.SetThreads(threads);
    SetLibraryElementary(library);
    ParsedFormula parsed(formula.Text);
    TKaMathIntgNumFunction intg(&parsed.Function);
    intg.SharedOther = true;
    intg.VarName = "x";
    intg.LowerBound = Lower;
    intg.UpperBound = Upper;
    intg.SetIntervalWidth((Upper - Lower) / static_cast<Extended>(pieces));
    for (auto _ : state) {
        intg.Evaluate();
        benchmark::DoNotOptimize(intg.Value);
    }
    SetLibraryElementary(false);
    pool.SetThreads(saved);
    if (!parsed.Function.ErrorText.empty())
        state.SkipWithError(parsed.Function.ErrorText.c_str());
    state.counters["value"] = static_cast<double>(intg.Value);
}

} // namespace

// The group of the kernels and the threads: Simpson of 10^5 pieces on one thread with the
// kernels and with the library (the formulas with functions), and of 10^6 pieces on 1, 2 and
// 4 threads (every formula).
void RegisterSpeedGroup(const std::vector<Formula>& formulas) {
    for (const Formula& f : formulas) {
        const auto ms = benchmark::kMillisecond;
        if (f.Name == "sinexp" || f.Name == "mixfun" || f.Name == "sqrtfrac") {
            benchmark::RegisterBenchmark(("SimpsonKernels/" + f.Name).c_str(), SimpsonOn, f, Pieces,
                                         1U, false)
                ->Unit(ms);
            benchmark::RegisterBenchmark(("SimpsonLibrary/" + f.Name).c_str(), SimpsonOn, f, Pieces,
                                         1U, true)
                ->Unit(ms);
        }
        // Names read like SimpsonThreads/2/sinexp. They are timed by the wall clock, because the
        // CPU time of the calling thread would leave out work done on the pool's other threads.
        for (const unsigned threads : {1U, 2U, 4U})
            benchmark::RegisterBenchmark(
                ("SimpsonThreads/" + std::to_string(threads) + "/" + f.Name).c_str(), SimpsonOn, f,
                std::int64_t{1000000}, threads, false)
                ->Unit(ms)
                ->UseRealTime();
    }
}

void RegisterAll() {
    RegisterBattery();
    static const std::vector<Formula> formulas = ReadBenchFormulas();
    RegisterSpeedGroup(formulas);
    for (const Formula& f : formulas) {
        // Null when the formula has no native code; its three native benchmarks are then not
        // registered, while the parsed ones still are.
        const NativeCode native = NativeFormula(f.Name);
        const auto ms = benchmark::kMillisecond;
        const auto us = benchmark::kMicrosecond;
        benchmark::RegisterBenchmark(("Simpson/" + f.Name).c_str(), Simpson, f, false)->Unit(ms);
        benchmark::RegisterBenchmark(("SimpsonWatched/" + f.Name).c_str(), Simpson, f, true)
            ->Unit(ms);
        if (native)
            benchmark::RegisterBenchmark(("SimpsonNative/" + f.Name).c_str(), NativeSimpsonBench,
                                         native)
                ->Unit(ms);
        benchmark::RegisterBenchmark(("Newton/" + f.Name).c_str(), Newton, f)->Unit(us);
        if (native)
            benchmark::RegisterBenchmark(("NewtonNative/" + f.Name).c_str(), NativeNewton, native)
                ->Unit(us);
        benchmark::RegisterBenchmark(("DiffNum10/" + f.Name).c_str(), DiffNum, f, DiffLevel,
                                     DiffStep)
            ->Unit(us);
        benchmark::RegisterBenchmark(("DiffNum50/" + f.Name).c_str(), DiffNum, f, HighDiffLevel,
                                     1e-10L)
            ->Unit(us);
        if (native)
            benchmark::RegisterBenchmark(("DiffNum10Native/" + f.Name).c_str(), NativeDiffNum,
                                         native)
                ->Unit(us);
    }
}

} // namespace kalmor
