// Where an integrand's mass lies seen from an end of the interval, binade by binade.
#include "engine/numerics/mass_profile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace kalmor {

namespace {

// The binades the rules resolve on the whole width: the power law is read between these two.
constexpr int FitNear = 4;
constexpr int FitFar = 10;
// Mass from this binade on counts as deep.
constexpr int DeepFrom = 12;
// A deep binade must exceed the power law by this factor...
constexpr Extended Excess = 65536.0L;
// ...and hold at least this share of the largest binade's mass.
constexpr Extended Matters = 0x1p-64L;
// The search stops once the mass has stayed this far below its largest for so many binades.
constexpr Extended Negligible = 0x1p-80L;
constexpr int QuietBinades = 16;

struct TSample {
    int Binade;
    Extended Mass;
};

} // namespace

std::optional<TKaDeepMass> DeepMass(const TKaSampler& f, Extended end, Extended other) {
    const Extended width = std::fabs(other - end);
    const Extended towards = other > end ? 1.0L : -1.0L;
    if (!(width > 0.0L) || !std::isfinite(width))
        return std::nullopt;
    // The closest distance that still moves the end.
    const Extended reach = std::max(16.0L * std::fabs(std::nextafter(end, other) - end),
                                    16.0L * std::numeric_limits<Extended>::min());
    // d·|f(end ± d)| at one point of binade j, its place within the binade varying so that
    // no period of f is met at the same phase every time; nothing beyond the reach.
    const auto probe = [&](int j) -> std::optional<Extended> {
        const Extended phase = std::exp2(std::fmod(0.6180339887L * j, 1.0L));
        const Extended d = std::ldexp(width, -j - 1) * phase;
        if (!(d > reach))
            return std::nullopt;
        const Extended v = f(end + towards * d).value_or(0.0L);
        return std::isfinite(v) ? d * std::fabs(v) : 0.0L;
    };
    std::vector<TSample> samples;
    Extended largest = 0.0L;
    int quietSince = 0;
    // Every binade at first, then wider steps far in.
    for (int j = 1;; j += std::max(1, j / 16)) {
        const std::optional<Extended> mass = probe(j);
        if (!mass)
            break;
        samples.push_back({j, *mass});
        if (*mass > largest) {
            largest = *mass;
            quietSince = j;
        }
        if (j >= DeepFrom && largest > 0.0L && *mass < Negligible * largest) {
            if (j - quietSince >= QuietBinades)
                break;
        } else {
            quietSince = j;
        }
    }
    // Every binade between the neighbours of a wide step: around the largest mass, and
    // where the mass stops mattering.
    const auto fill = [&](std::size_t k) {
        const int from = k > 0 ? samples[k - 1].Binade : samples[k].Binade;
        const int to = k + 1 < samples.size() ? samples[k + 1].Binade : samples[k].Binade;
        std::vector<TSample> more;
        const int step = std::max(1, (to - from) / 64);
        for (int j = from + step; j < to; j += step)
            if (j != samples[k].Binade)
                if (const std::optional<Extended> mass = probe(j))
                    more.push_back({j, *mass});
        samples.insert(samples.end(), more.begin(), more.end());
        std::sort(samples.begin(), samples.end(),
                  [](const TSample& p, const TSample& q) { return p.Binade < q.Binade; });
    };
    if (!samples.empty() && largest > 0.0L) {
        const auto top = std::max_element(
            samples.begin(), samples.end(),
            [](const TSample& p, const TSample& q) { return p.Mass < q.Mass; });
        const int topBinade = top->Binade;
        fill(static_cast<std::size_t>(top - samples.begin()));
        for (const TSample& s : samples)
            largest = std::max(largest, s.Mass);
        std::size_t last = 0;
        for (std::size_t k = 0; k < samples.size(); ++k)
            if (samples[k].Mass >= Matters * largest && samples[k].Binade >= topBinade)
                last = k;
        fill(last);
    }
    if (!(largest > 0.0L))
        return std::nullopt;
    const auto massAt = [&samples](int binade) {
        for (const TSample& s : samples)
            if (s.Binade == binade)
                return s.Mass;
        return 0.0L;
    };
    // The power law of the resolved binades; a growing one counts as flat.
    const Extended near = massAt(FitNear), far = massAt(FitFar);
    const Extended q = near > 0.0L && far > 0.0L
                           ? std::max(0.0L, std::log2(near / far) / (FitFar - FitNear))
                           : 0.0L;
    bool deep = false;
    TKaDeepMass result;
    Extended peak = 0.0L;
    int peakBinade = 0, innerBinade = 0;
    for (const TSample& s : samples) {
        if (s.Mass > peak) {
            peak = s.Mass;
            peakBinade = s.Binade;
        }
        if (s.Mass >= Matters * largest)
            innerBinade = s.Binade;
        if (s.Binade < DeepFrom || s.Mass < Matters * largest)
            continue;
        const Extended predicted = far * std::exp2(-q * (s.Binade - FitFar));
        deep = deep || s.Mass > Excess * predicted;
    }
    if (!deep)
        return std::nullopt;
    result.Peak = std::ldexp(width, -peakBinade - 1);
    result.Inner = std::max(reach, std::ldexp(width, -innerBinade - 9));
    return result;
}

} // namespace kalmor
