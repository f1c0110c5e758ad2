// The accurate root finder: Newton's method with the symbolic derivative, a relative
// stopping test and a bracketing fallback (TOMS 748) once a sign change is known.
#include "engine/numerics/precise_newton.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <string>

#include <boost/math/tools/toms748_solve.hpp>

#include "engine/functions/tree_function.h"
#include "engine/numeric/numeric_errors.h"
#include "engine/numerics/integrand_survey.h"
#include "engine/numerics/tolerant_value.h"
#include "engine/platform/math_error.h"
#include "engine/platform/ulp.h"

namespace kalmor {

namespace {

constexpr Extended Eps = std::numeric_limits<Extended>::epsilon();
constexpr std::int32_t DefaultIterations = 32767;
constexpr int MaxDoublings = 400;

// How far around x the values of f are lost in their own rounding, as near a multiple root
// of an expanded polynomial: the first distance d, doubling from a unit in the last place,
// at which f on both sides keeps its sign and grows at least by half with each of two more
// doublings while it stands above the noise measured at x. The root may lie anywhere within
// d of x.
template <class S> Extended LostStretch(const S& sample, Extended x) {
    const Extended u = x == 0.0L ? std::numeric_limits<Extended>::min() : Ulp(x);
    const Extended noise = ClusterNoise(sample, x - 64.0L * u, 16.0L * u).value_or(0.0L);
    const auto clear = [&](Extended d, Extended side) {
        Extended before = 0.0L;
        for (int k = 0; k < 3; ++k) {
            const std::optional<Extended> v = sample(x + side * std::ldexp(d, k));
            if (!v || std::fabs(*v) <= 4.0L * noise)
                return false;
            if (k > 0 && (std::signbit(*v) != std::signbit(before) ||
                          std::fabs(*v) < 1.5L * std::fabs(before)))
                return false;
            before = *v;
        }
        return true;
    };
    Extended d = u;
    for (int k = 0; k < MaxDoublings && !(clear(d, 1.0L) && clear(d, -1.0L)); ++k)
        d *= 2.0L;
    return d;
}

} // namespace

void TKaMathNewtonPreciseFunction::Evaluate() {
    TKaMathIteratedFunction::Evaluate();
    const int index = RunningIndex;
    Receipt = TKaNewtonReceipt{};
    Receipt.Precise = true;
    Receipt.SymbolicDerivative = Derivative != nullptr;
    const std::int64_t n = MaxIterations == 0 ? DefaultIterations : MaxIterations;
    TKaProgressMeter meter(Progress, 0);
    Extended start = 0.0L;
    try {
        RequireVariable(index);
        start = Other->VariableValue(index);
        const int di =
            Derivative != nullptr ? Derivative->VariableIndex(Other->VariableName(index)) : -1;
        // The derivative at x, or nothing where it fails.
        const auto derivative = [&](Extended x) -> std::optional<Extended> {
            if (di >= 0) {
                Derivative->SetVariableValue(di, x);
                Derivative->Evaluate();
                meter.Step();
                if (Derivative->ErrorText.empty() && std::isfinite(Derivative->Value))
                    return Derivative->Value;
                return std::nullopt;
            }
            // A central difference with the step that balances truncation and rounding.
            const Extended h = std::cbrt(Eps) * std::max(std::fabs(x), 1.0L);
            const Extended up = x + h, down = x - h;
            return TolerantValue(*this, [&] {
                return (ValueAt(index, up, meter) - ValueAt(index, down, meter)) / (up - down);
            });
        };
        Extended x = start;
        bool converged = false;
        std::optional<Extended> lastStep;
        // The closest two successive iterates with values of opposite sign.
        std::optional<Extended> bracketLow, bracketHigh;
        Extended fLow = 0.0L, fHigh = 0.0L;
        std::optional<Extended> previous;
        Extended fPrevious = 0.0L;
        std::string failure; // the formula's error text where the iteration left its domain
        std::int64_t steps = 0;
        TKaNewtonStop stop = TKaNewtonStop::IterationLimit;
        std::uint64_t failedEvaluations = 0;
        for (std::int64_t k = 0; k <= n; ++k) {
            Extended fx;
            try {
                fx = ValueAt(index, x, meter);
            } catch (const EKaCancelled&) {
                throw;
            } catch (const std::exception&) {
                failure = GetErrorText();
                SetErrorText("");
                stop = TKaNewtonStop::EvaluationError;
                failedEvaluations = 1; // made, though it gave no value
                break;
            }
            Receipt.Residual = fx;
            Receipt.HasResidual = true;
            if (fx == 0.0L) {
                converged = true;
                Receipt.Estimate = Ulp(x); // the root lies within the numbers around x
                break;
            }
            if (previous && std::signbit(fx) != std::signbit(fPrevious) &&
                (!bracketLow || std::fabs(x - *previous) < std::fabs(*bracketHigh - *bracketLow))) {
                bracketLow = *previous;
                fLow = fPrevious;
                bracketHigh = x;
                fHigh = fx;
            }
            const std::optional<Extended> d = derivative(x);
            if (!d || *d == 0.0L) {
                stop = d ? TKaNewtonStop::ZeroDerivative : TKaNewtonStop::EvaluationError;
                break;
            }
            const Extended next = x - fx / *d;
            if (!std::isfinite(next)) {
                stop = TKaNewtonStop::Diverging;
                break;
            }
            previous = x;
            fPrevious = fx;
            const Extended step = std::fabs(next - x);
            lastStep = step;
            steps = k + 1;
            x = next;
            if (step <= 2.0L * Eps * std::fabs(x) || step < std::numeric_limits<Extended>::min()) {
                converged = true;
                Receipt.Estimate = step + Ulp(x);
                break;
            }
        }
        Receipt.Steps = steps;
        if (lastStep)
            Receipt.LastStep = *lastStep;
        if (!converged && bracketLow) {
            // The sign change holds a root; TOMS 748 closes in on it to the last bit.
            Extended lo = *bracketLow, hi = *bracketHigh;
            if (lo > hi) {
                std::swap(lo, hi);
                std::swap(fLow, fHigh);
            }
            const auto g = [&](Extended t) { return ValueAt(index, t, meter); };
            std::uintmax_t iterations = 1000;
            const auto root = boost::math::tools::toms748_solve(
                g, lo, hi, fLow, fHigh, boost::math::tools::eps_tolerance<Extended>(64),
                iterations);
            x = 0.5L * (root.first + root.second);
            Receipt.Bracketed = true;
            Receipt.Estimate = 0.5L * (root.second - root.first) + Ulp(x);
            Receipt.Steps = steps + static_cast<std::int64_t>(iterations);
            converged = true;
        }
        if (!converged) {
            Receipt.Reason = stop;
            if (stop == TKaNewtonStop::EvaluationError) {
                if (failure.empty())
                    failure = MsgNewtonFailed;
                Receipt.ErrorText = failure;
                SetErrorText(failure);
            } else {
                SetErrorText(stop == TKaNewtonStop::ZeroDerivative ? MsgDiffNull : MsgNoResult);
            }
            Receipt.Evaluations = meter.Done() + failedEvaluations;
            return;
        }
        const auto quiet = [&](Extended t) {
            return TolerantValue(*this, [&] { return ValueAt(index, t, meter); });
        };
        Receipt.Estimate = std::max(Receipt.Estimate, LostStretch(quiet, x));
        Value = x;
        Other->SetVariableValue(index, x);
        Receipt.HasEstimate = true;
        Receipt.Untrustworthy = NoRightDigit(x, Receipt.Estimate);
        Receipt.Reason = TKaNewtonStop::Converged;
    } catch (const EKaCancelled& e) {
        Other->SetVariableValue(index, start);
        SetErrorText(e.Message());
        Receipt.Reason = TKaNewtonStop::Stopped;
    } catch (const std::exception&) {
        if (GetErrorText().empty())
            SetErrorText(MsgNewtonFailed);
        Receipt.Reason = TKaNewtonStop::EvaluationError;
        Receipt.ErrorText = GetErrorText();
    }
    Receipt.Evaluations = meter.Done();
}

} // namespace kalmor
