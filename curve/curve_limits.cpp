// Limits of a function of one variable.
#include "curve/curve_limits.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "curve/curve_function.h"
#include "curve/curve_numerics.h"

namespace kalmor {

namespace {

// The values of g at c + side * spacing * 4^-k, k = 1 .. 12.
struct LimitSeries {
    std::vector<Extended> Values; // defined ones, farthest first
    int Undefined = 0;
};

LimitSeries Approach(CurveOrder& g, Extended c, int side, Extended spacing) {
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

CurveTrend OneSidedLimit(CurveOrder& g, Extended c, int side, Extended spacing) {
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
    // Values that keep turning without closing in swing (sin(1/x) at 0), whatever two of their
    // differences happen to be; rounding noise and a swing that dies out (x*sin(1/x)) do close in.
    int turns = 0;
    for (std::size_t i = 1; i + 1 < n; ++i)
        turns += Sign(v[i] - v[i - 1]) * Sign(v[i + 1] - v[i]) < 0;
    const auto spread = [&](std::size_t from, std::size_t to) {
        const auto [low, high] = std::minmax_element(v.begin() + from, v.begin() + to);
        return *high - *low;
    };
    if (turns >= 3 && spread(n - 4, n) > 0.1L * spread(0, 4) &&
        spread(n - 4, n) > 1e-12L * Scale(top)) {
        trend.Kind = TrendKind::Oscillates;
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

// The values of g at side * 2^k, off the integers and the multiples of pi, until they leave
// the number range.
struct FarValues {
    std::vector<Extended> X;
    std::vector<Extended> Y;
    bool Overflow = false;
    int UndefinedTail = 0; // undefined points since the last defined one
};

FarValues Reach(CurveOrder& g, int side) {
    FarValues far;
    Extended x = 1.1180339887498948482L;
    for (int k = 1; k <= 40; ++k) {
        x *= 2.0L;
        const std::optional<Extended> y = g.At(side * x);
        if (!y) {
            // An overflow, or a failure right after values far beyond 1E+1000 (cosh of
            // a large negative number fails by a division): the values left the range.
            if (g.Overflowed() || (!far.Y.empty() && std::fabs(far.Y.back()) > 1e1000L)) {
                far.Overflow = true;
                break;
            }
            ++far.UndefinedTail;
            continue;
        }
        far.UndefinedTail = 0;
        far.X.push_back(side * x);
        far.Y.push_back(*y);
    }
    return far;
}

// The line a * x + b the last values of a growing function follow, when they do.
void FindAsymptote(const std::vector<Extended>& xs, const std::vector<Extended>& ys,
                   CurveTrend& trend) {
    const std::size_t n = ys.size();
    // f(x) / x and f(x) - a * x settle.
    const Extended a1 = ys[n - 1] / xs[n - 1];
    const Extended a2 = ys[n - 2] / xs[n - 2];
    const Extended a = RoundSignificant(a1, 9);
    if (!(a != 0.0L && std::fabs(a1 - a2) <= 1e-9L * std::fabs(a1)))
        return;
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

// The trend of at least eight defined values far out, all within the number range.
CurveTrend Settled(const FarValues& far, CurveTrend trend) {
    const std::vector<Extended>& ys = far.Y;
    const std::size_t n = ys.size();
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
    const TrendKind growth = ys[n - 1] > 0 ? TrendKind::GrowsUp : TrendKind::GrowsDown;
    if (d1 <= 1e-9L * top && d2 <= 1e-9L * top && d3 <= 1e-8L * top) {
        trend.Kind = TrendKind::Limit;
        // The points double: an error falling like 1/x cancels in 2 y(2x) - y(x).
        const Extended extrapolated = 2.0L * ys[n - 1] - ys[n - 2];
        Extended limit =
            RoundSignificant(std::isfinite(extrapolated) ? extrapolated : ys[n - 1], 12);
        if (std::fabs(limit) <= 1e-12L)
            limit = 0.0L;
        trend.Limit = limit;
    } else if (monotone && signChanges == 0 && std::fabs(ys[n - 1]) > 1e6L) {
        trend.Kind = growth;
        FindAsymptote(far.X, ys, trend);
    } else if (monotone && signChanges == 0 && d1 >= 0.5L * d3) {
        trend.Kind = growth;
    } else if (signChanges > 0 || !monotone) {
        const bool bounded = std::fabs(high) < 1e6L * Scale(std::fabs(ys[n / 2])) &&
                             std::fabs(low) < 1e6L * Scale(std::fabs(ys[n / 2]));
        trend.Kind = bounded ? TrendKind::Oscillates : TrendKind::OscillatesUnbounded;
    } else {
        trend.Kind = TrendKind::Unknown;
    }
    return trend;
}

} // namespace

CurveTrend TowardsInfinity(CurveOrder& g, int side) {
    CurveTrend trend;
    const FarValues far = Reach(g, side);
    if (far.UndefinedTail >= 8) {
        trend.Kind = TrendKind::Undefined;
        return trend;
    }
    const std::vector<Extended>& ys = far.Y;
    trend.LastX = far.X.empty() ? side * 2.0L : far.X.back();
    const std::size_t n = ys.size();
    // Values that change sign on their way out of the number range swing unboundedly.
    int lateSignChanges = 0;
    for (std::size_t i = n / 2 + 1; i < n; ++i)
        if (Sign(ys[i]) != Sign(ys[i - 1]))
            ++lateSignChanges;
    if (far.Overflow && n >= 2) {
        trend.Kind = lateSignChanges > 0 ? TrendKind::OscillatesUnbounded
                     : ys.back() > 0     ? TrendKind::GrowsUp
                                         : TrendKind::GrowsDown;
        return trend;
    }
    if (n < 8) {
        trend.Kind = far.Overflow ? TrendKind::Unknown : TrendKind::Undefined;
        return trend;
    }
    return Settled(far, trend);
}

} // namespace kalmor
