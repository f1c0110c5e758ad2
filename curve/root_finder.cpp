// The bracketed root finder.
#include "curve/root_finder.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "curve/curve_function.h"
#include "curve/curve_numerics.h"

namespace kalmor {

namespace {

// Bound on the evaluations of one bracket; one that has not closed by then (halving a
// bracket of 1E+300 takes a thousand steps) gives no root.
constexpr int MaxBracketSteps = 400;

// A root that is no root: g still this large (relative to its values at the bracket's
// ends) where the bracket has closed means g jumps through zero.
constexpr Extended JumpRatio = 1e-6L;

// Whether g is exactly 0 at x and nowhere else just beside it: a zero the arithmetic
// shows exactly, not one inside the band where rounding makes g 0 here and there.
bool ExactZero(CurveOrder& g, Extended x, std::optional<Extended> gx) {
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

} // namespace

CurveRoot MakeRoot(CurveOrder& g, Extended x, int iterations) {
    CurveRoot root;
    root.X = x;
    const std::optional<Extended> gx = g.At(x);
    root.Receipt.Iterations = iterations;
    root.Receipt.Residual = gx ? std::fabs(*gx) : 0.0L;
    root.Exact = ExactZero(g, x, gx);
    return root;
}

bool NumericalZero(CurveOrder& g, Extended x, Extended gx) {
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

namespace {

// A bracket [A, B] whose ends have values of opposite signs, and the evaluations made so far.
struct Bracket {
    Extended A, GA, B, GB;
    int Steps = 0;

    // Takes the point x with its value gx in place of the end of the same sign.
    void Take(Extended x, Extended gx) {
        if (Sign(gx) == Sign(GA)) {
            A = x;
            GA = gx;
        } else {
            B = x;
            GB = gx;
        }
    }
    bool Open() const { return std::nextafter(A, B) < B; }
};

// Newton's step from x0 (the secant through both ends without a derivative), if any.
std::optional<Extended> StepFrom(CurveOrder* dg, const Bracket& br, Extended x0, Extended g0) {
    if (dg == nullptr) {
        const Extended s = g0 * (br.B - br.A) / (br.GB - br.GA); // the secant through both ends
        if (std::isfinite(s))
            return s;
    } else if (const std::optional<Extended> d = dg->At(x0); d && *d != 0.0L) {
        return g0 / *d;
    }
    return std::nullopt;
}

// Converged at x0: closes the bracket with probes a few ulp towards the root; the probe where
// g is exactly 0, if one is.
std::optional<Extended> Probe(CurveOrder& g, Bracket& br, Extended x0, Extended g0, bool fromA) {
    const Extended towards = fromA ? 1.0L : -1.0L;
    for (Extended k = 1.0L; k <= 64.0L; k *= 2.0L) {
        const Extended probe = x0 + towards * k * Ulp(x0);
        if (!(probe > br.A && probe < br.B))
            break;
        const std::optional<Extended> gp = g.At(probe);
        ++br.Steps;
        if (!gp)
            break;
        if (*gp == 0.0L)
            return probe;
        const bool crossed = Sign(*gp) != Sign(g0);
        br.Take(probe, *gp);
        if (crossed)
            break;
    }
    return std::nullopt;
}

} // namespace

std::optional<CurveRoot> SolveBracket(CurveOrder& g, CurveOrder* dg, Extended a, Extended ga,
                                      Extended b, Extended gb, Extended* breakAt) {
    if (a > b) {
        std::swap(a, b);
        std::swap(ga, gb);
    }
    const Extended scale = std::max(std::fabs(ga), std::fabs(gb));
    Bracket br{a, ga, b, gb};
    bool tryStep = true;
    Extended lastStep = b - a;
    while (br.Steps < MaxBracketSteps && br.Open()) {
        const Extended mid = br.A + (br.B - br.A) / 2.0L;
        Extended next = mid;
        if (tryStep) {
            // Newton from the end where g is smaller, the secant without a derivative.
            const bool fromA = std::fabs(br.GA) <= std::fabs(br.GB);
            const Extended x0 = fromA ? br.A : br.B;
            const Extended g0 = fromA ? br.GA : br.GB;
            const std::optional<Extended> step = StepFrom(dg, br, x0, g0);
            if (step && std::fabs(*step) <= 4.0L * Ulp(x0)) {
                if (const std::optional<Extended> zero = Probe(g, br, x0, g0, fromA))
                    return MakeRoot(g, *zero, br.Steps);
                if (!br.Open())
                    break;
            } else if (step) {
                const Extended t = x0 - *step;
                // Bisect next time when the steps stop shrinking fast.
                tryStep = std::fabs(*step) <= 0.5L * lastStep;
                lastStep = std::fabs(*step);
                if (t > br.A && t < br.B)
                    next = t;
            }
        } else {
            tryStep = true;
        }
        std::optional<Extended> gn = g.At(next);
        ++br.Steps;
        if (!gn && next != mid) {
            next = mid;
            gn = g.At(mid);
            ++br.Steps;
        }
        if (!gn) {
            if (breakAt != nullptr)
                *breakAt = next;
            return std::nullopt; // undefined inside the bracket: no root to pass through
        }
        if (*gn == 0.0L)
            return MakeRoot(g, next, br.Steps);
        br.Take(next, *gn);
    }
    const bool takeA = std::fabs(br.GA) <= std::fabs(br.GB);
    const Extended best = takeA ? br.GA : br.GB;
    if (br.Open() && !NumericalZero(g, takeA ? br.A : br.B, best))
        return std::nullopt; // the steps ran out before the bracket closed
    if (std::fabs(best) > JumpRatio * scale) {
        if (breakAt != nullptr)
            *breakAt = br.A + (br.B - br.A) / 2.0L;
        return std::nullopt;
    }
    return MakeRoot(g, takeA ? br.A : br.B, br.Steps);
}

} // namespace kalmor
