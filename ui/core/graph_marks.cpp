// The marked points of a graph: roots, double roots, extrema and inflection points, started
// from the samples of the curve and refined by Newton's method on the formula's derivatives.
#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/core/graph_function.h"
#include "ui/core/graph_sampler.h"

namespace kalmor {

namespace {

// More marks of one kind than this are a pattern, not points worth marking.
constexpr std::size_t MaxMarksOfKind = 32;
// Candidates whose confirmation costs evaluations of a derivative.
constexpr std::size_t MaxCandidates = 4096;

int Sign(Extended v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

class MarkFinder {
  public:
    MarkFinder(GraphFunction& function, const GraphViewport& view, const GraphSamples& samples)
        : F_(function), V_(view), S_(samples), Dx_((view.XMax - view.XMin) / view.Width),
          Dy_((view.YMax - view.YMin) / view.Height) {}

    std::vector<GraphMark> Run();

  private:
    // The derivative of the given order (0: the formula itself).
    std::optional<Extended> Value(int order, Extended x) {
        return order == 0 ? F_.ValueAt(x) : F_.DerivativeAt(order, x);
    }
    bool Has(int order) const { return order == 0 || F_.HasDerivative(order); }
    // Where the derivative of order changes its sign within [a, b] (ga, gb of opposite signs):
    // Newton's method with the next derivative, kept inside the bracket by bisection.
    std::optional<Extended> Solve(int order, Extended a, Extended b, Extended ga);
    bool Joined(std::size_t i) const { return i < S_.Joined.size() && S_.Joined[i] != 0; }
    void Add(std::vector<GraphMark>& marks, GraphMarkKind kind, Extended x);

    GraphFunction& F_;
    const GraphViewport& V_;
    const GraphSamples& S_;
    Extended Dx_;
    Extended Dy_;
};

std::optional<Extended> MarkFinder::Solve(int order, Extended a, Extended b, Extended ga) {
    Extended lo = a, hi = b;
    const int loSign = Sign(ga);
    Extended x = lo + (hi - lo) / 2;
    Extended best = x;
    Extended bestValue = std::numeric_limits<Extended>::infinity();
    for (int step = 0; step < 200; ++step) {
        const std::optional<Extended> g = Value(order, x);
        if (!g)
            return std::nullopt;
        if (std::fabs(*g) < bestValue) {
            best = x;
            bestValue = std::fabs(*g);
        }
        if (*g == 0)
            return x;
        if (Sign(*g) == loSign)
            lo = x;
        else
            hi = x;
        const Extended unit = std::max(std::nextafter(std::fabs(x), INFINITY) - std::fabs(x),
                                       std::numeric_limits<Extended>::min());
        if (hi - lo <= 4 * unit)
            break;
        Extended next = lo + (hi - lo) / 2;
        if (Has(order + 1)) {
            if (const std::optional<Extended> d = Value(order + 1, x); d && *d != 0) {
                const Extended newton = x - *g / *d;
                if (newton > lo && newton < hi) {
                    if (std::fabs(newton - x) <= 2 * unit)
                        return std::fabs(*g) <= bestValue ? x : best;
                    next = newton;
                }
            }
        }
        if (next <= lo || next >= hi)
            break;
        x = next;
    }
    return best;
}

void MarkFinder::Add(std::vector<GraphMark>& marks, GraphMarkKind kind, Extended x) {
    if (x < V_.XMin || x > V_.XMax)
        return;
    const std::optional<Extended> y = F_.ValueAt(x);
    if (!y || *y < V_.YMin || *y > V_.YMax)
        return;
    for (const GraphMark& mark : marks)
        if (mark.Kind == kind && std::fabs(mark.X - x) <= Dx_ / 4)
            return;
    marks.push_back({kind, x, *y});
}

std::vector<GraphMark> MarkFinder::Run() {
    std::vector<GraphMark> roots, extrema, inflections;
    const std::size_t n = S_.X.size();
    const std::vector<Extended>& X = S_.X;
    const std::vector<Extended>& Y = S_.Y;
    // Roots: a change of sign between joined samples, or a zero between samples of opposite
    // signs.
    for (std::size_t i = 0; i + 1 < n && roots.size() <= MaxMarksOfKind; ++i) {
        if (!Joined(i))
            continue;
        const int a = Sign(Y[i]), b = Sign(Y[i + 1]);
        if (a == 0 && i > 0 && Joined(i - 1) && Sign(Y[i - 1]) * b < 0)
            Add(roots, GraphMarkKind::Root, X[i]);
        else if (a * b < 0)
            if (const std::optional<Extended> x = Solve(0, X[i], X[i + 1], Y[i]))
                Add(roots, GraphMarkKind::Root, *x);
    }
    // Extrema: where the samples turn, confirmed by a change of sign of the derivative.
    std::size_t candidates = 0;
    if (Has(1)) {
        for (std::size_t i = 1;
             i + 1 < n && candidates < MaxCandidates && extrema.size() <= MaxMarksOfKind; ++i) {
            if (!Joined(i - 1) || !Joined(i))
                continue;
            const int rise = Sign(Y[i] - Y[i - 1]), fall = Sign(Y[i + 1] - Y[i]);
            if (rise * fall >= 0)
                continue;
            ++candidates;
            const std::optional<Extended> da = Value(1, X[i - 1]), db = Value(1, X[i + 1]);
            if (!da || !db || Sign(*da) * Sign(*db) >= 0)
                continue;
            const std::optional<Extended> x = Solve(1, X[i - 1], X[i + 1], *da);
            if (!x)
                continue;
            const std::optional<Extended> y = F_.ValueAt(*x);
            if (!y)
                continue;
            // Touching the axis: the value vanishes next to the values around it.
            const Extended around = std::max(std::fabs(Y[i - 1]), std::fabs(Y[i + 1]));
            const bool touches = std::fabs(*y) <= std::max(around * 1e-12L, Dy_ * 1e-6L);
            const GraphMarkKind kind = touches         ? GraphMarkKind::DoubleRoot
                                       : Sign(*da) > 0 ? GraphMarkKind::Maximum
                                                       : GraphMarkKind::Minimum;
            Add(extrema, kind, *x);
        }
    }
    // Inflection points: where the bending of the samples changes, confirmed by a change of
    // sign of the second derivative.
    if (Has(2)) {
        int lastBend = 0;
        std::size_t lastIndex = 0;
        for (std::size_t i = 1;
             i + 1 < n && candidates < MaxCandidates && inflections.size() <= MaxMarksOfKind; ++i) {
            if (!Joined(i - 1) || !Joined(i)) {
                lastBend = 0;
                continue;
            }
            // How far the middle sample lies below the chord of its neighbours; a bend
            // within the rounding of the values says nothing.
            const Extended t = (X[i] - X[i - 1]) / (X[i + 1] - X[i - 1]);
            const Extended below = Y[i - 1] + (Y[i + 1] - Y[i - 1]) * t - Y[i];
            const Extended noise =
                1e-16L * (std::fabs(Y[i - 1]) + std::fabs(Y[i]) + std::fabs(Y[i + 1]));
            if (std::fabs(below) <= noise)
                continue;
            const int bend = Sign(below);
            if (lastBend != 0 && bend != lastBend) {
                ++candidates;
                const Extended a = X[lastIndex - 1], b = X[i + 1];
                const std::optional<Extended> ga = Value(2, a), gb = Value(2, b);
                if (ga && gb && Sign(*ga) * Sign(*gb) < 0)
                    if (const std::optional<Extended> x = Solve(2, a, b, *ga))
                        Add(inflections, GraphMarkKind::Inflection, *x);
            }
            lastBend = bend;
            lastIndex = i;
        }
    }
    std::vector<GraphMark> marks;
    // A root next to a double root is the rounding of the touching value.
    for (const GraphMark& root : roots) {
        bool beside = false;
        for (const GraphMark& e : extrema)
            beside =
                beside || (e.Kind == GraphMarkKind::DoubleRoot && std::fabs(e.X - root.X) <= Dx_);
        if (!beside && roots.size() <= MaxMarksOfKind)
            marks.push_back(root);
    }
    if (extrema.size() <= MaxMarksOfKind)
        marks.insert(marks.end(), extrema.begin(), extrema.end());
    if (inflections.size() <= MaxMarksOfKind)
        marks.insert(marks.end(), inflections.begin(), inflections.end());
    std::stable_sort(marks.begin(), marks.end(),
                     [](const GraphMark& a, const GraphMark& b) { return a.X < b.X; });
    return marks;
}

} // namespace

std::vector<GraphMark> FindGraphMarks(GraphFunction& function, const GraphViewport& view,
                                      const GraphSamples& samples) {
    return MarkFinder(function, view, samples).Run();
}

} // namespace kalmor
