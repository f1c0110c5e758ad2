// What exact mathematics says about one formula of one variable.
#include "engine/exact/exact_facts.h"

#include <algorithm>
#include <cmath>

#include "engine/exact/simplest_form.h"
#include "engine/exact/typeset.h"
#include "engine/functions/printer.h"

namespace kalmor {

namespace {

int SignOf(const std::optional<Extended>& v) {
    if (!v)
        return 0;
    return (*v > 0.0L) - (*v < 0.0L);
}

std::string PointText(const ExactRoot& r) { return r.X.Text(TextStyle::Unicode); }

std::vector<ExactPoint> PointsOf(const RationalFunction& f, const ExactRoots& roots) {
    std::vector<ExactPoint> points;
    for (const ExactRoot& r : roots.Roots) {
        ExactPoint p{r, ExactAt(f, r.X), 0.0L};
        const std::optional<Extended> y = f.At(r.Value);
        p.YValue = p.Y ? p.Y->Value() : y.value_or(0.0L);
        if (!p.Y && !y)
            continue; // a zero of the derivative's numerator at a pole
        points.push_back(std::move(p));
    }
    return points;
}

// The zeros of g's numerator and the poles as breaks of the sign of g, ascending.
std::vector<SignBreak> Breaks(const ExactRoots& zeros, const ExactRoots& poles) {
    std::vector<SignBreak> breaks;
    for (const ExactRoot& r : zeros.Roots)
        breaks.push_back({r.Value, SignBreak::Zero, PointText(r)});
    for (const ExactRoot& r : poles.Roots)
        breaks.push_back({r.Value, SignBreak::Gap, PointText(r)});
    std::sort(breaks.begin(), breaks.end(),
              [](const SignBreak& a, const SignBreak& b) { return a.X < b.X; });
    return breaks;
}

std::vector<SignInterval> SignsOf(const RationalFunction& g, const ExactRoots& zeros,
                                  const ExactRoots& poles) {
    return SignIntervals({}, Breaks(zeros, poles), {},
                         [&g](Extended x) { return SignOf(g.At(x)); });
}

RangeValue LimitValue(const InfinityLimit& l, const NumberText& number) {
    RangeValue v;
    v.Reached = false;
    if (l.Kind == LimitKind::PlusInfinity)
        v.What = RangeValue::PlusInfinity;
    else if (l.Kind == LimitKind::MinusInfinity)
        v.What = RangeValue::MinusInfinity;
    v.Y = l.Value.Value;
    v.Text = l.Value.Exact ? l.Value.Exact->Text(TextStyle::Unicode) : number(l.Value.Value);
    return v;
}

// ±∞ as f approaches the pole p from side (-1 left, +1 right).
RangeValue PoleSide(const RationalFunction& f, Extended p, Extended gap, int side) {
    const Extended h = std::max(gap * 1e-6L, 1e-12L * std::max(1.0L, std::fabs(p)));
    RangeValue v;
    v.Reached = false;
    v.What = SignOf(f.At(p + side * h)) > 0 ? RangeValue::PlusInfinity : RangeValue::MinusInfinity;
    return v;
}

std::vector<RangeInterval> RangeOf(const RationalFacts& facts, const ExactFacts& limits,
                                   const NumberText& number) {
    std::vector<RangePiece> pieces(facts.Poles.Roots.size() + 1);
    std::vector<Extended> edges;
    for (const ExactRoot& p : facts.Poles.Roots)
        edges.push_back(p.Value);
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const Extended left = i == 0 ? 1.0L : edges[i] - edges[i - 1];
        const Extended right = i + 1 == edges.size() ? 1.0L : edges[i + 1] - edges[i];
        pieces[i].push_back(PoleSide(facts.F, edges[i], left, -1));
        pieces[i + 1].push_back(PoleSide(facts.F, edges[i], right, 1));
    }
    pieces.front().push_back(LimitValue(limits.MinusInfinity, number));
    pieces.back().push_back(LimitValue(limits.PlusInfinity, number));
    for (const ExactPoint& c : facts.Critical) {
        const std::size_t piece = static_cast<std::size_t>(
            std::lower_bound(edges.begin(), edges.end(), c.X.Value) - edges.begin());
        RangeValue v;
        v.Y = c.YValue;
        v.Text = c.Y ? c.Y->Text(TextStyle::Unicode) : number(c.YValue);
        pieces[piece].push_back(std::move(v));
    }
    return ValueRange(pieces);
}

std::optional<RationalFacts> RationalFactsOf(const RationalFunction& f, const ExactFacts& limits,
                                             const NumberText& number) {
    RationalFacts facts;
    facts.F = f;
    const RationalFunction d1 = f.Derivative();
    const RationalFunction d2 = d1.Derivative();
    facts.Roots = SolveExactly(f.Num);
    facts.Poles = SolveExactly(f.Den);
    const ExactRoots critical = SolveExactly(d1.Num);
    const ExactRoots inflection = SolveExactly(d2.Num);
    facts.Critical = PointsOf(f, critical);
    facts.CriticalComplete = critical.Complete && facts.Poles.Complete;
    // An inflection point is a zero of f'' of odd multiplicity.
    ExactRoots changes = inflection;
    changes.Roots.erase(std::remove_if(changes.Roots.begin(), changes.Roots.end(),
                                       [](const ExactRoot& r) { return r.Multiplicity % 2 == 0; }),
                        changes.Roots.end());
    facts.Inflection = PointsOf(f, changes);
    facts.InflectionComplete = inflection.Complete && facts.Poles.Complete;
    for (const ExactPoint& p : facts.Inflection) {
        std::optional<CurveLine> line = ExactTangent(f, p.X.X);
        if (!line) {
            const std::optional<Extended> slope = d1.At(p.X.Value);
            line = Tangent(p.X.Value, p.YValue, slope.value_or(0.0L));
        }
        facts.InflectionTangents.push_back(*line);
    }
    if (facts.CriticalComplete) {
        facts.Monotonicity = SignsOf(d1, critical, facts.Poles);
        facts.Range = RangeOf(facts, limits, number);
    }
    if (facts.InflectionComplete)
        facts.Curvature = SignsOf(d2, inflection, facts.Poles);
    return facts;
}

} // namespace

std::optional<ClosedZeros> ClosedFormZeros(TKaOperatorNode& root, std::string_view variable,
                                           TKaVarDepot& depot) {
    if (const std::optional<RationalFunction> r = ExtractRational(root, variable)) {
        const ExactRoots roots = SolveExactly(r->Num);
        return ClosedZeros{roots.Roots, roots.Complete};
    }
    const std::optional<KernelRoots> kernel = KernelZeros(root, variable, depot);
    if (!kernel)
        return std::nullopt;
    ClosedZeros zeros;
    zeros.Complete = kernel->Complete;
    for (const ExactValue& x : kernel->Roots)
        zeros.Roots.push_back({x, x.Value(), 0});
    return zeros;
}

ExactFacts ExactFactsOf(const TKaOperatorNode& root, std::string_view variable, TKaVarDepot& depot,
                        const NumberText& number) {
    ExactFacts facts;
    std::array<FormulaForms, 4> forms;
    bool written = true;
    for (int order = 0; order <= 3 && written; ++order) {
        const NodePtr tree = SimplestDerivative(root, variable, order, depot);
        written = tree != nullptr;
        if (!written)
            break;
        FormulaForms& form = forms[static_cast<std::size_t>(order)];
        form.Plain = PrintNode(*tree, true);
        form.Unicode = TypesetText(*tree);
        form.Html = TypesetHtml(*tree);
    }
    if (written)
        facts.Forms = std::move(forms);
    facts.MinusInfinity = LimitAtInfinity(root, variable, -1, depot);
    facts.PlusInfinity = LimitAtInfinity(root, variable, 1, depot);
    if (const std::optional<RationalFunction> f = ExtractRational(root, variable)) {
        try {
            facts.Rational = RationalFactsOf(*f, facts, number);
        } catch (const ExactOverflow&) {
            facts.Rational.reset();
        }
    }
    return facts;
}

} // namespace kalmor
