// Newton's method on the wrapped function, with a difference-quotient derivative.
#include "engine/functions/newton_function.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>

#include "engine/functions/numeric_errors.h"
#include "engine/platform/math_error.h"

namespace kalmor {

namespace {

constexpr std::int32_t DefaultIterations = 32767;

// The spacing of extended numbers just below |x| (0 for x = 0).
Extended UlpBelow(Extended x) {
    const Extended ax = std::fabs(x);
    return ax - std::nextafter(ax, 0.0L);
}

} // namespace

void TKaMathNewtonFunction::Evaluate() {
    TKaMathIteratedFunction::Evaluate();
    const int index = RunningIndex;
    Extended start = 0.0L;
    const std::int64_t n = MaxIterations == 0 ? DefaultIterations : MaxIterations;
    TKaProgressMeter meter(Progress, n < 0 ? 0 : 2 * static_cast<std::uint64_t>(n + 1));
    try {
        RequireVariable(index);
        start = Other->VariableValue(index);
        Extended x = start;
        bool converged = false;
        for (std::int64_t k = 0; k <= n; ++k) {
            const Extended fx = ValueAt(index, x, meter);
            const Extended fStep = ValueAt(index, CheckedAdd(x, DiffStep), meter);
            const Extended d = CheckedDiv(CheckedSub(fStep, fx), DiffStep);
            if (d == 0.0L)
                throw EKaDiffNull();
            const Extended old = x;
            x = CheckedSub(x, CheckedDiv(fx, d));
            // A Delta finer than the spacing of the numbers near x could never be met: steps
            // within a few units in the last place count as converged too.
            if (std::fabs(old - x) <= std::max(Delta, 4.0L * UlpBelow(x))) {
                converged = true;
                break;
            }
        }
        if (!converged)
            throw EKaNoResult();
        Value = x;
    } catch (const EKaCancelled& e) {
        // A stop leaves the running variable as it was found.
        Other->SetVariableValue(index, start);
        SetErrorText(e.Message());
    } catch (const EKaDiffNull& e) {
        SetErrorText(e.Message());
    } catch (const EKaNoResult& e) {
        SetErrorText(e.Message());
    } catch (const std::exception&) {
        if (GetErrorText().empty())
            SetErrorText(MsgNewtonFailed);
    }
}

} // namespace kalmor
