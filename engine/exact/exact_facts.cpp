// What exact mathematics says about one formula of one variable.
#include "engine/exact/exact_facts.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/exact/kernel_form.h"
#include "engine/exact/simplest_form.h"
#include "engine/exact/tree_value.h"
#include "engine/exact/typeset.h"
#include "engine/functions/printer.h"
#include "engine/values/var_depot.h"

namespace kalmor {

namespace {

// Gathers limits, derivatives, zeros, extrema, inflection points, sign intervals and the range of
// one formula. ExactFactsOf drives the work: PointsOf turns closed-form zeros of a derivative into
// points of the curve, Breaks merges these with the poles, and RangeOf and ExcludeHoles build the
// range from what is already in the facts. Exact values are checked against numerical ones, which
// are computed through the one depot variable that Curve refers to, so ExactFactsOf saves that
// variable's value first and restores it before returning. SignOf gives 0 both for a zero and for
// a missing value.
int SignOf(const std::optional<Extended>& v) {
    if (!v)
        return 0;
    return (*v > 0.0L) - (*v < 0.0L);
}

// The formula and its variable, for values at points.
struct Curve {
    // References and a view only: the tree, the name, the depot and the variable must outlive the
    // Curve.
    TKaOperatorNode& F;
    std::string_view Variable;
    TKaVarDepot& Depot;
    TKaSingleVariable& X;

    std::optional<Extended> At(TKaOperatorNode& g, Extended x) const {
        return TreeValueAt(g, X, x);
    }
};

// The zeros of g in closed form with the points of the curve there.
ExactPoints PointsOf(const Curve& c, TKaOperatorNode& g) {
    ExactPoints out;
    const std::optional<ClosedZeros> zeros = ClosedFormZeros(g, c.Variable, c.Depot);
    if (!zeros)
        return out;
    // Taken over before points are skipped below, so dropping a zero where f is undefined does not
    // make the list incomplete.
    out.Complete = zeros->Complete;
    for (const ExactRoot& r : zeros->Roots) {
        ExactPoint p{r, ExactValueAt(c.F, c.Variable, r.X, c.Depot), 0.0L};
        const std::optional<Extended> y = c.At(c.F, r.Value);
        if (!y)
            continue; // a zero of a numerator where f is undefined
        // The check below is absolute for small values and relative for large ones: 1e-9 at y =
        // 0.5, but 1e-6 at y = 1000.
        p.YValue = p.Y ? p.Y->Value() : *y;
        // An exact value is given only where the numerical one confirms it.
        if (p.Y && std::fabs(p.Y->Value() - *y) > 1e-9L * std::max(1.0L, std::fabs(*y)))
            p.Y.reset();
        out.Points.push_back(std::move(p));
    }
    return out;
}

// Whether g changes its sign at x.
bool ChangesSign(const Curve& c, TKaOperatorNode& g, Extended x) {
    // The step grows with x so that it is not lost in rounding: 1e-6 near 0, 0.002 at x = 2000.
    const Extended h = 1e-6L * std::max(1.0L, std::fabs(x));
    const int left = SignOf(c.At(g, x - h)), right = SignOf(c.At(g, x + h));
    // A side that is zero or undefined counts as no change. For x^4 the second derivative 12x^2 is
    // positive on both sides of 0, so 0 is no inflection point.
    return left != 0 && right != 0 && left != right;
}

CurveLine TangentAt(const Curve& c, TKaOperatorNode& d1, const ExactPoint& p) {
    // The exact line needs y, the slope m and the product m·x all exact; otherwise the numerical
    // tangent is used. For x^3 at x = 1, y = 1 and m = 3 give the offset 1 − 3 = −2.
    if (p.Y) {
        const std::optional<ExactValue> m = ExactValueAt(d1, c.Variable, p.X.X, c.Depot);
        const std::optional<ExactValue> mx =
            m ? ExactValue::Product(*m, p.X.X) : std::optional<ExactValue>();
        if (m && mx)
            return CurveLine{Coefficient::Of(*m), Coefficient::Of(*p.Y - *mx)};
    }
    return Tangent(p.X.Value, p.YValue, c.At(d1, p.X.Value).value_or(0.0L));
}

std::vector<SignBreak> Breaks(const std::vector<ExactRoot>& zeros, const ExactRoots& poles) {
    std::vector<SignBreak> breaks;
    for (const ExactRoot& r : zeros)
        breaks.push_back({r.Value, SignBreak::Zero, r.X.Text(TextStyle::Unicode)});
    for (const ExactRoot& r : poles.Roots)
        breaks.push_back({r.Value, SignBreak::Gap, r.X.Text(TextStyle::Unicode)});
    // Zeros and poles come from two separate lists, so only sorting puts them in order along the
    // axis.
    std::sort(breaks.begin(), breaks.end(),
              [](const SignBreak& a, const SignBreak& b) { return a.X < b.X; });
    return breaks;
}

RangeValue LimitValue(const InfinityLimit& l, const NumberText& number) {
    RangeValue v;
    // A limit is approached and does not by itself count as a value f takes. RangeOf lets only
    // finite and infinite limits through, so What keeps its default just for a finite one.
    v.Reached = false;
    if (l.Kind == LimitKind::PlusInfinity)
        v.What = RangeValue::PlusInfinity;
    else if (l.Kind == LimitKind::MinusInfinity)
        v.What = RangeValue::MinusInfinity;
    v.Y = l.Value.Value;
    v.Text = l.Value.Exact ? l.Value.Exact->Text(TextStyle::Unicode) : number(l.Value.Value);
    v.Exact = l.Value.Exact.has_value();
    return v;
}

// ±∞ as f approaches the pole p from side (-1 left, +1 right).
RangeValue PoleSide(const std::function<int(Extended)>& sign, Extended p, Extended gap, int side) {
    // The probe lies a millionth of the gap away from the pole, with a floor that grows with |p|
    // so that p ± h stays distinct from p. For 1/x at 0 with a gap of 1, the signs at −1e-6 and
    // 1e-6 give −∞ on the left and +∞ on the right.
    const Extended h = std::max(gap * 1e-6L, 1e-12L * std::max(1.0L, std::fabs(p)));
    RangeValue v;
    v.Reached = false;
    v.What = sign(p + side * h) > 0 ? RangeValue::PlusInfinity : RangeValue::MinusInfinity;
    return v;
}

// The range from the values at the zeros of f', the limits at ±∞ and at the poles.
std::vector<RangeInterval> RangeOf(const ExactRoots& poles,
                                   const std::function<int(Extended)>& sign,
                                   const ExactFacts& facts, const NumberText& number) {
    const auto settled = [](const InfinityLimit& l) {
        return l.Kind == LimitKind::Finite || l.Kind == LimitKind::PlusInfinity ||
               l.Kind == LimitKind::MinusInfinity;
    };
    // Without a settled limit at both ends the outer pieces have no known bound, so the range
    // stays empty, which stands for undecided.
    if (!settled(facts.MinusInfinity) || !settled(facts.PlusInfinity))
        return {};
    // n poles cut the line into n + 1 pieces: pieces[i] ends at edges[i] and pieces[i + 1] starts
    // there. This and the search below need the poles in ascending order.
    std::vector<RangePiece> pieces(poles.Roots.size() + 1);
    std::vector<Extended> edges;
    for (const ExactRoot& p : poles.Roots)
        edges.push_back(p.Value);
    for (std::size_t i = 0; i < edges.size(); ++i) {
        // An outermost pole has no neighbour on its outer side, so a gap of 1 is assumed there.
        // Poles at −1 and 1 give the first one a left gap of 1 and a right gap of 2.
        const Extended left = i == 0 ? 1.0L : edges[i] - edges[i - 1];
        const Extended right = i + 1 == edges.size() ? 1.0L : edges[i + 1] - edges[i];
        pieces[i].push_back(PoleSide(sign, edges[i], left, -1));
        pieces[i + 1].push_back(PoleSide(sign, edges[i], right, 1));
    }
    // With no poles front and back are the same piece, which then receives both limits.
    pieces.front().push_back(LimitValue(facts.MinusInfinity, number));
    pieces.back().push_back(LimitValue(facts.PlusInfinity, number));
    for (const ExactPoint& c : facts.Critical.Points) {
        // The index is the number of poles to the left of the point: with poles at −1 and 1, the
        // point 0 falls in piece 1, the middle one.
        const std::size_t piece = static_cast<std::size_t>(
            std::lower_bound(edges.begin(), edges.end(), c.X.Value) - edges.begin());
        RangeValue v;
        v.Y = c.YValue;
        v.Text = c.Y ? c.Y->Text(TextStyle::Unicode) : number(c.YValue);
        v.Exact = c.Y.has_value();
        pieces[piece].push_back(std::move(v));
    }
    return ValueRange(pieces);
}

// The range without the limits of removable gaps that f takes nowhere else; emptied where
// that cannot be decided (the gaps or the other solutions not all in closed form).
void ExcludeHoles(std::vector<RangeInterval>& range, const std::optional<Polynomial>& undefined,
                  const RationalFunction& f) {
    if (range.empty())
        return;
    // The zeros of this polynomial are the places where the formula as written has no value, even
    // if f, its rational form, has one.
    const ExactRoots places = undefined ? SolveExactly(*undefined) : ExactRoots{};
    if (!undefined || !places.Complete) {
        range.clear();
        return;
    }
    // A place is recognised by an exact zero of the polynomial, not by comparing decimals.
    const auto isPlace = [&](const ExactValue& x) {
        const std::optional<ExactValue> u = ExactAt(*undefined, x);
        return u && u->IsZero();
    };
    for (const ExactRoot& place : places.Roots) {
        const std::optional<ExactValue> den = ExactAt(f.Den, place.X);
        if (den && den->IsZero())
            continue; // a pole
        const std::optional<ExactValue> limit = ExactAt(f, place.X);
        // The limit must be rational because it becomes a coefficient of the polynomial below;
        // with any other limit the question stays open and the range is cleared.
        const std::optional<Rational> q = limit ? limit->AsRational() : std::nullopt;
        if (!q) {
            range.clear();
            return;
        }
        // Away from poles f takes the value q just where Num − q·Den is zero. For (x^2 − 1)/(x −
        // 1), reduced to x + 1, the gap at 1 has the limit 2, and x + 1 − 2 vanishes only at 1
        // itself, so 2 leaves the range.
        const Polynomial rest = f.Num - f.Den * Polynomial::Constant(*q);
        const ExactRoots others = rest.IsZero() ? ExactRoots{} : SolveExactly(rest);
        if (!others.Complete) {
            range.clear();
            return;
        }
        // A zero polynomial means that f is constantly q, so the value is taken at other points
        // too.
        const bool takenElsewhere =
            rest.IsZero() || std::any_of(others.Roots.begin(), others.Roots.end(),
                                         [&](const ExactRoot& o) { return !isPlace(o.X); });
        if (!takenElsewhere)
            ExcludeValue(range, limit->Value(), limit->Text(TextStyle::Unicode));
    }
}

// Whether f is continuous on the whole line but for the poles: a rational function, or a
// polynomial in e^(r·U) whose coefficients are polynomials.
bool WholeLine(const TKaOperatorNode& root, std::string_view variable, bool rational) {
    if (rational)
        return true;
    const std::optional<KernelFormula> k = ReadKernelFormula(root, variable);
    // Other kernels are turned down, such as ln, which is not defined on the whole line.
    if (!k || k->K.What != Kernel::Exp)
        return false;
    // A coefficient with a denominator could add a gap that the pole list does not hold: x·e^x
    // passes, e^x/x does not.
    return std::all_of(k->Form.begin(), k->Form.end(),
                       [](const auto& term) { return term.second.IsPolynomial(); });
}

std::vector<ExactRoot> RootsOf(const ExactPoints& points) {
    std::vector<ExactRoot> roots;
    for (const ExactPoint& p : points.Points)
        roots.push_back(p.X);
    return roots;
}

} // namespace

std::optional<ClosedZeros> ClosedFormZeros(TKaOperatorNode& root, std::string_view variable,
                                           TKaVarDepot& depot) {
    // The zeros come from the numerator alone and may include points where the formula itself is
    // undefined; PointsOf filters those out.
    if (const std::optional<RationalFunction> r = ExtractRational(root, variable)) {
        const ExactRoots roots = SolveExactly(r->Num);
        return ClosedZeros{roots.Roots, roots.Complete};
    }
    const std::optional<KernelRoots> kernel = KernelZeros(root, variable, depot);
    // No result means that neither method could read the formula, which differs from a complete
    // list without zeros.
    if (!kernel)
        return std::nullopt;
    ClosedZeros zeros;
    zeros.Complete = kernel->Complete;
    for (const ExactValue& x : kernel->Roots)
        zeros.Roots.push_back({x, x.Value(), 0});
    return zeros;
}

ExactFacts ExactFactsOf(TKaOperatorNode& root, std::string_view variable, TKaVarDepot& depot,
                        const NumberText& number) {
    ExactFacts facts;
    facts.MinusInfinity = LimitAtInfinity(root, variable, -1, depot);
    facts.PlusInfinity = LimitAtInfinity(root, variable, 1, depot);
    facts.AtZero = ExactValueAt(root, variable, ExactValue(), depot);
    const int index = depot.IndexOf(variable);
    // The limits and the exact value at zero do not need the variable object, so they are kept
    // even when the depot does not know the name.
    if (index < 0)
        return facts;
    TKaSingleVariable& x = *depot.VariableAt(index);
    const Extended saved = x.AsExtended();
    const Curve curve{root, variable, depot, x};
    facts.AtZeroValue = curve.At(root, 0.0L);
    // The exact value is dropped when the formula has no numerical value at 0.
    if (!facts.AtZeroValue)
        facts.AtZero.reset();
    std::array<NodePtr, 4> trees;
    std::array<FormulaForms, 4> forms;
    // Order 0 is the formula itself. The loop stops at the first missing tree and the later ones
    // stay null, so a non-null trees[2] implies a non-null trees[1].
    for (int order = 0; order <= 3; ++order) {
        NodePtr& tree = trees[static_cast<std::size_t>(order)];
        tree = SimplestDerivative(root, variable, order, depot);
        if (tree == nullptr)
            break;
        FormulaForms& form = forms[static_cast<std::size_t>(order)];
        form.Plain = PrintNode(*tree, true);
        form.Unicode = TypesetText(*tree);
        form.Html = TypesetHtml(*tree);
        // The texts are handed over only as a full set of four; a missing third derivative costs
        // just these, and the analysis goes on.
        if (order == 3)
            facts.Forms = std::move(forms);
    }
    if (trees[2] == nullptr) {
        x.SetAsExtended(saved);
        return facts;
    }
    facts.Zeros = PointsOf(curve, root);
    facts.Critical = PointsOf(curve, *trees[1]);
    const ExactPoints candidates = PointsOf(curve, *trees[2]);
    facts.Inflection.Complete = candidates.Complete;
    for (const ExactPoint& p : candidates.Points) {
        if (!ChangesSign(curve, *trees[2], p.X.Value))
            continue;
        // The tangent and its point are added together, so both lists match index by index.
        facts.InflectionTangents.push_back(TangentAt(curve, *trees[1], p));
        facts.Inflection.Points.push_back(p);
    }
    std::optional<Polynomial> undefined;
    const std::optional<RationalFunction> f = ExtractRational(root, variable, undefined);
    ExactRoots poles;
    if (f) {
        poles = SolveExactly(f->Den);
        facts.Rational = RationalFacts{*f, poles};
    }
    // Sign intervals hold only if each break is known: f must be continuous between the poles, and
    // the list of poles must be complete.
    if (WholeLine(root, variable, f.has_value()) && poles.Complete) {
        // The returned functions refer to curve and to a tree, so they must not be kept beyond
        // this call.
        auto signOf = [&curve](TKaOperatorNode& g) {
            return [&curve, &g](Extended at) { return SignOf(curve.At(g, at)); };
        };
        const std::function<int(Extended)> d1 = signOf(*trees[1]), d2 = signOf(*trees[2]);
        // One missed critical point could hide an extremum, so both results wait for a complete
        // list. RangeOf reads the limits and Critical from facts, which must be filled by now.
        if (facts.Critical.Complete) {
            facts.Monotonicity = SignIntervals({}, Breaks(RootsOf(facts.Critical), poles), {}, d1);
            facts.Range = RangeOf(poles, signOf(root), facts, number);
            if (f)
                ExcludeHoles(facts.Range, undefined, *f);
        }
        // All zeros of the second derivative serve as breaks here, including those without a sign
        // change that were left out of Inflection.
        if (candidates.Complete)
            facts.Curvature = SignIntervals({}, Breaks(RootsOf(candidates), poles), {}, d2);
    }
    x.SetAsExtended(saved);
    return facts;
}

} // namespace kalmor
