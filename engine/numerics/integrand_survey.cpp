// A survey of an integrand for what spoils a quadrature rule: jumps, poles, kinks and
// singular behaviour at an end of the interval, each with its place.
#include "engine/numerics/integrand_survey.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kalmor {

namespace {

constexpr Extended Eps = std::numeric_limits<Extended>::epsilon();
// Zoom steps at most: from a grid cell down to a few units in the last place.
constexpr int MaxZoomSteps = 72;
// The asymptotic order is read from this many zoom steps above the noise.
constexpr int OrderSteps = 6;

// |f1 - 2·f2 + f3| and the rounding noise it may hold.
struct TSecond {
    Extended Value = 0.0L;
    Extended Noise = 0.0L;
};

// floor: the noise of f itself, as far as known.
TSecond Second(Extended f1, Extended f2, Extended f3, Extended floor) {
    return {std::fabs(f1 - 2.0L * f2 + f3),
            16.0L * Eps * (std::fabs(f1) + 2.0L * std::fabs(f2) + std::fabs(f3)) + floor +
                std::numeric_limits<Extended>::min()};
}

// sqrt((k!)² / (2k)!) for k = 6: turns the root mean square of the sixth differences of pure
// noise into its standard deviation.
constexpr Extended SixthToNoise = 0.032898L;

// The second differences met while zooming, and the values at the zoomed interval's ends.
struct TZoomTrace {
    std::vector<Extended> Sizes; // only those well above the noise
    std::vector<Extended> LeftValues, RightValues;
    Extended Where = 0.0L;
    bool Undefined = false; // a point in the zoom had no value
};

// The order at which the second differences fell over the last steps (large: smooth).
Extended AsymptoticOrder(const std::vector<Extended>& sizes) {
    if (sizes.size() < static_cast<std::size_t>(OrderSteps) + 2)
        return 99.0L; // fell into the noise at once: nothing there
    const Extended last = sizes.back();
    const Extended before = sizes[sizes.size() - 1 - OrderSteps];
    return std::log2(before / last) / OrderSteps;
}

std::optional<TKaFeature> Classify(const TZoomTrace& trace, bool atEdge) {
    if (trace.Undefined)
        return atEdge ? TKaFeature::EdgeSingularity : TKaFeature::Pole;
    const Extended p = AsymptoticOrder(trace.Sizes);
    if (p >= 1.6L)
        return std::nullopt;
    if (atEdge)
        return TKaFeature::EdgeSingularity;
    if (p < -0.3L)
        return TKaFeature::Pole;
    if (p < 0.3L) {
        // A jump's sides stay bounded; a logarithmic pole grows by the same amount per step.
        const std::size_t n = trace.LeftValues.size();
        const std::size_t back = std::min<std::size_t>(n - 1, OrderSteps);
        const auto size = [&trace](std::size_t k) {
            return std::max(std::fabs(trace.LeftValues[k]), std::fabs(trace.RightValues[k]));
        };
        const Extended growth = size(n - 1) - size(n - 1 - back);
        return growth > 0.25L * trace.Sizes.back() ? TKaFeature::Pole : TKaFeature::Jump;
    }
    return TKaFeature::Kink;
}

// Follows the largest of three second differences on [l, r] down to a few ulp.
TZoomTrace ZoomInside(const TKaSampler& f, Extended l, Extended r, Extended floor) {
    TZoomTrace trace;
    Extended p[5] = {l, 0.0L, 0.0L, 0.0L, r};
    std::optional<Extended> v[5];
    v[0] = f(l);
    v[4] = f(r);
    p[2] = 0.5L * (l + r);
    v[2] = f(p[2]);
    for (int step = 0; step < MaxZoomSteps; ++step) {
        p[1] = 0.5L * (p[0] + p[2]);
        p[3] = 0.5L * (p[2] + p[4]);
        if (!(p[0] < p[1] && p[1] < p[2] && p[2] < p[3] && p[3] < p[4]))
            break; // down to the spacing of the numbers
        v[1] = f(p[1]);
        v[3] = f(p[3]);
        for (int k = 0; k < 5; ++k)
            if (!v[k]) {
                trace.Undefined = true;
                trace.Where = p[k];
                return trace;
            }
        const TSecond s[3] = {Second(*v[0], *v[1], *v[2], floor),
                              Second(*v[1], *v[2], *v[3], floor),
                              Second(*v[2], *v[3], *v[4], floor)};
        int best = 1;
        if (s[0].Value > s[best].Value)
            best = 0;
        if (s[2].Value > s[best].Value)
            best = 2;
        trace.Where = p[best + 1];
        if (s[best].Value <= 64.0L * s[best].Noise)
            break;
        trace.Sizes.push_back(s[best].Value);
        trace.LeftValues.push_back(*v[0]);
        trace.RightValues.push_back(*v[4]);
        // The new interval is centred on the middle point of the largest difference.
        const int lo = best;
        const Extended np[5] = {p[lo], 0.0L, p[lo + 1], 0.0L, p[lo + 2]};
        const std::optional<Extended> nv[5] = {v[lo], {}, v[lo + 1], {}, v[lo + 2]};
        for (int k = 0; k < 5; ++k) {
            p[k] = np[k];
            v[k] = nv[k];
        }
    }
    return trace;
}

// The second difference at the end a (towards a + w, w of either sign) as w halves.
TZoomTrace ZoomEdge(const TKaSampler& f, Extended a, Extended w, Extended floor) {
    TZoomTrace trace;
    trace.Where = a;
    const std::optional<Extended> fa = f(a);
    std::optional<Extended> far = f(a + w);
    if (!fa || !far) {
        trace.Undefined = true;
        return trace;
    }
    for (int step = 0; step < MaxZoomSteps; ++step) {
        const Extended half = a + 0.5L * w;
        if (half == a || half == a + w)
            break;
        const std::optional<Extended> fh = f(half);
        if (!fh) {
            trace.Undefined = true;
            return trace;
        }
        const TSecond s = Second(*fa, *fh, *far, floor);
        if (s.Value <= 64.0L * s.Noise)
            break;
        trace.Sizes.push_back(s.Value);
        trace.LeftValues.push_back(*fa);
        trace.RightValues.push_back(*far);
        far = fh;
        w *= 0.5L;
    }
    return trace;
}

// The noise from clusters a millionth of the interval apart: the largest of three.
void EstimateNoise(const TKaSampler& f, Extended a, Extended b, TKaSurvey& survey) {
    static constexpr Extended places[] = {0.2113L, 0.5L, 0.7887L};
    for (const Extended place : places) {
        const std::optional<Extended> sigma = ClusterNoise(f, a + place * (b - a), 1e-6L * (b - a));
        if (sigma) {
            survey.Noise = std::max(survey.Noise, *sigma);
            survey.HasNoise = true;
        }
    }
}

} // namespace

std::optional<Extended> ClusterNoise(const TKaSampler& f, Extended x0, Extended delta) {
    static constexpr Extended binomial[7] = {1, -6, 15, -20, 15, -6, 1};
    Extended v[9];
    for (int k = 0; k < 9; ++k) {
        const std::optional<Extended> value = f(x0 + static_cast<Extended>(k) * delta);
        if (!value)
            return std::nullopt;
        v[k] = *value;
    }
    Extended squares = 0.0L;
    for (int i = 0; i < 3; ++i) {
        Extended d = 0.0L;
        for (int k = 0; k <= 6; ++k)
            d += binomial[k] * v[i + k];
        squares += d * d;
    }
    const Extended sigma = std::sqrt(squares / 3.0L) * SixthToNoise;
    if (!std::isfinite(sigma))
        return std::nullopt;
    return sigma;
}

TKaSurvey SurveyIntegrand(const TKaSampler& f, Extended a, Extended b) {
    TKaSurvey survey;
    EstimateNoise(f, a, b, survey);
    std::vector<TKaFeaturePlace> found;
    const int m = 2 * SurveyCells;
    const Extended eta = (b - a) / m;
    std::vector<Extended> x(static_cast<std::size_t>(m) + 1);
    std::vector<std::optional<Extended>> v(x.size());
    for (int i = 0; i <= m; ++i) {
        x[i] = i == m ? b : a + static_cast<Extended>(i) * eta;
        v[i] = f(x[i]);
    }
    const Extended floor = 8.0L * survey.Noise;
    if (std::all_of(v.begin(), v.end(), [](const auto& value) { return value.has_value(); })) {
        Extended fine = 0.0L, coarse = 0.0L, l1 = 0.0L;
        for (int i = 0; i + 2 <= m; i += 2) {
            fine += *v[i] + 4.0L * *v[i + 1] + *v[i + 2];
            l1 += std::fabs(*v[i]) + 4.0L * std::fabs(*v[i + 1]) + std::fabs(*v[i + 2]);
        }
        for (int i = 0; i + 4 <= m; i += 4)
            coarse += *v[i] + 4.0L * *v[i + 2] + *v[i + 4];
        fine *= eta / 3.0L;
        coarse *= 2.0L * eta / 3.0L;
        if (std::isfinite(fine) && std::isfinite(coarse)) {
            survey.HasGridIntegral = true;
            survey.GridIntegral = fine;
            survey.GridL1 = l1 * eta / 3.0L;
            survey.GridError =
                2.0L * std::fabs(fine - coarse) / 15.0L + 16.0L * Eps * std::fabs(fine);
        }
    }
    const auto add = [&found](TKaFeature kind, Extended where) { found.push_back({kind, where}); };
    // The ends.
    for (const bool lower : {true, false}) {
        const Extended end = lower ? a : b;
        const TZoomTrace trace = ZoomEdge(f, end, lower ? 4.0L * eta : -4.0L * eta, floor);
        if (const std::optional<TKaFeature> kind = Classify(trace, true))
            add(*kind, end);
    }
    // Inside: points without a value, then second differences far above those three
    // points away on both sides.
    std::vector<Extended> s(x.size(), -1.0L);
    for (int i = 1; i < m; ++i) {
        if (!v[i]) {
            add(TKaFeature::Pole, x[i]);
            continue;
        }
        if (v[i - 1] && v[i + 1]) {
            const TSecond d = Second(*v[i - 1], *v[i], *v[i + 1], floor);
            s[i] = d.Value > 64.0L * d.Noise ? d.Value : 0.0L;
        }
    }
    struct TRun {
        int First, Last;
        Extended Size;
    };
    std::vector<TRun> runs;
    for (int i = 2; i < m - 1; ++i) {
        if (!(s[i] > 0.0L))
            continue;
        const Extended left = i - 3 >= 1 ? s[i - 3] : 0.0L;
        const Extended right = i + 3 <= m - 1 ? s[i + 3] : 0.0L;
        if (!(s[i] > 4.0L * std::max(left, right)))
            continue;
        if (!runs.empty() && runs.back().Last >= i - 2) {
            runs.back().Last = i;
            runs.back().Size = std::max(runs.back().Size, s[i]);
        } else {
            runs.push_back({i, i, s[i]});
        }
    }
    std::sort(runs.begin(), runs.end(),
              [](const TRun& p, const TRun& q) { return p.Size > q.Size; });
    if (runs.size() > 2 * MaxFeatures)
        runs.resize(2 * MaxFeatures);
    const Extended close = 1e-12L * (b - a);
    for (const TRun& run : runs) {
        const TZoomTrace trace = ZoomInside(f, x[run.First - 1], x[run.Last + 1], floor);
        const std::optional<TKaFeature> kind = Classify(trace, false);
        if (!kind || trace.Where - a <= close || b - trace.Where <= close)
            continue; // the ends have been looked at
        add(*kind, trace.Where);
    }
    std::sort(found.begin(), found.end(),
              [](const TKaFeaturePlace& p, const TKaFeaturePlace& q) { return p.Where < q.Where; });
    // One feature per place.
    std::vector<TKaFeaturePlace>& places = survey.Features;
    for (const TKaFeaturePlace& place : found)
        if (places.empty() || place.Where - places.back().Where > close)
            places.push_back(place);
    if (places.size() > MaxFeatures)
        places.resize(MaxFeatures);
    return survey;
}

} // namespace kalmor
