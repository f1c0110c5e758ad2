// Roots of one real function over sampled points: sign changes and near-touches, refined
// by Newton (or the secant where no derivative is known) inside a bracket, with their
// multiplicity told apart by the derivative.
#include "ui/core/curve_roots.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "ui/core/curve_function.h"

namespace kalmor {

namespace {

int Sign(Extended v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Bound on the evaluations of one bracket; one that has not closed by then (halving a
// bracket of 1E+300 takes a thousand steps) gives no root.
constexpr int MaxBracketSteps = 400;

// A root that is no root: g still this large (relative to its values at the bracket's
// ends) where the bracket has closed means g jumps through zero.
constexpr Extended JumpRatio = 1e-6L;

// Multiplicity from the ratio d * g'(r + d) / g(r + d), which tends to m at a root of
// multiplicity m; odd says whether g changes sign there (nothing: not known).
int Multiplicity(CurveFunction& g, CurveFunction* dg, Extended r, Extended spacing,
                 std::optional<bool> odd, Extended low, Extended high) {
    const int fallback = odd.value_or(true) ? 1 : 2;
    if (dg == nullptr)
        return fallback;
    const Extended d = std::max(spacing / 64.0L, 64.0L * Ulp(r));
    Extended sum = 0.0L;
    int count = 0;
    for (const Extended s : {-1.0L, 1.0L}) {
        const Extended x = r + s * d;
        if (x < low || x > high)
            continue; // only the side inside the interval
        const std::optional<Extended> gx = g.At(x);
        const std::optional<Extended> dgx = dg->At(x);
        if (gx && dgx && *gx != 0.0L) {
            sum += (x - r) * *dgx / *gx;
            ++count;
        }
    }
    if (count == 0)
        return fallback;
    const Extended estimate = sum / count;
    if (!(estimate >= 0.5L) || estimate > 64.0L)
        return fallback;
    int m = static_cast<int>(std::lround(estimate));
    if (odd && (m % 2 == 1) != *odd)
        m += estimate > m ? 1 : -1;
    return std::max(m, fallback);
}

// Whether g is exactly 0 at x and nowhere else just beside it: a zero the arithmetic
// shows exactly, not one inside the band where rounding makes g 0 here and there.
bool ExactZero(CurveFunction& g, Extended x, std::optional<Extended> gx) {
    if (!gx || *gx != 0.0L)
        return false;
    const Extended u = x == 0.0L ? LDBL_EPSILON : Ulp(x);
    for (const Extended s : {-1.0L, 1.0L}) {
        int side = 0;
        for (const Extended k : {1.0L, 2.0L, 4.0L, 8.0L}) {
            const std::optional<Extended> v = g.At(x + s * k * u);
            if (!v)
                continue; // the domain ends here
            if (*v == 0.0L || (side != 0 && Sign(*v) != side))
                return false;
            side = Sign(*v);
        }
    }
    return true;
}

CurveRoot MakeRoot(CurveFunction& g, Extended x, int iterations) {
    CurveRoot root;
    root.X = x;
    const std::optional<Extended> gx = g.At(x);
    root.Receipt.Iterations = iterations;
    root.Receipt.Residual = gx ? std::fabs(*gx) : 0.0L;
    root.Exact = ExactZero(g, x, gx);
    return root;
}

// Whether g changes sign across x (values just beside it, a spacing / 64 away).
std::optional<bool> SignChangeAt(CurveFunction& g, Extended x, Extended spacing) {
    const Extended d = std::max(spacing / 64.0L, 64.0L * Ulp(x));
    const std::optional<Extended> left = g.At(x - d);
    const std::optional<Extended> right = g.At(x + d);
    if (!left || !right || *left == 0.0L || *right == 0.0L)
        return std::nullopt;
    return Sign(*left) != Sign(*right);
}

} // namespace

Extended Ulp(Extended x) {
    const Extended a = std::fabs(x);
    return std::nextafter(a, LDBL_MAX) - a;
}

std::vector<CurveSample> SampleCurve(CurveFunction& g, Extended from, Extended to, int count) {
    std::vector<CurveSample> samples(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i <= count; ++i) {
        CurveSample& sample = samples[static_cast<std::size_t>(i)];
        sample.X = i == count ? to : from + (to - from) * i / count;
        sample.Y = g.At(sample.X);
    }
    return samples;
}

bool NumericalZero(CurveFunction& g, Extended x, Extended gx) {
    if (gx == 0.0L)
        return true;
    const Extended u = x == 0.0L ? LDBL_MIN : Ulp(x);
    Extended low = gx;
    Extended high = gx;
    for (const Extended k : {1.0L, 2.0L, 4.0L, 8.0L}) {
        for (const Extended s : {-1.0L, 1.0L}) {
            const std::optional<Extended> v = g.At(x + s * k * u);
            if (!v)
                continue;
            if (*v == 0.0L || Sign(*v) != Sign(gx))
                return true;
            low = std::min(low, *v);
            high = std::max(high, *v);
        }
    }
    return std::fabs(gx) <= 2.0L * (high - low);
}

std::optional<CurveRoot> SolveBracket(CurveFunction& g, CurveFunction* dg, Extended a, Extended ga,
                                      Extended b, Extended gb, Extended* breakAt) {
    if (a > b) {
        std::swap(a, b);
        std::swap(ga, gb);
    }
    const Extended scale = std::max(std::fabs(ga), std::fabs(gb));
    int steps = 0;
    // Takes the point x with its value gx into the bracket.
    const auto take = [&](Extended x, Extended gx) {
        if (Sign(gx) == Sign(ga)) {
            a = x;
            ga = gx;
        } else {
            b = x;
            gb = gx;
        }
    };
    bool tryStep = true;
    Extended lastStep = b - a;
    while (steps < MaxBracketSteps && std::nextafter(a, b) < b) {
        const Extended mid = a + (b - a) / 2.0L;
        Extended next = mid;
        if (tryStep) {
            // Newton from the end where g is smaller, the secant without a derivative.
            const bool fromA = std::fabs(ga) <= std::fabs(gb);
            const Extended x0 = fromA ? a : b;
            const Extended g0 = fromA ? ga : gb;
            std::optional<Extended> step;
            if (dg == nullptr) {
                const Extended s = g0 * (b - a) / (gb - ga); // the secant through both ends
                if (std::isfinite(s))
                    step = s;
            } else if (const std::optional<Extended> d = dg->At(x0); d && *d != 0.0L) {
                step = g0 / *d;
            }
            if (step && std::fabs(*step) <= 4.0L * Ulp(x0)) {
                // Converged at x0: close the bracket with probes a few ulp towards the root.
                const Extended towards = fromA ? 1.0L : -1.0L;
                for (Extended k = 1.0L; k <= 64.0L; k *= 2.0L) {
                    const Extended probe = x0 + towards * k * Ulp(x0);
                    if (!(probe > a && probe < b))
                        break;
                    const std::optional<Extended> gp = g.At(probe);
                    ++steps;
                    if (!gp)
                        break;
                    if (*gp == 0.0L)
                        return MakeRoot(g, probe, steps);
                    const bool crossed = Sign(*gp) != Sign(g0);
                    take(probe, *gp);
                    if (crossed)
                        break;
                }
                if (std::nextafter(a, b) >= b)
                    break;
            } else if (step) {
                const Extended t = x0 - *step;
                // Bisect next time when the steps stop shrinking fast.
                tryStep = std::fabs(*step) <= 0.5L * lastStep;
                lastStep = std::fabs(*step);
                if (t > a && t < b)
                    next = t;
            }
        } else {
            tryStep = true;
        }
        std::optional<Extended> gn = g.At(next);
        ++steps;
        if (!gn && next != mid) {
            next = mid;
            gn = g.At(mid);
            ++steps;
        }
        if (!gn) {
            if (breakAt != nullptr)
                *breakAt = next;
            return std::nullopt; // undefined inside the bracket: no root to pass through
        }
        if (*gn == 0.0L)
            return MakeRoot(g, next, steps);
        take(next, *gn);
    }
    const bool takeA = std::fabs(ga) <= std::fabs(gb);
    const Extended best = takeA ? ga : gb;
    if (std::nextafter(a, b) < b && !NumericalZero(g, takeA ? a : b, best))
        return std::nullopt; // the steps ran out before the bracket closed
    if (std::fabs(best) > JumpRatio * scale) {
        if (breakAt != nullptr)
            *breakAt = a + (b - a) / 2.0L;
        return std::nullopt;
    }
    return MakeRoot(g, takeA ? a : b, steps);
}

std::vector<Extended> FindSteps(CurveFunction& g, const std::vector<CurveSample>& samples) {
    // A step is this many times the steps beside it; at most so many are followed.
    constexpr Extended StepRatio = 32.0L;
    constexpr std::size_t MaxSteps = 64;
    std::vector<Extended> steps;
    const auto delta = [&](std::size_t i) -> std::optional<Extended> {
        if (!samples[i].Y || !samples[i + 1].Y)
            return std::nullopt;
        return std::fabs(*samples[i + 1].Y - *samples[i].Y);
    };
    for (std::size_t i = 1; i + 2 < samples.size() && steps.size() < MaxSteps; ++i) {
        const std::optional<Extended> here = delta(i);
        const std::optional<Extended> before = delta(i - 1);
        const std::optional<Extended> after = delta(i + 1);
        if (!here || !before || !after || !(*here > StepRatio * std::max(*before, *after)))
            continue;
        Extended a = samples[i].X;
        Extended b = samples[i + 1].X;
        Extended ga = *samples[i].Y;
        Extended gb = *samples[i + 1].Y;
        for (int k = 0; k < 80 && std::nextafter(a, b) < b; ++k) {
            const Extended mid = a + (b - a) / 2.0L;
            const std::optional<Extended> gm = g.At(mid);
            if (!gm)
                break; // undefined inside: the domain and the gaps look at it
            if (std::fabs(*gm - ga) >= std::fabs(gb - *gm)) {
                b = mid;
                gb = *gm;
            } else {
                a = mid;
                ga = *gm;
            }
        }
        if (std::fabs(gb - ga) >= 0.25L * *here) // the step stays: no steep slope
            steps.push_back(a + (b - a) / 2.0L);
    }
    return steps;
}

RootSearch FindRoots(CurveFunction& g, CurveFunction* dg, CurveFunction* d2g,
                     const std::vector<CurveSample>& samples) {
    RootSearch search;
    const std::size_t n = samples.size();
    if (n < 2)
        return search;
    const Extended spacing = (samples.back().X - samples.front().X) / static_cast<Extended>(n - 1);
    std::vector<std::pair<CurveRoot, std::optional<bool>>> found; // root, sign change

    const auto solve = [&](Extended a, Extended ga, Extended b, Extended gb) {
        Extended at = a;
        if (std::optional<CurveRoot> root = SolveBracket(g, dg, a, ga, b, gb, &at))
            found.emplace_back(*root, true);
        else if (at != a)
            search.Breaks.push_back(at);
    };

    for (std::size_t i = 0; i < n; ++i) {
        const CurveSample& s = samples[i];
        if (!s.Y)
            continue;
        // Exact zeros, and at the ends zeros within the rounding noise; a run of zeros is
        // a stretch where g vanishes, not a root.
        const auto zeroAt = [&](std::size_t k) {
            return k < n && samples[k].Y && *samples[k].Y == 0.0L;
        };
        if (*s.Y == 0.0L && ((i > 0 && zeroAt(i - 1)) || zeroAt(i + 1)))
            continue;
        if (*s.Y == 0.0L || ((i == 0 || i + 1 == n) && NumericalZero(g, s.X, *s.Y))) {
            const bool end = i == 0 || i + 1 == n;
            found.emplace_back(MakeRoot(g, s.X, 1),
                               end ? std::nullopt : SignChangeAt(g, s.X, spacing));
            continue;
        }
        if (i + 1 < n) {
            const CurveSample& t = samples[i + 1];
            if (t.Y && *t.Y != 0.0L && Sign(*t.Y) != Sign(*s.Y))
                solve(s.X, *s.Y, t.X, *t.Y);
        }
        // A near-touch: |g| smallest here among its neighbours of the same sign.
        if (dg == nullptr || i == 0 || i + 1 == n)
            continue;
        const CurveSample& l = samples[i - 1];
        const CurveSample& r = samples[i + 1];
        if (!l.Y || !r.Y || Sign(*l.Y) != Sign(*s.Y) || Sign(*r.Y) != Sign(*s.Y) ||
            !(std::fabs(*s.Y) < std::fabs(*l.Y) && std::fabs(*s.Y) <= std::fabs(*r.Y)))
            continue;
        std::optional<Extended> touch;
        int touchSteps = 1; // the steps that found the root of g' there
        const std::optional<Extended> ds = dg->At(s.X);
        if (ds && *ds == 0.0L) {
            touch = s.X;
        } else {
            const std::optional<Extended> dl = dg->At(l.X);
            const std::optional<Extended> dr = dg->At(r.X);
            if (dl && dr && *dl != 0.0L && *dr != 0.0L && Sign(*dl) != Sign(*dr))
                if (std::optional<CurveRoot> flat = SolveBracket(*dg, d2g, l.X, *dl, r.X, *dr)) {
                    touch = flat->X;
                    touchSteps = flat->Receipt.Iterations;
                }
        }
        if (!touch)
            continue;
        const std::optional<Extended> gt = g.At(*touch);
        if (!gt)
            continue;
        if (NumericalZero(g, *touch, *gt)) {
            found.emplace_back(MakeRoot(g, *touch, touchSteps), false);
        } else if (Sign(*gt) != Sign(*s.Y)) {
            // Two roots close together, both between these neighbours.
            solve(l.X, *l.Y, *touch, *gt);
            solve(*touch, *gt, r.X, *r.Y);
        }
    }

    std::sort(found.begin(), found.end(),
              [](const auto& p, const auto& q) { return p.first.X < q.first.X; });
    std::vector<std::pair<CurveRoot, std::optional<bool>>> distinct;
    for (const auto& entry : found) {
        if (!distinct.empty()) {
            auto& last = distinct.back();
            const Extended x = entry.first.X;
            if (x - last.first.X <= 16.0L * std::max(Ulp(x), Ulp(last.first.X))) {
                if (entry.first.Receipt.Residual < last.first.Receipt.Residual)
                    last = entry;
                continue;
            }
        }
        distinct.push_back(entry);
    }
    for (auto& [root, odd] : distinct) {
        root.Multiplicity =
            Multiplicity(g, dg, root.X, spacing, odd, samples.front().X, samples.back().X);
        search.Roots.push_back(root);
    }
    std::sort(search.Breaks.begin(), search.Breaks.end());
    return search;
}

} // namespace kalmor
