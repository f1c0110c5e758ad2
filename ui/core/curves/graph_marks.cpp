// The marked points of a graph: roots, double roots, extrema and inflection points, started
// from the samples of the curve and refined by the curve engine's root finder on the formula
// and its derivatives, as the curve analysis refines its points.
#include <algorithm>
#include <cmath>
#include <limits>

#include "curve/curve_numerics.h"
#include "curve/root_finder.h"
#include "curve/special_places.h"
#include "ui/core/curves/graph_function.h"
#include "ui/core/curves/graph_sampler.h"

namespace kalmor {

namespace {

// Marks of one kind shown at most: those nearest the view's centre; the rest are counted.
constexpr std::size_t MaxMarksOfKind = 32;
// Points of one kind looked for at most (beyond them the count of those left out is a floor).
constexpr std::size_t MaxFoundOfKind = 256;
// Candidates whose confirmation costs evaluations of a derivative.
constexpr std::size_t MaxCandidates = 4096;

class MarkFinder {
  public:
    MarkFinder(GraphFunction& function, const GraphViewport& view, const GraphSamples& samples)
        : F_(function), V_(view), S_(samples), Dx_((view.XMax - view.XMin) / view.Width),
          Dy_((view.YMax - view.YMin) / view.Height) {}

    std::vector<GraphMark> Run();
    std::size_t LeftOut() const { return LeftOut_; }

  private:
    // The derivative of the given order (0: the formula itself).
    std::optional<Extended> Value(int order, Extended x) {
        return order == 0 ? F_.ValueAt(x) : F_.DerivativeAt(order, x);
    }
    bool Has(int order) const { return order == 0 || F_.HasDerivative(order); }
    // Where the derivative of order changes its sign within [a, b] (ga, gb of opposite signs):
    // the curve engine's root finder, with the next derivative where it is symbolic.
    // A root found for an earlier view is taken again.
    std::optional<Extended> Solve(int order, Extended a, Extended ga, Extended b, Extended gb) {
        if (const std::optional<Extended> known = F_.KnownRoot(order, a, b))
            return known;
        CurveOrder* next = order < 3 && Has(order + 1) ? &F_.Order(order + 1) : nullptr;
        const std::optional<CurveRoot> root = SolveBracket(F_.Order(order), next, a, ga, b, gb);
        if (!root)
            return std::nullopt;
        F_.RememberRoot(order, root->X);
        return root->X;
    }
    bool Joined(std::size_t i) const { return i < S_.Joined.size() && S_.Joined[i] != 0; }
    void Add(std::vector<GraphMark>& marks, GraphMarkKind kind, Extended x);
    void Roots();
    void Extrema();
    void Inflections();
    // The marks of one kind that fit: nearest the view's centre first, each a pixel from the
    // ones taken, at most MaxMarksOfKind; the others counted as left out.
    void Fit(const std::vector<GraphMark>& found, std::vector<GraphMark>& marks);

    GraphFunction& F_;
    const GraphViewport& V_;
    const GraphSamples& S_;
    Extended Dx_;
    Extended Dy_;
    std::vector<GraphMark> Roots_;
    std::vector<GraphMark> Extrema_;
    std::vector<GraphMark> Inflections_;
    std::size_t Candidates_ = 0;
    std::size_t LeftOut_ = 0;
};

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

// A change of sign between joined samples, a zero between samples of opposite signs, or an
// edge of the domain where the curve reaches zero.
void MarkFinder::Roots() {
    for (const DomainEdgePoint& edge : S_.Edges)
        if (Roots_.size() < MaxFoundOfKind)
            if (const std::optional<Extended> x = RootAtDomainEdge(F_.Order(0), edge))
                Add(Roots_, GraphMarkKind::Root, *x);
    const std::vector<Extended>& X = S_.X;
    const std::vector<Extended>& Y = S_.Y;
    for (std::size_t i = 0; i + 1 < X.size() && Roots_.size() < MaxFoundOfKind; ++i) {
        if (!Joined(i))
            continue;
        const int a = Sign(Y[i]), b = Sign(Y[i + 1]);
        if (a == 0 && i > 0 && Joined(i - 1) && Sign(Y[i - 1]) * b < 0)
            Add(Roots_, GraphMarkKind::Root, X[i]);
        else if (a * b < 0)
            if (const std::optional<Extended> x = Solve(0, X[i], Y[i], X[i + 1], Y[i + 1]))
                Add(Roots_, GraphMarkKind::Root, *x);
    }
}

// Where the samples turn, confirmed by a change of sign of the derivative.
void MarkFinder::Extrema() {
    const std::vector<Extended>& X = S_.X;
    const std::vector<Extended>& Y = S_.Y;
    for (std::size_t i = 1;
         i + 1 < X.size() && Candidates_ < MaxCandidates && Extrema_.size() < MaxFoundOfKind; ++i) {
        if (!Joined(i - 1) || !Joined(i))
            continue;
        const int rise = Sign(Y[i] - Y[i - 1]), fall = Sign(Y[i + 1] - Y[i]);
        if (rise * fall >= 0)
            continue;
        ++Candidates_;
        const std::optional<Extended> da = Value(1, X[i - 1]), db = Value(1, X[i + 1]);
        if (!da || !db || Sign(*da) * Sign(*db) >= 0)
            continue;
        const std::optional<Extended> x = Solve(1, X[i - 1], *da, X[i + 1], *db);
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
        Add(Extrema_, kind, *x);
    }
}

// Where the bending of the samples changes, confirmed by a change of sign of the second
// derivative.
void MarkFinder::Inflections() {
    const std::vector<Extended>& X = S_.X;
    const std::vector<Extended>& Y = S_.Y;
    int lastBend = 0;
    std::size_t lastIndex = 0;
    for (std::size_t i = 1;
         i + 1 < X.size() && Candidates_ < MaxCandidates && Inflections_.size() < MaxFoundOfKind;
         ++i) {
        if (!Joined(i - 1) || !Joined(i)) {
            lastBend = 0;
            continue;
        }
        // How far the middle sample lies below the chord of its neighbours; a bend within the
        // rounding of the values says nothing.
        const Extended t = (X[i] - X[i - 1]) / (X[i + 1] - X[i - 1]);
        const Extended below = Y[i - 1] + (Y[i + 1] - Y[i - 1]) * t - Y[i];
        const Extended noise =
            1e-16L * (std::fabs(Y[i - 1]) + std::fabs(Y[i]) + std::fabs(Y[i + 1]));
        if (std::fabs(below) <= noise)
            continue;
        const int bend = Sign(below);
        if (lastBend != 0 && bend != lastBend) {
            ++Candidates_;
            const Extended a = X[lastIndex - 1], b = X[i + 1];
            const std::optional<Extended> ga = Value(2, a), gb = Value(2, b);
            if (ga && gb && Sign(*ga) * Sign(*gb) < 0)
                if (const std::optional<Extended> x = Solve(2, a, *ga, b, *gb))
                    Add(Inflections_, GraphMarkKind::Inflection, *x);
        }
        lastBend = bend;
        lastIndex = i;
    }
}

void MarkFinder::Fit(const std::vector<GraphMark>& found, std::vector<GraphMark>& marks) {
    const Extended centre = V_.XMin + (V_.XMax - V_.XMin) / 2;
    std::vector<GraphMark> order = found;
    std::stable_sort(order.begin(), order.end(), [&](const GraphMark& a, const GraphMark& b) {
        return std::fabs(a.X - centre) < std::fabs(b.X - centre);
    });
    std::vector<GraphMark> taken;
    for (const GraphMark& mark : order) {
        const bool crowded = taken.size() >= MaxMarksOfKind ||
                             std::any_of(taken.begin(), taken.end(), [&](const GraphMark& t) {
                                 return t.Kind == mark.Kind && std::fabs(t.X - mark.X) < Dx_;
                             });
        if (crowded)
            ++LeftOut_;
        else
            taken.push_back(mark);
    }
    marks.insert(marks.end(), taken.begin(), taken.end());
}

std::vector<GraphMark> MarkFinder::Run() {
    Roots();
    if (Has(1))
        Extrema();
    if (Has(2))
        Inflections();
    // A root next to a double root is the rounding of the touching value.
    std::vector<GraphMark> roots;
    for (const GraphMark& root : Roots_) {
        bool beside = false;
        for (const GraphMark& e : Extrema_)
            beside =
                beside || (e.Kind == GraphMarkKind::DoubleRoot && std::fabs(e.X - root.X) <= Dx_);
        if (!beside)
            roots.push_back(root);
    }
    std::vector<GraphMark> marks;
    Fit(roots, marks);
    Fit(Extrema_, marks);
    Fit(Inflections_, marks);
    std::stable_sort(marks.begin(), marks.end(),
                     [](const GraphMark& a, const GraphMark& b) { return a.X < b.X; });
    return marks;
}

} // namespace

std::vector<GraphMark> FindGraphMarks(GraphFunction& function, const GraphViewport& view,
                                      const GraphSamples& samples, std::size_t* leftOut) {
    MarkFinder finder(function, view, samples);
    std::vector<GraphMark> marks = finder.Run();
    if (leftOut != nullptr)
        *leftOut = finder.LeftOut();
    return marks;
}

} // namespace kalmor
