// Roots of one real function over sampled points, and the steps of its values.
#include "curve/root_search.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "curve/curve_function.h"
#include "curve/curve_numerics.h"

namespace kalmor {

namespace {

// Multiplicity from the ratio d * g'(r + d) / g(r + d), which tends to m at a root of
// multiplicity m; odd says whether g changes sign there (nothing: not known).
int Multiplicity(CurveOrder& g, CurveOrder* dg, Extended r, Extended spacing,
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

// Whether g changes sign across x (values just beside it, a spacing / 64 away).
std::optional<bool> SignChangeAt(CurveOrder& g, Extended x, Extended spacing) {
    const Extended d = std::max(spacing / 64.0L, 64.0L * Ulp(x));
    const std::optional<Extended> left = g.At(x - d);
    const std::optional<Extended> right = g.At(x + d);
    if (!left || !right || *left == 0.0L || *right == 0.0L)
        return std::nullopt;
    return Sign(*left) != Sign(*right);
}

// A root found, with whether g changes sign there (nothing: not known).
using FoundRoot = std::pair<CurveRoot, std::optional<bool>>;

// The search over the samples of g: each sample tried as an exact zero, a sign change towards
// the next one, or a near-touch of the axis.
class RootScan {
  public:
    RootScan(CurveOrder& g, CurveOrder* dg, CurveOrder* d2g, const std::vector<CurveSample>& s)
        : G_(g), Dg_(dg), D2g_(d2g), S_(s), N_(s.size()),
          Spacing_((s.back().X - s.front().X) / static_cast<Extended>(s.size() - 1)) {}

    RootSearch Run();

  private:
    void Solve(Extended a, Extended ga, Extended b, Extended gb);
    bool ZeroAt(std::size_t k) const { return k < N_ && S_[k].Y && *S_[k].Y == 0.0L; }
    // An exact zero at sample i, or one within the rounding noise at an end; true when the
    // sample is settled by it.
    bool Zero(std::size_t i);
    void Touch(std::size_t i);
    RootSearch Distinct();

    CurveOrder& G_;
    CurveOrder* Dg_;
    CurveOrder* D2g_;
    const std::vector<CurveSample>& S_;
    std::size_t N_;
    Extended Spacing_;
    RootSearch Search_;
    std::vector<FoundRoot> Found_;
};

void RootScan::Solve(Extended a, Extended ga, Extended b, Extended gb) {
    Extended at = a;
    if (std::optional<CurveRoot> root = SolveBracket(G_, Dg_, a, ga, b, gb, &at))
        Found_.emplace_back(*root, true);
    else if (at != a)
        Search_.Breaks.push_back(at);
}

bool RootScan::Zero(std::size_t i) {
    const CurveSample& s = S_[i];
    // A run of zeros is a stretch where g vanishes, not a root.
    if (*s.Y == 0.0L && ((i > 0 && ZeroAt(i - 1)) || ZeroAt(i + 1)))
        return true;
    const bool end = i == 0 || i + 1 == N_;
    if (*s.Y == 0.0L || (end && NumericalZero(G_, s.X, *s.Y))) {
        Found_.emplace_back(MakeRoot(G_, s.X, 1),
                            end ? std::nullopt : SignChangeAt(G_, s.X, Spacing_));
        return true;
    }
    return false;
}

// A near-touch: |g| smallest at sample i among its neighbours of the same sign.
void RootScan::Touch(std::size_t i) {
    const CurveSample& s = S_[i];
    const CurveSample& l = S_[i - 1];
    const CurveSample& r = S_[i + 1];
    if (!l.Y || !r.Y || Sign(*l.Y) != Sign(*s.Y) || Sign(*r.Y) != Sign(*s.Y) ||
        !(std::fabs(*s.Y) < std::fabs(*l.Y) && std::fabs(*s.Y) <= std::fabs(*r.Y)))
        return;
    std::optional<Extended> touch;
    int touchSteps = 1; // the steps that found the root of g' there
    const std::optional<Extended> ds = Dg_->At(s.X);
    if (ds && *ds == 0.0L) {
        touch = s.X;
    } else {
        const std::optional<Extended> dl = Dg_->At(l.X);
        const std::optional<Extended> dr = Dg_->At(r.X);
        if (dl && dr && *dl != 0.0L && *dr != 0.0L && Sign(*dl) != Sign(*dr))
            if (std::optional<CurveRoot> flat = SolveBracket(*Dg_, D2g_, l.X, *dl, r.X, *dr)) {
                touch = flat->X;
                touchSteps = flat->Receipt.Iterations;
            }
    }
    if (!touch)
        return;
    const std::optional<Extended> gt = G_.At(*touch);
    if (!gt)
        return;
    if (NumericalZero(G_, *touch, *gt)) {
        Found_.emplace_back(MakeRoot(G_, *touch, touchSteps), false);
    } else if (Sign(*gt) != Sign(*s.Y)) {
        // Two roots close together, both between these neighbours.
        Solve(l.X, *l.Y, *touch, *gt);
        Solve(*touch, *gt, r.X, *r.Y);
    }
}

RootSearch RootScan::Distinct() {
    std::sort(Found_.begin(), Found_.end(),
              [](const auto& p, const auto& q) { return p.first.X < q.first.X; });
    std::vector<FoundRoot> distinct;
    for (const auto& entry : Found_) {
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
        root.Multiplicity = Multiplicity(G_, Dg_, root.X, Spacing_, odd, S_.front().X, S_.back().X);
        Search_.Roots.push_back(root);
    }
    std::sort(Search_.Breaks.begin(), Search_.Breaks.end());
    return std::move(Search_);
}

RootSearch RootScan::Run() {
    for (std::size_t i = 0; i < N_; ++i) {
        const CurveSample& s = S_[i];
        if (!s.Y || Zero(i))
            continue;
        if (i + 1 < N_) {
            const CurveSample& t = S_[i + 1];
            if (t.Y && *t.Y != 0.0L && Sign(*t.Y) != Sign(*s.Y))
                Solve(s.X, *s.Y, t.X, *t.Y);
        }
        if (Dg_ != nullptr && i > 0 && i + 1 < N_)
            Touch(i);
    }
    return Distinct();
}

} // namespace

std::vector<CurveSample> SampleCurve(CurveOrder& g, Extended from, Extended to, int count) {
    const std::size_t n = static_cast<std::size_t>(count) + 1;
    std::vector<Extended> xs(n), ys(n);
    std::vector<std::uint8_t> defined(n);
    for (int i = 0; i <= count; ++i)
        xs[static_cast<std::size_t>(i)] = i == count ? to : from + (to - from) * i / count;
    g.AtMany(xs.data(), ys.data(), defined.data(), n);
    std::vector<CurveSample> samples(n);
    for (std::size_t i = 0; i < n; ++i) {
        samples[i].X = xs[i];
        if (defined[i])
            samples[i].Y = ys[i];
    }
    return samples;
}

RootSearch FindRoots(CurveOrder& g, CurveOrder* dg, CurveOrder* d2g,
                     const std::vector<CurveSample>& samples) {
    if (samples.size() < 2)
        return {};
    return RootScan(g, dg, d2g, samples).Run();
}

std::vector<Extended> FindSteps(CurveOrder& g, const std::vector<CurveSample>& samples) {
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
        // Towards the half with the larger change; undefined inside: the domain and the gaps
        // look at it.
        Bisect(a, b, 80, [&](Extended mid) {
            const std::optional<Extended> gm = g.At(mid);
            if (!gm)
                return BisectSide::Stop;
            if (std::fabs(*gm - ga) >= std::fabs(gb - *gm)) {
                gb = *gm;
                return BisectSide::High;
            }
            ga = *gm;
            return BisectSide::Low;
        });
        if (std::fabs(gb - ga) >= 0.25L * *here) // the step stays: no steep slope
            steps.push_back(a + (b - a) / 2.0L);
    }
    return steps;
}

} // namespace kalmor
