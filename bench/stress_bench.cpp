// The slowest inputs of each calculation mode, through the whole "=" of the calculator, and how
// fast a stop request ends the calculations that can be stopped.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/functions/tree_function.h"
#include "engine/tree/node_count.h"
#include "ui/core/session/calculator.h"

namespace kalmor {
namespace {

using Clock = std::chrono::steady_clock;

// The first copy goes in before the loop, so times counts copies and not separators: ("x", 3, "+")
// gives x+x+x. A times of 0 or less still gives one copy.
std::string Repeat(const std::string& piece, int times, const std::string& separator) {
    std::string text = piece;
    for (int i = 1; i < times; ++i)
        text += separator + piece;
    return text;
}

// The closing piece may carry more than a bracket. Nested("(", "1.125*x-0.625", ")*x+0.875", 2)
// gives ((1.125*x-0.625)*x+0.875)*x+0.875, so each level raises the degree of the polynomial by
// one.
std::string Nested(const std::string& open, const std::string& inner, const std::string& close,
                   int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

// One candidate for the slowest input of a mode.
struct HardInput {
    const char* Name;
    CalcMode Mode;
    std::string Formula;
    std::int32_t Order = 1;      // symbolic or numerical derivative
    const char* Width = "0.1";   // Simpson
    std::int32_t MaxIter = 1000; // Newton
};

std::vector<HardInput> HardInputs() {
    // The inner part has degree 1 and the 38 levels add one each: degree 39, with 40 coefficients.
    const std::string horner = Nested("(", "1.125*x-0.625", ")*x+0.875", 38);
    const std::string longSum = Repeat("x", 4900, "+"); // near the node limit
    // The "-" between the pieces takes in only the product that follows it, since the pieces have
    // no brackets. The text therefore adds ln(x+2) 100 times, while the products after the first
    // are subtracted.
    const std::string longMixed = Repeat("sin(x)*exp(0-x)+ln(x+2)", 100, "-"); // 2400 characters
    const std::string deep = Nested("sin(", "x", ")", 120); // near the nesting limit
    const std::string product = Repeat("(x+1)", 200, "*");
    // The rows fill HardInput by position. A row that sets a late field has to repeat the defaults
    // before it, as the Newton row does with 1 and "0.1" to reach MaxIter.
    return {
        {"simple/long_sum", CalcMode::Simple, longSum},
        {"simple/long_mixed", CalcMode::Simple, longMixed},
        {"simple/deep_functions", CalcMode::Simple, deep},
        {"simple/factorial", CalcMode::Simple, "1754!+x"},
        {"simplify/long_sum", CalcMode::Simplify, longSum},
        {"simplify/long_mixed", CalcMode::Simplify, longMixed},
        {"simplify/product", CalcMode::Simplify, product},
        {"simplify/horner40", CalcMode::Simplify, horner},
        {"simplify/deep_functions", CalcMode::Simplify, deep},
        {"derivative/long_mixed", CalcMode::Diff, longMixed},
        {"derivative/product", CalcMode::Diff, product},
        {"derivative/horner40", CalcMode::Diff, horner},
        {"derivative/deep_functions", CalcMode::Diff, deep},
        {"derivative/order100_exp_sin", CalcMode::Diff, "exp(x)*sin(x)", 100},
        {"derivative/order1000_power", CalcMode::Diff, "H*x^y", 1000},
        {"derivative/order_max_sin", CalcMode::Diff, "sin(x)*cos(x)", 2147483647},
        {"antiderivative/long_sum", CalcMode::Intg, longSum},
        {"antiderivative/long_mixed", CalcMode::Intg, longMixed},
        {"antiderivative/product", CalcMode::Intg, product},
        {"antiderivative/horner40", CalcMode::Intg, horner},
        {"newton/no_root_32767", CalcMode::Iteration, "x^2+1", 1, "0.1", 32767},
        {"newton/long_mixed", CalcMode::Iteration, longMixed},
        {"numerical_derivative/order20", CalcMode::DiffNum, "sin(x)*exp(x)", 20},
        {"numerical_derivative/order10_long", CalcMode::DiffNum, longMixed, 10},
        {"simpson/width_1e-5", CalcMode::IntgNum, "sin(x)*exp(0-x)", 1, "1e-5"},
        {"simpson/long_mixed", CalcMode::IntgNum, longMixed, 1, "0.01"},
    };
}

// Fills the edit fields of several modes from one row, whatever its mode is. Order goes into both
// the symbolic and the numerical field, so a row needs no choice between them. x is declared
// before it gets its value.
void Prepare(Calculator& calc, const HardInput& in) {
    calc.MainFunction().DeclareVariable("x");
    calc.MainFunction().SetVariable("x", 0.7L);
    calc.Mode = in.Mode;
    calc.Edits.DiffCountEdit = in.Order;
    calc.Edits.DiffCountNumEdit = in.Order;
    calc.Edits.IntgNumIntvEdit = in.Width;
    calc.Edits.MaxIterEdit = in.MaxIter;
    calc.Edits.StartEdit = "1";
    calc.SetInputText(in.Formula);
}

// The whole "=" on a fresh calculator, to its answer or message.
void Answer(benchmark::State& state, const HardInput& in) {
    std::string shown;
    for (auto _ : state) {
        // A new calculator for each pass, so that no pass can reuse what an earlier one has
        // computed. Its construction, Prepare and its destruction lie inside the measured loop and
        // count in the time.
        Calculator calc;
        Prepare(calc, in);
        const std::optional<std::string> box = calc.CalcButtonClick();
        // A text returned by the click takes precedence; ResultText is read only when nothing was
        // returned.
        shown = box ? *box : calc.ResultText;
        benchmark::DoNotOptimize(shown);
    }
    // The label shows the start of the last pass's answer, which tells a real result from an error
    // message; long results are cut to 48 characters.
    state.SetLabel(shown.substr(0, 48));
}

// A calculation that would run for a very long time, asked to stop after 50 ms: the time from
// the stop request to the end of "=".
void StopLatency(benchmark::State& state, const HardInput& in) {
    double worstMs = 0.0;
    std::string shown;
    for (auto _ : state) {
        Calculator calc;
        Prepare(calc, in);
        const Clock::time_point start = Clock::now();
        std::optional<Clock::time_point> asked;
        // The first call later than 50 ms after start stores the time and returns true. Calls at
        // 49 and 51 ms thus return false and true. asked is never reset within a pass, so later
        // calls repeat the request without moving its time.
        calc.Progress = [&](std::uint64_t, std::uint64_t) {
            if (!asked && Clock::now() - start > std::chrono::milliseconds(50))
                asked = Clock::now();
            return asked.has_value();
        };
        const std::optional<std::string> box = calc.CalcButtonClick();
        // Taken before the answer is copied, so that the copy does not count as stop time.
        const Clock::time_point end = Clock::now();
        shown = box ? *box : calc.ResultText;
        // A calculation that ends before the request has no latency and leaves the worst value as
        // it was; stop_ms stays 0 when no pass was asked to stop.
        if (asked)
            worstMs =
                std::max(worstMs, std::chrono::duration<double, std::milli>(end - *asked).count());
    }
    // The time the library reports also holds the 50 ms of waiting and the preparation; this
    // counter holds only the longest wait after a request.
    state.counters["stop_ms"] = worstMs;
    state.SetLabel(shown.substr(0, 48));
}

} // namespace

void RegisterAll() {
    static const std::vector<HardInput> inputs = HardInputs();
    for (const HardInput& in : inputs)
        benchmark::RegisterBenchmark(in.Name, Answer, in)->Unit(benchmark::kMillisecond);
    // The Newton and the power row repeat inputs of HardInputs: there they run to their end, here
    // they are interrupted.
    static const std::vector<HardInput> endless = {
        {"stop/newton_no_root", CalcMode::Iteration, "x^2+1", 1, "0.1", 32767},
        // Random numbers keep the plain recursion of 2^63 evaluations (kept quotients would
        // finish in milliseconds).
        {"stop/numerical_derivative_order63", CalcMode::DiffNum, "sin(x)*exp(x)+rnd(1)*0", 63},
        {"stop/simpson_width_1e-12", CalcMode::IntgNum, "sin(x)*exp(0-x)", 1, "1e-12"},
        {"stop/derivative_order1000_power", CalcMode::Diff, "H*x^y", 1000},
    };
    for (const HardInput& in : endless)
        benchmark::RegisterBenchmark(in.Name, StopLatency, in)->Unit(benchmark::kMillisecond);
}

} // namespace kalmor
