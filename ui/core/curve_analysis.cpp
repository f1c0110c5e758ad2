// The curve analysis of a formula over an interval: derivatives, domain, symmetry, roots,
// poles and jumps, extrema, inflection points and the behaviour at the edges.
#include "ui/core/curve_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/functions/tree_function.h"
#include "engine/tree/node_codes.h"
#include "engine/tree/operator_node.h"
#include "engine/values/data_type.h"
#include "ui/core/calculation_modes.h"
#include "ui/core/curve_function.h"
#include "ui/core/number_edit.h"

namespace kalmor {

namespace {

// Intervals of the sampling grid.
constexpr int GridIntervals = 2048;
// Subtrees whose zeros may make the formula undefined that are searched at most.
constexpr std::size_t MaxCriticalParts = 8;

int Sign(Extended v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

Extended Scale(Extended x) { return std::max(1.0L, std::fabs(x)); }

// x rounded to digits significant digits: what a limit found at points can claim.
Extended RoundSignificant(Extended x, int digits) {
    if (x == 0.0L || !std::isfinite(x))
        return x;
    char text[64];
    std::snprintf(text, sizeof text, "%.*Le", digits - 1, x);
    return std::strtold(text, nullptr);
}

// ---- limits ----------------------------------------------------------------------------

// The values of g at c + side * spacing * 4^-k, k = 1 .. 12.
struct LimitSeries {
    std::vector<Extended> Values; // defined ones, farthest first
    int Undefined = 0;
};

LimitSeries Approach(CurveFunction& g, Extended c, int side, Extended spacing) {
    LimitSeries series;
    Extended d = spacing;
    for (int k = 1; k <= 12; ++k) {
        d /= 4.0L;
        const Extended x = c + side * d;
        if (x == c)
            break;
        if (const std::optional<Extended> y = g.At(x))
            series.Values.push_back(*y);
        else
            ++series.Undefined;
    }
    return series;
}

} // namespace

CurveTrend OneSidedLimit(CurveFunction& g, Extended c, int side, Extended spacing) {
    CurveTrend trend;
    trend.LastX = c;
    const LimitSeries series = Approach(g, c, side, spacing);
    const std::vector<Extended>& v = series.Values;
    if (v.size() < 6 || series.Undefined > 2) {
        trend.Kind = TrendKind::Undefined;
        return trend;
    }
    const std::size_t n = v.size();
    bool growing = true;
    for (std::size_t i = n - 5; i < n; ++i)
        if (!(std::fabs(v[i]) > std::fabs(v[i - 1])) || Sign(v[i]) != Sign(v[i - 1]))
            growing = false;
    const Extended first = std::fabs(v[1] - v[0]);
    const Extended last = std::fabs(v[n - 1] - v[n - 2]);
    const Extended top = std::fabs(v[n - 1]);
    if (growing && top > 1e3L * std::max(std::fabs(v[0]), 1e-300L)) {
        trend.Kind = v[n - 1] > 0 ? TrendKind::GrowsUp : TrendKind::GrowsDown;
        return trend;
    }
    if (last <= 0.5L * first || last <= 1e-12L * Scale(top)) {
        // Linear convergence in the distance: two Richardson steps over the points 4^-5,
        // 4^-6, 4^-7 of spacing, far enough from c for the rounding of g.
        const Extended l1 = (4.0L * v[5] - v[4]) / 3.0L;
        const Extended l2 = (4.0L * v[6] - v[5]) / 3.0L;
        Extended limit = n > 6 ? (16.0L * l2 - l1) / 15.0L : l1;
        const Extended nearest = v[n - 1];
        // Values that do not settle smoothly (x*sin(1/x)) keep the nearest one.
        if (!std::isfinite(limit) || std::fabs(limit - nearest) > 1e-6L * Scale(nearest))
            limit = nearest;
        Extended largest = 0.0L;
        for (const Extended y : v)
            largest = std::max(largest, std::fabs(y));
        trend.Kind = TrendKind::Limit;
        trend.Limit = std::fabs(limit) <= 1e-6L * largest ? 0.0L : RoundSignificant(limit, 12);
        return trend;
    }
    if (growing) {
        trend.Kind = v[n - 1] > 0 ? TrendKind::GrowsUp : TrendKind::GrowsDown;
        return trend;
    }
    trend.Kind = TrendKind::Oscillates;
    return trend;
}

namespace {

// Towards -inf (side -1) or +inf (side +1): values at side * 2^k.
CurveTrend TowardsInfinity(CurveFunction& g, int side) {
    CurveTrend trend;
    std::vector<Extended> xs;
    std::vector<Extended> ys;
    bool overflow = false;
    int undefinedTail = 0; // undefined points since the last defined one
    // Doubling points off the integers and the multiples of pi.
    Extended x = 1.1180339887498948482L;
    for (int k = 1; k <= 40; ++k) {
        x *= 2.0L;
        const std::optional<Extended> y = g.At(side * x);
        if (!y) {
            // An overflow, or a failure right after values far beyond 1E+1000 (cosh of
            // a large negative number fails by a division): the values left the range.
            if (g.Overflowed() || (!ys.empty() && std::fabs(ys.back()) > 1e1000L)) {
                overflow = true;
                break;
            }
            ++undefinedTail;
            continue;
        }
        undefinedTail = 0;
        xs.push_back(side * x);
        ys.push_back(*y);
    }
    if (undefinedTail >= 8) {
        trend.Kind = TrendKind::Undefined;
        return trend;
    }
    trend.LastX = xs.empty() ? side * 2.0L : xs.back();
    const std::size_t n = ys.size();
    // Values that change sign on their way out of the number range swing unboundedly.
    int lateSignChanges = 0;
    for (std::size_t i = n / 2 + 1; i < n; ++i)
        if (Sign(ys[i]) != Sign(ys[i - 1]))
            ++lateSignChanges;
    if (overflow && n >= 2) {
        trend.Kind = lateSignChanges > 0 ? TrendKind::OscillatesUnbounded
                     : ys.back() > 0     ? TrendKind::GrowsUp
                                         : TrendKind::GrowsDown;
        return trend;
    }
    if (n < 8) {
        trend.Kind = overflow ? TrendKind::Unknown : TrendKind::Undefined;
        return trend;
    }
    Extended low = ys[n / 2];
    Extended high = ys[n / 2];
    int signChanges = 0;
    bool monotone = true;
    for (std::size_t i = n / 2 + 1; i < n; ++i) {
        low = std::min(low, ys[i]);
        high = std::max(high, ys[i]);
        if (Sign(ys[i]) != Sign(ys[i - 1]))
            ++signChanges;
        if (!(std::fabs(ys[i]) >= std::fabs(ys[i - 1])))
            monotone = false;
    }
    const Extended d1 = std::fabs(ys[n - 1] - ys[n - 2]);
    const Extended d2 = std::fabs(ys[n - 2] - ys[n - 3]);
    const Extended d3 = std::fabs(ys[n - 3] - ys[n - 4]);
    const Extended top = std::max(std::fabs(ys[n - 1]), 1.0L);
    if (d1 <= 1e-9L * top && d2 <= 1e-9L * top && d3 <= 1e-8L * top) {
        trend.Kind = TrendKind::Limit;
        // The points double: an error falling like 1/x cancels in 2 y(2x) - y(x).
        const Extended extrapolated = 2.0L * ys[n - 1] - ys[n - 2];
        Extended limit =
            RoundSignificant(std::isfinite(extrapolated) ? extrapolated : ys[n - 1], 12);
        if (std::fabs(limit) <= 1e-12L)
            limit = 0.0L;
        trend.Limit = limit;
        return trend;
    }
    if (monotone && signChanges == 0 && std::fabs(ys[n - 1]) > 1e6L) {
        trend.Kind = ys[n - 1] > 0 ? TrendKind::GrowsUp : TrendKind::GrowsDown;
        // An oblique asymptote: f(x) / x and f(x) - a * x settle.
        const Extended a1 = ys[n - 1] / xs[n - 1];
        const Extended a2 = ys[n - 2] / xs[n - 2];
        const Extended a = RoundSignificant(a1, 9);
        if (a != 0.0L && std::fabs(a1 - a2) <= 1e-9L * std::fabs(a1)) {
            const Extended b1 = ys[n - 1] - a * xs[n - 1];
            const Extended b2 = ys[n - 2] - a * xs[n - 2];
            const Extended b3 = ys[n - 3] - a * xs[n - 3];
            const Extended tol = 1e-6L * Scale(b1);
            if (std::fabs(b1 - b2) <= tol && std::fabs(b2 - b3) <= tol) {
                trend.Asymptote = true;
                trend.Slope = a;
                Extended b = RoundSignificant(b1, 6);
                if (std::fabs(b) <= 1e-6L)
                    b = 0.0L;
                trend.Offset = b;
            }
        }
        return trend;
    }
    if (monotone && signChanges == 0 && d1 >= 0.5L * d3) {
        trend.Kind = ys[n - 1] > 0 ? TrendKind::GrowsUp : TrendKind::GrowsDown;
        return trend;
    }
    if (signChanges > 0 || !monotone) {
        const bool bounded = std::fabs(high) < 1e6L * Scale(std::fabs(ys[n / 2])) &&
                             std::fabs(low) < 1e6L * Scale(std::fabs(ys[n / 2]));
        trend.Kind = bounded ? TrendKind::Oscillates : TrendKind::OscillatesUnbounded;
        return trend;
    }
    trend.Kind = TrendKind::Unknown;
    return trend;
}

// ---- the tree: where the formula can be undefined, and its parity ----------------------

bool IsIntegerConstant(const TKaOperatorNode& node) {
    if (!node.IsConstant())
        return false;
    const Extended v = node.LeafValue();
    return v >= 0.0L && v == std::floor(v);
}

// Subtrees of node whose zeros may be poles or holes: denominators, bases of powers that
// are not natural numbers, and the arguments of tan, cot and coth (as cos, sin and itself).
void CollectCriticalParts(const TKaOperatorNode& node, std::string_view variable,
                          std::vector<std::pair<const TKaOperatorNode*, std::uint16_t>>& parts) {
    for (int i = 0; i < node.ChildCount(); ++i)
        if (node.Child(i) != nullptr)
            CollectCriticalParts(*node.Child(i), variable, parts);
    const auto add = [&](const TKaOperatorNode* part, std::uint16_t wrap) {
        if (part != nullptr && part->ContainsVariable(variable) && parts.size() < MaxCriticalParts)
            parts.emplace_back(part, wrap);
    };
    if (node.ChildCount() == 2 && node.Code == opDiv)
        add(node.Child(1), 0);
    else if (node.ChildCount() == 2 && node.Code == opPow && node.Child(1) != nullptr &&
             !IsIntegerConstant(*node.Child(1)))
        add(node.Child(0), 0);
    else if (node.ChildCount() == 1 && node.Code == fnTan)
        add(node.Child(0), fnCos);
    else if (node.ChildCount() == 1 && node.Code == fnCot)
        add(node.Child(0), fnSin);
    else if (node.ChildCount() == 1 && node.Code == fnCoth)
        add(node.Child(0), 0);
}

// A tree function of part (wrapped in the function wrap unless 0), in variable.
std::unique_ptr<TKaMathTreeFunction> PartFunction(const TKaOperatorNode& part, std::uint16_t wrap,
                                                  std::string_view variable) {
    auto function = std::make_unique<TKaMathTreeFunction>();
    NodePtr tree = part.Clone(&function->VarDepot());
    if (wrap != 0) {
        NodePtr wrapped = TKaOperatorNode::Create(dtExtended, wrap);
        wrapped->AddChild(-1, std::move(tree));
        tree = std::move(wrapped);
    }
    function->SetTree(std::move(tree));
    function->DeclareVariable(variable);
    return function;
}

// The parity of a subtree in variable, from identities alone: constants and other
// variables are even, the variable odd; Neither where no rule applies.
SymmetryKind Parity(const TKaOperatorNode& node, std::string_view variable) {
    using K = SymmetryKind;
    if (node.IsConstant())
        return K::Even;
    if (node.IsVariable())
        return node.ContainsVariable(variable) ? K::Odd : K::Even;
    if (!node.ContainsVariable(variable))
        return K::Even;
    std::vector<K> parts;
    for (int i = 0; i < node.ChildCount(); ++i) {
        if (node.Child(i) == nullptr)
            return K::Neither;
        parts.push_back(Parity(*node.Child(i), variable));
    }
    if (parts.empty())
        return K::Neither;
    const auto all = [&](K k) {
        return std::all_of(parts.begin(), parts.end(), [k](K p) { return p == k; });
    };
    const auto any = [&](K k) {
        return std::any_of(parts.begin(), parts.end(), [k](K p) { return p == k; });
    };
    switch (node.Code) {
    case opNeg:
        return parts[0];
    case opAdd:
        return all(K::Even) ? K::Even : all(K::Odd) ? K::Odd : K::Neither;
    case opMul:
    case opDiv: {
        if (any(K::Neither))
            return K::Neither;
        const auto odd = std::count(parts.begin(), parts.end(), K::Odd);
        return odd % 2 == 0 ? K::Even : K::Odd;
    }
    case opPow: {
        if (parts.size() != 2 || parts[1] != K::Even)
            return K::Neither;
        if (parts[0] == K::Even)
            return K::Even;
        const TKaOperatorNode& exponent = *node.Child(1);
        if (parts[0] != K::Odd || !exponent.IsConstant())
            return K::Neither;
        const Extended n = exponent.LeafValue();
        if (n != std::floor(n))
            return K::Neither;
        return std::fmod(n, 2.0L) == 0.0L ? K::Even : K::Odd;
    }
    case fnSin:
    case fnTan:
    case fnCot:
    case fnArcSin:
    case fnArcTan:
    case fnSinh:
    case fnTanh:
    case fnCoth:
    case fnArcSinh:
    case fnArcTanh:
    case fnSgn:
    case fnTrunc:
        return parts.size() == 1 && parts[0] != K::Neither ? parts[0] : K::Neither;
    case fnCos:
    case fnCosh:
    case fnAbs:
    case fnSqr:
        return parts.size() == 1 && parts[0] != K::Neither ? K::Even : K::Neither;
    case fnRnd:
        return K::Neither;
    default:
        return all(K::Even) ? K::Even : K::Neither;
    }
}

SymmetryVerdict FindSymmetry(CurveFunctions& functions, Extended from, Extended to) {
    SymmetryVerdict verdict;
    TKaMathTreeFunction& f = *functions.Order(0).Tree();
    const SymmetryKind parity = Parity(*f.Tree(), functions.Variable());
    if (parity != SymmetryKind::Neither) {
        verdict.Kind = parity;
        verdict.Symbolic = true;
        return verdict;
    }
    // At points of (0, R], R the larger bound, off any regular grid, and their mirror images.
    CurveFunction& g = functions.Order(0);
    const Extended reach = std::max({std::fabs(from), std::fabs(to), 1.0L});
    bool even = true;
    bool odd = true;
    int compared = 0;
    for (int k = 0; k < 64; ++k) {
        const Extended x = reach * (k + 0.6180339887498949L) / 64.0L;
        const std::optional<Extended> plus = g.At(x);
        const std::optional<Extended> minus = g.At(-x);
        if (!plus != !minus) {
            even = odd = false;
            break;
        }
        if (!plus)
            continue;
        ++compared;
        const Extended tol = 1e-12L * (std::fabs(*plus) + std::fabs(*minus)) + 1e-300L;
        if (std::fabs(*minus - *plus) > tol)
            even = false;
        if (std::fabs(*minus + *plus) > tol)
            odd = false;
    }
    verdict.Points = compared;
    if (compared < 8)
        verdict.Kind = SymmetryKind::Unknown;
    else
        verdict.Kind = even ? SymmetryKind::Even : odd ? SymmetryKind::Odd : SymmetryKind::Neither;
    return verdict;
}

// ---- domain -------------------------------------------------------------------------

// Bisects between a point where g is defined and one where it is not; returns the
// defined side's last point.
Extended DomainBoundary(CurveFunction& g, Extended defined, Extended undefined) {
    const Extended tolerance = std::ldexp(std::fabs(undefined - defined), -62);
    for (int i = 0; i < 100 && std::fabs(undefined - defined) > tolerance; ++i) {
        const Extended mid = defined + (undefined - defined) / 2.0L;
        if (mid == defined || mid == undefined)
            break;
        if (g.At(mid))
            defined = mid;
        else
            undefined = mid;
    }
    // The bound as the user would write it: 0 when it lies within reach, else the defined
    // side rounded, when that still lies on the defined side.
    const Extended reach = 4.0L * std::fabs(undefined - defined);
    if (std::fabs(defined) <= reach && std::fabs(undefined) <= reach)
        return 0.0L;
    const Extended nice = RoundSignificant(defined, 12);
    if (g.At(nice) || std::fabs(nice - undefined) <= reach)
        return nice;
    return defined;
}

// ---- the whole analysis -------------------------------------------------------------

void AddSuspect(std::vector<Extended>& suspects, Extended x) {
    for (const Extended s : suspects)
        if (std::fabs(s - x) <= 1e-9L * Scale(x))
            return;
    suspects.push_back(x);
}

bool NearAny(const std::vector<CurveGap>& gaps, Extended x, Extended distance = 0.0L) {
    for (const CurveGap& gap : gaps)
        if (std::fabs(gap.X - x) <= std::max(distance, 1e-9L * Scale(x)))
            return true;
    return false;
}

// Limits found at points agree to what the rounding near the point lets them.
bool SameLimit(Extended a, Extended b) {
    return std::fabs(a - b) <= 1e-7L * Scale(std::max(std::fabs(a), std::fabs(b)));
}

// Whether the values on both sides of x stay apart as the points close in on it.
bool SidesApart(CurveFunction& f, Extended x, Extended spacing) {
    const auto apart = [&](Extended d) -> std::optional<Extended> {
        const std::optional<Extended> left = f.At(x - d);
        const std::optional<Extended> right = f.At(x + d);
        if (!left || !right)
            return std::nullopt;
        return std::fabs(*right - *left);
    };
    const std::optional<Extended> far = apart(spacing / 4096.0L);
    const std::optional<Extended> near = apart(spacing / 16777216.0L);
    return far && near && *near >= 0.5L * *far && *near > 1e-9L * Scale(*far);
}

// Whether the values on both sides of x close in on value as the points close in on x.
bool Approaches(CurveFunction& f, Extended x, Extended value, Extended spacing) {
    for (const Extended side : {-1.0L, 1.0L}) {
        const std::optional<Extended> far = f.At(x + side * spacing / 4096.0L);
        const std::optional<Extended> near = f.At(x + side * spacing / 16777216.0L);
        if (!far || !near)
            return false;
        const Extended farOff = std::fabs(*far - value);
        const Extended nearOff = std::fabs(*near - value);
        if (nearOff > 0.5L * farOff && nearOff > 1e-9L * Scale(value))
            return false;
    }
    return true;
}

// What kind of gap lies at x, if any.
std::optional<CurveGap> ClassifyGap(CurveFunction& f, Extended x, Extended spacing) {
    if (std::fabs(x) <= 1e-15L * spacing)
        x = 0.0L; // what bisection leaves next to zero
    const CurveTrend left = OneSidedLimit(f, x, -1, spacing);
    const CurveTrend right = OneSidedLimit(f, x, +1, spacing);
    const std::optional<Extended> at = f.At(x);
    const auto infinite = [](const CurveTrend& t) {
        return t.Kind == TrendKind::GrowsUp || t.Kind == TrendKind::GrowsDown;
    };
    CurveGap gap;
    gap.X = x;
    gap.Undefined = !at;
    if (infinite(left) || infinite(right)) {
        gap.Kind = GapKind::Pole;
        gap.OneSided = !(infinite(left) && infinite(right));
        gap.SignChange = infinite(left) && infinite(right) && left.Kind != right.Kind;
        return gap;
    }
    if (left.Kind == TrendKind::Limit && right.Kind == TrendKind::Limit) {
        if (SameLimit(left.Limit, right.Limit) || !SidesApart(f, x, spacing)) {
            if (at && (SameLimit(*at, left.Limit) || Approaches(f, x, *at, spacing)))
                return std::nullopt; // continuous here
            gap.Kind = GapKind::Hole;
            gap.Left = gap.Right = left.Limit;
            if (at) {
                gap.Kind = GapKind::Jump; // a single point off the curve
                gap.Right = *at;
            }
            return gap;
        }
        gap.Kind = GapKind::Jump;
        gap.Left = left.Limit;
        gap.Right = right.Limit;
        return gap;
    }
    if (left.Kind == TrendKind::Oscillates || right.Kind == TrendKind::Oscillates) {
        gap.Kind = GapKind::Oscillation;
        return gap;
    }
    return std::nullopt; // a bound of the domain: the domain tells of it
}

CurvePoint PointAt(CurveFunction& f, PointKind kind, const CurveRoot& root) {
    CurvePoint point;
    point.Kind = kind;
    point.X = root.X;
    point.Exact = root.Exact;
    point.Multiplicity = root.Multiplicity;
    point.Receipt = root.Receipt;
    if (const std::optional<Extended> y = f.At(root.X))
        point.Y = *y;
    return point;
}

// Maximum or minimum by the sign of f'' at x, or by the change of sign of f' round it.
std::optional<PointKind> ExtremumKind(CurveFunctions& fs, Extended x, Extended spacing) {
    if (const std::optional<Extended> second = fs.Order(2).At(x);
        second && *second != 0.0L && !NumericalZero(fs.Order(2), x, *second))
        return *second < 0 ? PointKind::Maximum : PointKind::Minimum;
    const Extended d = std::max(spacing / 64.0L, 64.0L * Ulp(x));
    const std::optional<Extended> before = fs.Order(1).At(x - d);
    const std::optional<Extended> after = fs.Order(1).At(x + d);
    if (!before || !after || Sign(*before) == Sign(*after) || *before == 0.0L || *after == 0.0L)
        return std::nullopt;
    return *before > 0 ? PointKind::Maximum : PointKind::Minimum;
}

} // namespace

AnalysisRange DefaultAnalysisRange(const ModeEdits& edits) {
    AnalysisRange range;
    try {
        const Extended from = ReadNumberEdit(edits.IntgNumFromEdit);
        const Extended to = ReadNumberEdit(edits.IntgNumToEdit);
        if (from != to) {
            range.From = std::min(from, to);
            range.To = std::max(from, to);
        }
    } catch (const EConvertError&) {
    }
    return range;
}

CurveAnalysis AnalyseCurve(TKaMathTreeFunction& function, std::string_view variable,
                           AnalysisRange range, const TKaProgressCallback& progress) {
    TKaProgressMeter meter(progress, 40ULL * GridIntervals);
    CurveAnalysis result;
    if (range.From > range.To)
        std::swap(range.From, range.To);
    result.From = range.From;
    result.To = range.To;
    result.Variable = std::string(variable);
    result.Samples = GridIntervals;
    CurveFunctions fs(function, variable, meter);
    result.Formula = fs.DerivativeText(0);
    result.FirstDerivative = fs.DerivativeText(1);
    result.SecondDerivative = fs.DerivativeText(2);
    result.FirstNumerical = fs.Order(1).Numerical();
    result.SecondNumerical = fs.Order(2).Numerical();
    CurveFunction& f = fs.Order(0);
    CurveFunction& d1 = fs.Order(1);
    CurveFunction& d2 = fs.Order(2);
    CurveFunction& d3 = fs.Order(3);

    const Extended from = range.From;
    const Extended to = range.To;
    if (from == to) {
        result.Defined = f.At(from).has_value();
        return result;
    }
    const Extended spacing = (to - from) / GridIntervals;
    const std::vector<CurveSample> fSamples = SampleCurve(f, from, to, GridIntervals);
    for (const CurveSample& s : fSamples)
        result.Defined = result.Defined || s.Y.has_value();
    if (!result.Defined)
        return result;

    // Domain: runs of undefined samples, bounded by bisection; a run of one point that
    // closes onto itself is a gap, not a part.
    std::vector<Extended> suspects;
    std::vector<Extended> boundaries;
    for (std::size_t i = 0; i < fSamples.size();) {
        if (fSamples[i].Y) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j + 1 < fSamples.size() && !fSamples[j + 1].Y)
            ++j;
        UndefinedPart part;
        part.From = i == 0 ? from : DomainBoundary(f, fSamples[i - 1].X, fSamples[i].X);
        part.To =
            j + 1 == fSamples.size() ? to : DomainBoundary(f, fSamples[j + 1].X, fSamples[j].X);
        f.At(part.From + (part.To - part.From) / 2.0L);
        part.Overflow = f.Overflowed();
        if (i > 0) {
            part.FromIncluded = !f.At(part.From).has_value();
            boundaries.push_back(part.From);
        }
        if (j + 1 < fSamples.size()) {
            part.ToIncluded = !f.At(part.To).has_value();
            boundaries.push_back(part.To);
        }
        if (i == j && i > 0 && j + 1 < fSamples.size() &&
            part.To - part.From <= 1e-9L * Scale(fSamples[i].X))
            AddSuspect(suspects, fSamples[i].X);
        else
            result.Undefined.push_back(part);
        i = j + 1;
    }

    // Zeros of the parts that divide or take a pole: candidates for poles and holes.
    std::vector<std::pair<const TKaOperatorNode*, std::uint16_t>> parts;
    CollectCriticalParts(*f.Tree()->Tree(), variable, parts);
    std::vector<Extended> critical;
    for (const auto& [node, wrap] : parts) {
        CurveFunctions partFunctions(*PartFunction(*node, wrap, variable), variable, meter);
        CurveFunction& p = partFunctions.Order(0);
        const RootSearch zeros =
            FindRoots(p, &partFunctions.Order(1), nullptr, SampleCurve(p, from, to, GridIntervals));
        for (const CurveRoot& zero : zeros.Roots)
            AddSuspect(critical, zero.X);
    }
    for (const Extended x : suspects)
        AddSuspect(critical, x);
    for (const Extended x : FindSteps(f, fSamples))
        AddSuspect(critical, x);

    // Roots of f.
    RootSearch roots = FindRoots(f, &d1, &d2, fSamples);
    for (const Extended x : roots.Breaks)
        AddSuspect(critical, x);
    for (const Extended b : boundaries)
        if (const std::optional<Extended> y = f.At(b); y && NumericalZero(f, b, *y)) {
            CurveRoot root;
            root.X = b;
            root.Exact = *y == 0.0L;
            root.Receipt.Residual = std::fabs(*y);
            roots.Roots.push_back(root);
        }

    // Critical and inflection candidates: roots of f' and f''.
    const std::vector<CurveSample> d1Samples = SampleCurve(d1, from, to, GridIntervals);
    const RootSearch flat = FindRoots(d1, &d2, &d3, d1Samples);
    const std::vector<CurveSample> d2Samples = SampleCurve(d2, from, to, GridIntervals);
    const RootSearch bends = FindRoots(d2, &d3, nullptr, d2Samples);

    // Gaps.
    for (const Extended x : critical)
        if (std::optional<CurveGap> gap = ClassifyGap(f, x, spacing);
            gap && !NearAny(result.Gaps, x))
            result.Gaps.push_back(*gap);
    for (const Extended x : flat.Breaks)
        if (!NearAny(result.Gaps, x, spacing))
            if (std::optional<CurveGap> gap = ClassifyGap(f, x, spacing))
                result.Gaps.push_back(*gap);
    std::sort(result.Gaps.begin(), result.Gaps.end(),
              [](const CurveGap& a, const CurveGap& b) { return a.X < b.X; });

    std::sort(roots.Roots.begin(), roots.Roots.end(),
              [](const CurveRoot& a, const CurveRoot& b) { return a.X < b.X; });
    for (const CurveRoot& root : roots.Roots) {
        if (NearAny(result.Gaps, root.X) ||
            (!result.Roots.empty() && root.X - result.Roots.back().X <= 16.0L * Ulp(root.X)))
            continue;
        result.Roots.push_back(PointAt(f, PointKind::Root, root));
    }

    // Extrema and saddle points from the roots of f'; kinks where f' jumps through zero.
    for (const CurveRoot& root : flat.Roots) {
        if (NearAny(result.Gaps, root.X) || !f.At(root.X))
            continue;
        if (root.Multiplicity % 2 == 0) {
            result.Inflections.push_back(PointAt(f, PointKind::Saddle, root));
            continue;
        }
        if (const std::optional<PointKind> kind = ExtremumKind(fs, root.X, spacing))
            result.Extrema.push_back(PointAt(f, *kind, root));
    }
    for (const Extended x : flat.Breaks) {
        if (NearAny(result.Gaps, x) || !f.At(x))
            continue;
        if (const std::optional<PointKind> kind = ExtremumKind(fs, x, spacing)) {
            CurveRoot at;
            at.X = x;
            CurvePoint point = PointAt(f, *kind, at);
            point.Kink = true;
            result.Extrema.push_back(point);
        }
    }
    std::sort(result.Extrema.begin(), result.Extrema.end(),
              [](const CurvePoint& a, const CurvePoint& b) { return a.X < b.X; });

    // Inflection points: where f'' changes sign, unless a saddle point stands there.
    for (const CurveRoot& root : bends.Roots) {
        if (root.Multiplicity % 2 == 0 || NearAny(result.Gaps, root.X) || !f.At(root.X))
            continue;
        bool saddle = false;
        for (const CurvePoint& p : result.Inflections)
            saddle = saddle || std::fabs(p.X - root.X) <= 1e-9L * Scale(root.X);
        if (!saddle)
            result.Inflections.push_back(PointAt(f, PointKind::Inflection, root));
    }
    std::sort(result.Inflections.begin(), result.Inflections.end(),
              [](const CurvePoint& a, const CurvePoint& b) { return a.X < b.X; });

    result.Symmetry = FindSymmetry(fs, from, to);

    // The edges and beyond.
    result.Left.X = from;
    result.Left.Y = f.At(from);
    if (!result.Left.Y)
        result.Left.Inside = OneSidedLimit(f, from, +1, spacing);
    result.Right.X = to;
    result.Right.Y = f.At(to);
    if (!result.Right.Y)
        result.Right.Inside = OneSidedLimit(f, to, -1, spacing);
    result.MinusInfinity = TowardsInfinity(f, -1);
    result.PlusInfinity = TowardsInfinity(f, +1);
    return result;
}

} // namespace kalmor
