// The accurate numerical integral: adaptive Gauss–Kronrod and a double-exponential rule
// between the break points a survey of the integrand finds.
#include "engine/numerics/precise_integral.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <boost/math/quadrature/tanh_sinh.hpp>

#include "engine/numeric/numeric_errors.h"
#include "engine/numerics/mass_profile.h"
#include "engine/numerics/tolerant_value.h"
#include "engine/numtext/number_text.h"
#include "engine/platform/math_error.h"
#include "engine/platform/message_template.h"

namespace kalmor {

namespace {

constexpr Extended Eps = std::numeric_limits<Extended>::epsilon();
constexpr Extended NaN = std::numeric_limits<Extended>::quiet_NaN();
// A rule's own estimate below this share of the integral of |f| counts as converged.
constexpr Extended Converged = 64.0L * Eps;

struct TPieceResult {
    Extended Value = NaN;
    Extended Error = std::numeric_limits<Extended>::infinity();
    Extended L1 = 0.0L;
};

template <class F> TPieceResult KronrodOn(const F& f, Extended l, Extended r) {
    TPieceResult result;
    try {
        result.Value = boost::math::quadrature::gauss_kronrod<Extended, 61>::integrate(
            f, l, r, 12, Converged, &result.Error, &result.L1);
    } catch (const EKaCancelled&) {
        throw;
    } catch (const std::exception&) {
        return {};
    }
    return result;
}

// Globally adaptive Gauss–Kronrod: the piece with the largest error is halved until the
// errors' sum meets the tolerance relative to the whole integral of |f| (Boost's recursive
// rule asks each half for the tolerance relative to its own mass, which a piece holding a
// tiny share of the mass never meets).
template <class F> TPieceResult GlobalKronrodOn(const F& f, Extended l, Extended r) {
    using Rule = boost::math::quadrature::gauss_kronrod<Extended, 61>;
    constexpr std::size_t MaxSegments = 256;
    struct TSegment {
        Extended L, R;
        TPieceResult Part;
    };
    const auto apply = [&f](Extended p, Extended q) {
        TSegment s{p, q, {}};
        s.Part.Value = Rule::integrate(f, p, q, 0, 0.0L, &s.Part.Error, &s.Part.L1);
        // Boost's estimate of one application is in the units of [-1, 1].
        s.Part.Error *= 0.5L * (q - p);
        return s;
    };
    std::vector<TSegment> segments;
    try {
        constexpr int Start = 8;
        for (int k = 0; k < Start; ++k)
            segments.push_back(
                apply(l + (r - l) * k / Start, k + 1 == Start ? r : l + (r - l) * (k + 1) / Start));
        for (;;) {
            TPieceResult total;
            total.Value = total.Error = 0.0L;
            for (const TSegment& s : segments) {
                total.Value += s.Part.Value;
                total.Error += s.Part.Error;
                total.L1 += s.Part.L1;
            }
            if (!std::isfinite(total.Value) || !std::isfinite(total.Error) ||
                total.Error <= Converged * total.L1 || segments.size() >= MaxSegments) {
                return total;
            }
            const auto worst = std::max_element(
                segments.begin(), segments.end(),
                [](const TSegment& p, const TSegment& q) { return p.Part.Error < q.Part.Error; });
            const Extended p = worst->L, q = worst->R, m = 0.5L * (p + q);
            if (!(p < m && m < q))
                return total;
            *worst = apply(p, m);
            segments.push_back(apply(m, q));
        }
    } catch (const EKaCancelled&) {
        throw;
    } catch (const std::exception&) {
        return {};
    }
}

template <class F> TPieceResult TanhSinhOn(const F& f, Extended l, Extended r) {
    // The abscissas are computed once per thread and kept.
    thread_local boost::math::quadrature::tanh_sinh<Extended> rule(12);
    TPieceResult result;
    std::size_t levels = 0;
    try {
        result.Value = rule.integrate(f, l, r, Converged, &result.Error, &result.L1, &levels);
    } catch (const EKaCancelled&) {
        throw;
    } catch (const std::exception&) {
        return {};
    }
    return result;
}

// Runs rule on [l, r] with the variable and the values scaled by powers of two near the
// width and near the size of f: the same points and values, exactly, but the rules' absolute
// floors of their estimates meet numbers of order 1 (at tiny widths or values they would
// swamp the result).
template <class Rule, class F>
TPieceResult ScaledOn(const Rule& rule, const F& f, Extended l, Extended r, Extended size) {
    const int kx = std::ilogb(r - l);
    const int kf = size > 0.0L && std::isfinite(size) ? std::ilogb(size) : 0;
    const Extended sl = std::ldexp(l, -kx), sr = std::ldexp(r, -kx);
    // A point that falls onto an end when scaled back (it underflows beside 0) lies closer
    // to the end than the numbers reach: it counts 0, as the rules' own truncation does.
    const auto g = [&](Extended v) {
        const Extended x = std::ldexp(v, kx);
        if ((x <= l && v > sl) || (x >= r && v < sr))
            return 0.0L;
        return std::ldexp(f(x), -kf);
    };
    TPieceResult result = rule(g, sl, sr);
    result.Value = std::ldexp(result.Value, kx + kf);
    result.Error = std::ldexp(result.Error, kx + kf);
    result.L1 = std::ldexp(result.L1, kx + kf);
    return result;
}

bool Accepted(const TPieceResult& r) {
    return std::isfinite(r.Value) && std::isfinite(r.Error) && r.Error <= Converged * r.L1;
}

bool Better(const TPieceResult& p, const TPieceResult& q) {
    if (!std::isfinite(q.Value) || !std::isfinite(q.Error))
        return std::isfinite(p.Value);
    return std::isfinite(p.Value) && p.Error < q.Error;
}

bool SingularEnd(const std::vector<TKaFeaturePlace>& features, Extended end) {
    return std::any_of(features.begin(), features.end(), [end](const TKaFeaturePlace& p) {
        return p.Where == end && p.Kind != TKaFeature::Jump;
    });
}

// How the integrand behaves next to a singular end, closer than the rules sample.
struct TEndTail {
    bool Divergent = false;   // t·|f| does not fall as t → 0: the integral has no value
    bool Oscillating = false; // f changes its sign ever faster towards the end
    Extended Tail = 0.0L;     // a bound of |∫ f| over the part the rules cannot reach
};

// Decay exponents below this count as none: t·|f| would have to fall by less than a
// millionth of its size over the whole range of the numbers for the integral to exist.
constexpr Extended NoDecay = 1e-9L;
// The three bands of samples lie 2^4, 2^20 and 2^36 times the closest reach from the end.
constexpr int BandShift = 16;

// Reads the decay of g(t) = t·|f(end ± t)| from three bands of samples near the closest
// distance t0 the rules reach: g ~ C·t^q means ∫ |f| over [0, t0] is about g(t0)/q, and
// diverges for q <= 0. Each band's largest g stands for it, so that an oscillation is
// measured by its envelope.
template <class S> TEndTail EndTail(const S& sample, Extended end, Extended other) {
    TEndTail result;
    const Extended width = std::fabs(other - end);
    const Extended towards = other > end ? 1.0L : -1.0L;
    // The closest the rules come: the next number beside the end, or beside 0 a few of the
    // smallest normal numbers scaled to the width.
    Extended t0 = std::max(std::fabs(std::nextafter(end, other) - end),
                           4.0L * std::numeric_limits<Extended>::min() * width);
    const Extended reach = std::ldexp(width, -2 * BandShift - 8);
    // Where f has no value that close, the rules stop where it has one.
    while (t0 < reach && !sample(end + towards * std::ldexp(t0, 4)))
        t0 = std::ldexp(t0, 32);
    if (!(t0 < reach))
        return result;
    Extended envelope[3] = {0.0L, 0.0L, 0.0L};
    int positive = 0, negative = 0;
    for (int band = 0; band < 3; ++band) {
        for (int k = 0; k < 4; ++k) {
            const Extended t = std::ldexp(t0, 4 + band * BandShift) * std::exp2(0.25L * k);
            const std::optional<Extended> v = sample(end + towards * t);
            if (!v)
                return result;
            positive += *v > 0.0L;
            negative += *v < 0.0L;
            envelope[band] = std::max(envelope[band], t * std::fabs(*v));
        }
    }
    result.Oscillating = positive > 0 && negative > 0;
    if (envelope[0] == 0.0L)
        return result; // f vanishes next to the end
    // The decay between the inner two bands, and between the outer two: the smaller counts.
    const auto decay = [&envelope](int band) {
        if (envelope[band + 1] == 0.0L)
            return -std::numeric_limits<Extended>::infinity();
        return std::log2(envelope[band + 1] / envelope[band]) / BandShift;
    };
    const Extended q = std::min(decay(0), decay(1));
    if (q <= NoDecay) {
        result.Divergent = true;
        return result;
    }
    // A power law's tail is g/q. A slower, logarithmic decay g ~ C·L^-k with L = ln(w/t)
    // shows q = k/L and has the tail g·L/(k - 1), larger by k/(k - 1): the larger of the two,
    // doubled, as the models read g and q only roughly.
    const Extended logarithm = std::log(width / std::ldexp(t0, 4));
    const Extended k = q * logarithm;
    const Extended slow = k > 1.01L ? k / (k - 1.0L) : 101.0L;
    result.Tail = 2.0L * envelope[0] / q * std::max(1.0L, slow);
    return result;
}

} // namespace

void TKaMathIntgPreciseFunction::Evaluate() {
    const Extended saved = Value;
    Value = 0.0L;
    Receipt = TKaPreciseIntegralReceipt{};
    int index = -1;
    Extended start = 0.0L;
    bool started = false;
    try {
        index = Other->VariableIndex(VarName);
        // Reversed bounds give the negative integral, equal ones 0.
        const bool reversed = UpperBound < LowerBound;
        const Extended lower = reversed ? UpperBound : LowerBound;
        const Extended upper = reversed ? LowerBound : UpperBound;
        RequireVariable(index);
        if (!(CheckedSub(upper, lower) > 0.0L)) {
            Receipt.HasEstimate = true;
            return;
        }
        start = Other->VariableValue(index);
        started = true;
        TKaProgressMeter meter(Progress, 0);
        // A point where the formula fails is no value; the first such keeps its text for
        // the case that the result cannot do without it.
        std::optional<Extended> firstFailure;
        const auto sample = [&](Extended x) {
            const std::optional<Extended> v =
                TolerantValue(*this, [&] { return ValueAt(index, x, meter); });
            if (!v && !firstFailure)
                firstFailure = x;
            return v;
        };
        const auto f = [&sample](Extended x) { return sample(x).value_or(NaN); };
        // A value for a look beside the rules, which leaves no error text behind.
        const auto quiet = [&](Extended x) {
            return TolerantValue(*this, [&] { return ValueAt(index, x, meter); });
        };
        // Without a value the formula's own failure is the answer where there is one.
        const auto fail = [&]() {
            if (firstFailure)
                ValueAt(index, *firstFailure, meter);
            throw EKaNoResult();
        };
        const TKaSurvey survey = SurveyIntegrand(sample, lower, upper);
        Receipt.Features = survey.Features;
        Receipt.Noise = survey.Noise;
        std::vector<Extended> ends{lower};
        for (const TKaFeaturePlace& p : survey.Features)
            if (p.Where > lower && p.Where < upper)
                ends.push_back(p.Where);
        ends.push_back(upper);
        Extended sum = 0.0L;
        Extended estimate = 0.0L;
        Extended l1 = 0.0L; // the rules' integral of |f|
        // The rules on g over [l, r]: the double-exponential one first where an end is
        // singular, the other where the first does not converge.
        const auto rulesOn = [&](const auto& g, Extended l, Extended r, bool singular,
                                 bool global = false) {
            // The size of g inside the piece.
            Extended size = 0.0L;
            for (const Extended at : {0.1L, 0.3L, 0.5L, 0.7L, 0.9L}) {
                const Extended v = g(l + at * (r - l));
                if (std::isfinite(v))
                    size = std::max(size, std::fabs(v));
            }
            const auto kronrodOn = [&] {
                return ScaledOn(
                    [global](const auto& h, Extended p, Extended q) {
                        return global ? GlobalKronrodOn(h, p, q) : KronrodOn(h, p, q);
                    },
                    g, l, r, size);
            };
            const auto tanhSinhOn = [&] {
                return ScaledOn(
                    [](const auto& h, Extended p, Extended q) { return TanhSinhOn(h, p, q); }, g, l,
                    r, size);
            };
            TPieceResult best = singular ? tanhSinhOn() : kronrodOn();
            bool kronrod = !singular, tanhSinh = singular;
            if (!Accepted(best)) {
                const TPieceResult other = singular ? kronrodOn() : tanhSinhOn();
                if (Better(other, best)) {
                    best = other;
                    kronrod = !kronrod;
                    tanhSinh = !tanhSinh;
                }
            }
            Receipt.GaussKronrod = Receipt.GaussKronrod || kronrod;
            Receipt.TanhSinh = Receipt.TanhSinh || tanhSinh;
            return best;
        };
        const auto add = [](TPieceResult& to, const TPieceResult& part) {
            to.Value += part.Value;
            to.Error += part.Error;
            to.L1 += part.L1;
        };
        // [end, other] with deep mass next to end: the part below its inner distance as it
        // is, the rest in the variable u of x = end ± c·2^u (c the binade of the most mass),
        // where every binade of x is a unit of u and the mass's own scale is resolved.
        const auto deepOn = [&](Extended end, Extended other, const TKaDeepMass& deep) {
            const Extended towards = other > end ? 1.0L : -1.0L;
            const Extended split = end + towards * deep.Inner;
            const bool singularEnd = SingularEnd(survey.Features, end);
            const bool singularOther = SingularEnd(survey.Features, other);
            // Within a few thousand numbers of the end a rule has no room: the part counts
            // whole in the error.
            TPieceResult result;
            if (deep.Inner <= 0x1p12L * std::fabs(std::nextafter(end, other) - end)) {
                result.Value = f(split) * deep.Inner;
                result.Error = std::fabs(result.Value);
                result.L1 = std::fabs(result.Value);
            } else {
                result = towards > 0.0L ? rulesOn(f, end, split, singularEnd)
                                        : rulesOn(f, split, end, singularEnd);
            }
            const int kc = std::ilogb(deep.Peak);
            const auto x = [&](Extended u) {
                const Extended at = end + towards * std::ldexp(std::exp2(u), kc);
                return towards * (at - other) > 0.0L ? other : at;
            };
            const auto h = [&](Extended u) {
                return f(x(u)) * std::ldexp(std::numbers::ln2_v<Extended> * std::exp2(u), kc);
            };
            const Extended u0 = std::log2(std::ldexp(deep.Inner, -kc));
            const Extended u1 = std::log2(std::ldexp(std::fabs(other - end), -kc));
            TPieceResult outer = rulesOn(h, u0, u1, singularOther, true);
            // The noise of f where its mass is, relative to f there, over all of its mass:
            // the survey's clusters lie where f is tiny.
            const Extended peak = end + towards * deep.Peak;
            const std::optional<Extended> noise = ClusterNoise(quiet, peak, 1e-6L * deep.Peak);
            const Extended there = std::fabs(quiet(peak).value_or(0.0L));
            outer.Error += noise && there > 0.0L ? 4.0L * *noise / there * outer.L1
                                                 : 4.0L * survey.Noise * std::fabs(other - end);
            // The first and last points of u meet the ends only to rounding.
            outer.Error += 4.0L * Eps *
                           (std::fabs(f(split)) * deep.Inner +
                            std::fabs(quiet(other).value_or(0.0L) * (other - end)));
            add(result, outer);
            return result;
        };
        // Mass deep beside an end of the interval, or beside 0 inside it (where the numbers
        // are finest), is looked for: 0 becomes a break point where it has such mass.
        if (lower < 0.0L && upper > 0.0L &&
            std::none_of(ends.begin(), ends.end(), [](Extended e) { return e == 0.0L; }) &&
            (DeepMass(quiet, 0.0L, lower) || DeepMass(quiet, 0.0L, upper)))
            ends.insert(std::upper_bound(ends.begin(), ends.end(), 0.0L), 0.0L);
        const auto deepAt = [&](Extended end, Extended other) -> std::optional<TKaDeepMass> {
            if (end != lower && end != upper && end != 0.0L)
                return std::nullopt;
            return DeepMass(quiet, end, other);
        };
        for (std::size_t k = 0; k + 1 < ends.size(); ++k) {
            const Extended l = ends[k];
            const Extended r = ends[k + 1];
            const bool singular =
                SingularEnd(survey.Features, l) || SingularEnd(survey.Features, r);
            const std::optional<TKaDeepMass> deepL = deepAt(l, r), deepR = deepAt(r, l);
            TPieceResult best;
            // The survey's noise over the width, where no deep piece has its own.
            Extended noise = 4.0L * survey.Noise * (r - l);
            if (deepL || deepR)
                noise = 0.0L;
            if (deepL && deepR) {
                const Extended middle = l + 0.5L * (r - l);
                best = deepOn(l, middle, DeepMass(quiet, l, middle).value_or(*deepL));
                add(best, deepOn(r, middle, DeepMass(quiet, r, middle).value_or(*deepR)));
            } else if (deepL) {
                best = deepOn(l, r, *deepL);
            } else if (deepR) {
                best = deepOn(r, l, *deepR);
            } else {
                best = rulesOn(f, l, r, singular);
            }
            // What lies next to a singular end, closer than the rules come.
            for (const auto& [end, inside] : {std::pair{l, r}, std::pair{r, l}}) {
                if (!SingularEnd(survey.Features, end))
                    continue;
                const TEndTail tail = EndTail(quiet, end, inside);
                if (tail.Oscillating)
                    for (TKaFeaturePlace& place : Receipt.Features)
                        if (place.Where == end && place.Kind == TKaFeature::EdgeSingularity)
                            place.Kind = TKaFeature::EdgeOscillation;
                if (tail.Divergent) {
                    SetErrorText(
                        FillMessage(tail.Oscillating ? MsgIntgOscillating : MsgIntgDivergent,
                                    {VarName, ExtendedToStr(end)}));
                    throw EKaNoResult();
                }
                Receipt.EndTail += tail.Tail;
            }
            if (!std::isfinite(best.Value))
                fail();
            sum += best.Value;
            l1 += best.L1;
            // The rule's own estimate, the rounding of its sums and the noise of f.
            estimate += best.Error + 16.0L * Eps * best.L1 + noise;
        }
        estimate += Receipt.EndTail;
        // Where the rules met only zeros but the survey's grid did not, they missed what lies
        // between their points (a spike in a tiny part of a wide interval): what the grid
        // saw of |f| joins the estimate.
        if (l1 == 0.0L && survey.HasGridIntegral)
            estimate += survey.GridL1;
        Receipt.Pieces = static_cast<int>(ends.size()) - 1;
        Receipt.Evaluations = meter.Done();
        if (!std::isfinite(sum))
            fail();
        Value = reversed ? -sum : sum;
        Receipt.HasEstimate = std::isfinite(estimate);
        Receipt.Estimate = estimate;
        // A value 0 says nothing where the estimate exceeds the integral of |f|.
        Receipt.Untrustworthy =
            Receipt.HasEstimate &&
            (NoRightDigit(Value, estimate) || (Value == 0.0L && estimate > 0.0L && estimate >= l1));
        Other->SetVariableValue(index, start);
    } catch (const EKaCancelled& e) {
        Value = saved;
        if (started)
            Other->SetVariableValue(index, start);
        SetErrorText(e.Message());
    } catch (const std::exception&) {
        Value = 0.0L;
        Receipt.Evaluations = 0;
        if (started)
            Other->SetVariableValue(index, start);
        if (GetErrorText().empty())
            SetErrorText(MsgIntgNumFailed);
    }
}

} // namespace kalmor
