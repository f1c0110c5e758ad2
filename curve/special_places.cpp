// The classifier of special places of a function of one variable.
#include "curve/special_places.h"

#include <algorithm>
#include <cmath>

#include "curve/curve_function.h"
#include "curve/curve_limits.h"
#include "curve/curve_numerics.h"
#include "curve/root_finder.h"

namespace kalmor {

namespace {

// Limits found at points agree to what the rounding near the point lets them.
bool SameLimit(Extended a, Extended b) {
    return std::fabs(a - b) <= 1e-7L * Scale(std::max(std::fabs(a), std::fabs(b)));
}

// Whether the values on both sides of x stay apart as the points close in on it.
bool SidesApart(CurveOrder& f, Extended x, Extended spacing) {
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
bool Approaches(CurveOrder& f, Extended x, Extended value, Extended spacing) {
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

// A hole's value: the limit both sides agree on, as the analysis finds it (2 for
// (x^3-x)/(x-1) at 1, not the rounding of the values beside it); else the mean of the nearest
// values, near.
Extended HoleValue(CurveOrder& f, Extended p, Extended dx, Extended dy, Extended near) {
    const CurveTrend left = OneSidedLimit(f, p, -1, dx);
    const CurveTrend right = OneSidedLimit(f, p, 1, dx);
    if (left.Kind != TrendKind::Limit || right.Kind != TrendKind::Limit ||
        !(std::fabs(left.Limit - right.Limit) <= dy / 2) || !(std::fabs(left.Limit - near) <= dy))
        return near;
    return left.Limit == right.Limit ? left.Limit : (left.Limit + right.Limit) / 2;
}

} // namespace

std::optional<CurveGap> ClassifyPlace(CurveOrder& f, Extended x, Extended spacing) {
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
    // Values that leave the number range on their way to x (exp(1/x) right of 0): a one-sided
    // pole, as the graph tells it.
    for (const int side : {-1, 1}) {
        const Extended away = x + side * spacing;
        if ((side < 0 ? left : right).Kind == TrendKind::Undefined && f.At(away) &&
            OverflowsAtEdge(f, FindDomainEdge(f, away, x, 200), spacing)) {
            gap.Kind = GapKind::Pole;
            gap.OneSided = true;
            return gap;
        }
    }
    return std::nullopt; // a bound of the domain: the domain tells of it
}

std::optional<CurveKink> ClassifyKink(CurveOrder& f, Extended x, Extended spacing) {
    const std::optional<Extended> at = f.At(x);
    if (!at)
        return std::nullopt;
    const auto slopes = [&](Extended h) -> std::optional<CurveKink> {
        const std::optional<Extended> left = f.At(x - h);
        const std::optional<Extended> right = f.At(x + h);
        if (!left || !right)
            return std::nullopt;
        return CurveKink{(*at - *left) / h, (*right - *at) / h};
    };
    const std::optional<CurveKink> far = slopes(spacing / 4096.0L);
    const std::optional<CurveKink> near = slopes(spacing / 16777216.0L);
    if (!far || !near)
        return std::nullopt;
    const Extended farStep = std::fabs(far->RightSlope - far->LeftSlope);
    const Extended nearStep = std::fabs(near->RightSlope - near->LeftSlope);
    const Extended size = std::fabs(near->LeftSlope) + std::fabs(near->RightSlope);
    if (!(nearStep >= 0.5L * farStep && nearStep > 1e-6L * Scale(size)))
        return std::nullopt;
    return near;
}

DomainEdgePoint FindDomainEdge(CurveOrder& f, Extended defined, Extended undefined, int steps,
                               Extended width) {
    Extended value = f.At(defined).value_or(0.0L);
    Bisect(
        defined, undefined, steps,
        [&](Extended m) {
            if (const std::optional<Extended> y = f.At(m)) {
                value = *y;
                return BisectSide::Low;
            }
            return BisectSide::High;
        },
        width);
    return {defined, value, undefined};
}

bool OverflowsAtEdge(CurveOrder& f, const DomainEdgePoint& edge, Extended spacing) {
    constexpr Extended NearOverflow = 1e4900L;
    if (!(std::fabs(edge.Value) > NearOverflow))
        return false;
    const Extended away = edge.Defined + (edge.Defined < edge.Undefined ? -spacing : spacing);
    const std::optional<Extended> farther = f.At(away);
    if (farther && !(std::fabs(*farther) < 1e2450L))
        return false;
    return !f.At(edge.Undefined) && f.Overflowed();
}

std::optional<Extended> RootAtDomainEdge(CurveOrder& f, const DomainEdgePoint& edge) {
    const Extended reach = 4.0L * std::fabs(edge.Undefined - edge.Defined);
    Extended x = edge.Defined;
    if (std::fabs(edge.Defined) <= reach && std::fabs(edge.Undefined) <= reach && f.At(0.0L))
        x = 0.0L;
    else if (const Extended nice = RoundSignificant(x, 12);
             std::fabs(nice - x) <= reach && f.At(nice))
        x = nice;
    const std::optional<Extended> y = f.At(x);
    if (!y || !NumericalZero(f, x, *y))
        return std::nullopt;
    return x;
}

ResolvedPlace ResolvePlace(CurveOrder& f, Extended p, Extended dx, Extended dy) {
    // One-sided values at shrinking distances: a pixel's thousandth down to a few ulp.
    const Extended unit = std::max(Ulp(p), std::fabs(dx) * 0x1p-60L);
    const Extended distances[] = {dx * 0x1p-10L, dx * 0x1p-24L, 64 * unit, 4 * unit};
    Extended left[4], right[4], used[4];
    int levels = 0;
    for (const Extended d : distances) {
        if ((levels > 0 && d >= used[levels - 1]) || p - d == p || p + d == p)
            continue;
        const std::optional<Extended> l = f.At(p - d), r = f.At(p + d);
        if (!l || !r) {
            ResolvedPlace undefined;
            undefined.What = ResolvedPlace::Undefined;
            undefined.X = l ? p + d : p - d;
            return undefined;
        }
        left[levels] = *l;
        right[levels] = *r;
        used[levels] = d;
        ++levels;
    }
    ResolvedPlace found;
    if (levels == 0)
        return found;
    const Extended tol = dy / 2;
    bool jumpEverywhere = true;
    for (int k = 0; k < levels; ++k)
        jumpEverywhere = jumpEverywhere && std::fabs(left[k] - right[k]) > tol;
    const auto diverges = [&](const Extended* side) {
        return std::fabs(side[levels - 1] - side[0]) > 8 * tol &&
               std::fabs(side[levels - 1]) > std::fabs(side[0]);
    };
    const bool pole = diverges(left) || diverges(right);
    // Values of one sign growing at every step towards p, by more than a few pixels.
    const auto runsOff = [&](const Extended* side) {
        for (int k = 1; k < levels; ++k)
            if (Sign(side[k]) != Sign(side[0]) || !(std::fabs(side[k]) > std::fabs(side[k - 1])))
                return false;
        return levels > 1 && diverges(side);
    };
    // Running off on both sides is a pole even where p itself has a value (tan(x)^2 at the
    // nearest number to pi/2): with or without a change of sign.
    const bool twoSided = runsOff(left) && runsOff(right);
    const std::optional<Extended> here = f.At(p);
    const int near = levels > 1 ? 1 : 0;
    const int end = pole ? levels - 1 : near;
    found.X = p;
    found.Left = {p - used[end], left[end]};
    found.Right = {p + used[end], right[end]};
    if (jumpEverywhere || (pole && !here) || twoSided) {
        found.What = ResolvedPlace::Break;
        found.Pole = pole;
    } else if (!here) {
        found.What = ResolvedPlace::Hole;
        found.Y = HoleValue(f, p, dx, dy, (left[near] + right[near]) / 2);
    }
    return found;
}

} // namespace kalmor
