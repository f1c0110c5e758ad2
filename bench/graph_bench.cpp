// Graph redraw while panning: sampling (with marked points) and drawing with a 2-pixel
// antialiased line into a 1920 x 1080 picture, frame after frame, for the benchmark formulas
// and the hard functions, with the thread pool at 1 and 4 threads; and the painting of one
// scene alone. Counters: the median and the 95th percentile of the frames.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/formula_set.h"
#include "engine/parser/math_parser.h"
#include "engine/platform/thread_pool.h"
#include "ui/core/curves/graph_function.h"
#include "ui/core/curves/graph_scene.h"
#include "ui/gui/graph_painter.h"

namespace {

using namespace kalmor;

// The size serves both as the picture's and as the viewport's, so one sample column matches one
// pixel.
constexpr int Width = 1920;
constexpr int Height = 1080;
constexpr int Frames = 60;
// Over 60 frames the last one is shifted by 59 * 7.5 = 442.5 pixels, a bit under a quarter of the
// width.
constexpr double PanPixels = 7.5; // per frame, as a drag moves

// A formula with the x range of its first frame; Name also labels the curve in the scene.
struct Case {
    std::string Name;
    std::string Formula;
    Extended XMin, XMax;
};

// The formulas from the file all get the range [-10, 10], while the hard ones bring ranges chosen
// around their poles, jumps, holes or domain edges.
std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const BenchFormula& formula : ReadBenchFormulas())
        cases.push_back({formula.Name, formula.Text, -10, 10});
    const Case hard[] = {
        {"hard_1/x", "1/x", -5, 5},
        {"hard_tan", "tan(x)", -10, 10},
        {"hard_floor", "floor(x)", -5, 5},
        {"hard_sgn", "sgn(x)", -2, 2},
        {"hard_hole", "(x^2-4)/(x-2)", -1, 5},
        {"hard_circle", "sqrt(1-x^2)", -2, 2},
        {"hard_ln", "ln(x)", -2, 2},
        {"hard_peak", "exp(0-1000*x^2)", -10, 10},
        {"hard_sin1000x", "sin(1000*x)", 0, 10},
        {"hard_sin1/x", "sin(1/x)", -0.5L, 0.5L},
    };
    cases.insert(cases.end(), std::begin(hard), std::end(hard));
    return cases;
}

// Sorts the frame times and reports their median and 95th percentile.
void FrameCounters(benchmark::State& state, std::vector<double>& frames) {
    std::sort(frames.begin(), frames.end());
    state.counters["median_ms"] = frames[frames.size() / 2];
    state.counters["p95_ms"] = frames[frames.size() * 95 / 100];
}

// Times sampling and painting together for each frame. The thread count is set on the shared pool
// and stays in force after the benchmark ends.
void Redraw(benchmark::State& state, const Case& c, unsigned threads) {
    ThreadPool::Shared().SetThreads(threads);
    ParsedFormula parsed(c.Formula);
    parsed.Parser->Execute();
    GraphFunction function(parsed.Function, "x");
    // The y range is found once, outside the timing, and kept for all frames, so the picture moves
    // only sideways as in a drag.
    const auto [yMin, yMax] = AutoYRange(function, c.XMin, c.XMax, Width);
    QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> frames;
    for (auto _ : state) {
        // The counters describe the last pass only; the benchmarks are registered with one
        // iteration, so that is the whole run, and the reported time covers all 60 frames.
        frames.clear();
        for (int frame = 0; frame < Frames; ++frame) {
            // Computed from the frame number, not added up, so rounding errors don't build up. For
            // [-10, 10] a frame moves by 20 / 1920 * 7.5 = 0.078125.
            const Extended shift = (c.XMax - c.XMin) / Width * PanPixels * frame;
            const GraphViewport view{c.XMin + shift, c.XMax + shift, yMin, yMax, Width, Height};
            const auto start = std::chrono::steady_clock::now();
            const GraphScene scene = MakeGraphScene({{&function, c.Name}}, view, NumberFormat{});
            QPainter painter(&image);
            PaintGraphScene(painter, scene);
            // Painting must be finished before the clock is read. constBits then gives the pixels
            // without the deep copy that bits could cause.
            painter.end();
            benchmark::DoNotOptimize(image.constBits());
            frames.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
    }
    FrameCounters(state, frames);
    // The last element is the largest because FrameCounters has sorted the vector.
    state.counters["max_ms"] = frames.back();
}

// Painting alone: the scene of the first frame drawn again and again.
void Paint(benchmark::State& state, const Case& c) {
    ParsedFormula parsed(c.Formula);
    parsed.Parser->Execute();
    GraphFunction function(parsed.Function, "x");
    const auto [yMin, yMax] = AutoYRange(function, c.XMin, c.XMax, Width);
    const GraphViewport view{c.XMin, c.XMax, yMin, yMax, Width, Height};
    const GraphScene scene = MakeGraphScene({{&function, c.Name}}, view, NumberFormat{});
    QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> frames;
    for (auto _ : state) {
        frames.clear();
        for (int frame = 0; frame < Frames; ++frame) {
            const auto start = std::chrono::steady_clock::now();
            QPainter painter(&image);
            PaintGraphScene(painter, scene);
            painter.end();
            benchmark::DoNotOptimize(image.constBits());
            frames.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
    }
    FrameCounters(state, frames);
    std::size_t segments = 0;
    for (const GraphPiece& piece : scene.Series.front().Curve.Pieces)
        segments += piece.Points.empty() ? 0 : piece.Points.size() - 1;
    state.counters["bands"] = static_cast<double>(scene.Series.front().Curve.Bands.size());
    state.counters["segments"] = static_cast<double>(segments);
}

} // namespace

int main(int argc, char** argv) {
    // Must come before the application object, which picks its platform when built. The final 0
    // leaves a value already set in the environment as it is.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    // The lambdas capture c by value because the list from Cases() is gone when the loop ends,
    // long before the benchmarks run.
    for (const Case& c : Cases())
        for (const unsigned threads : {1U, 4U})
            benchmark::RegisterBenchmark(
                ("GraphPanRedraw/" + c.Name + "/threads:" + std::to_string(threads)).c_str(),
                [c, threads](benchmark::State& state) { Redraw(state, c, threads); })
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
    for (const Case& c : Cases())
        benchmark::RegisterBenchmark(("GraphPaint/" + c.Name).c_str(),
                                     [c](benchmark::State& state) { Paint(state, c); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    // QGuiApplication has already taken its own options out of argc and argv; the benchmark
    // options are read from what is left.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
