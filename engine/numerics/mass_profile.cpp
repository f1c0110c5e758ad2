// Where an integrand's mass lies seen from an end of the interval, binade by binade.
#include "engine/numerics/mass_profile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace kalmor {

namespace {

// Mass from this binade on counts as deep: the whole width's rules reach it only by many
// halvings.
constexpr int DeepFrom = 12;
// Deep mass is looked at apart where the largest binade is deep or this share of all is.
constexpr Extended DeepShare = 0.25L;
// Below the last binade holding this share of the largest one's mass it is negligible.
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
        const auto top =
            std::max_element(samples.begin(), samples.end(),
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
    // Each sample stands for the binades up to the next one.
    Extended total = 0.0L, deepShare = 0.0L;
    TKaDeepMass result;
    Extended peak = 0.0L;
    int peakBinade = 0, innerBinade = 0;
    for (std::size_t k = 0; k < samples.size(); ++k) {
        const TSample& s = samples[k];
        const int binades = k + 1 < samples.size() ? samples[k + 1].Binade - s.Binade : 1;
        total += s.Mass * binades;
        if (s.Binade >= DeepFrom)
            deepShare += s.Mass * binades;
        if (s.Mass > peak) {
            peak = s.Mass;
            peakBinade = s.Binade;
        }
        if (s.Mass >= Matters * largest)
            innerBinade = s.Binade;
    }
    const bool deep = peakBinade >= DeepFrom || deepShare > DeepShare * total;
    if (!deep)
        return std::nullopt;
    result.Peak = std::ldexp(width, -peakBinade - 1);
    result.Inner = std::max(reach, std::ldexp(width, -innerBinade - 9));
    return result;
}

} // namespace kalmor
