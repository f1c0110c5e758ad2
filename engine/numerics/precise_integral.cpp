// The accurate numerical integral: adaptive Gauss–Kronrod and a double-exponential rule
// between the break points a survey of the integrand finds.
#include "engine/numerics/precise_integral.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>

#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <boost/math/quadrature/tanh_sinh.hpp>

#include "engine/numeric/numeric_errors.h"
#include "engine/numerics/tolerant_value.h"
#include "engine/platform/math_error.h"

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
        for (std::size_t k = 0; k + 1 < ends.size(); ++k) {
            const Extended l = ends[k];
            const Extended r = ends[k + 1];
            const bool singular =
                SingularEnd(survey.Features, l) || SingularEnd(survey.Features, r);
            TPieceResult best = singular ? TanhSinhOn(f, l, r) : KronrodOn(f, l, r);
            bool kronrod = !singular, tanhSinh = singular;
            if (!Accepted(best)) {
                const TPieceResult other = singular ? KronrodOn(f, l, r) : TanhSinhOn(f, l, r);
                if (Better(other, best)) {
                    best = other;
                    kronrod = !kronrod;
                    tanhSinh = !tanhSinh;
                }
            }
            if (!std::isfinite(best.Value))
                fail();
            Receipt.GaussKronrod = Receipt.GaussKronrod || kronrod;
            Receipt.TanhSinh = Receipt.TanhSinh || tanhSinh;
            sum += best.Value;
            // The rule's own estimate, the rounding of its sums and the noise of f.
            estimate += best.Error + 16.0L * Eps * best.L1 + 4.0L * survey.Noise * (r - l);
        }
        Receipt.Pieces = static_cast<int>(ends.size()) - 1;
        Receipt.Evaluations = meter.Done();
        if (!std::isfinite(sum))
            fail();
        Value = reversed ? -sum : sum;
        Receipt.HasEstimate = std::isfinite(estimate);
        Receipt.Estimate = estimate;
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
