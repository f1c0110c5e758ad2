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

// Linear convergence: each step a steady fraction of the last, as at a root of multiplicity
// m (fraction (m - 1)/m). Counted only while the steps are already small, so that the halving
// of a far start does not count.
// At the iteration limit, steps that kept shrinking slowly tell the same; steps that kept
// growing tell of divergence.
constexpr int RunForPattern = 5;
bool IsLinearRatio(Extended ratio) { return ratio >= 0.3L && ratio <= 0.9L; }
bool IsShrinkingRatio(Extended ratio) { return ratio >= 0.3L && ratio < 1.0L; }

} // namespace

void TKaMathNewtonFunction::Evaluate() {
    TKaMathIteratedFunction::Evaluate();
    const int index = RunningIndex;
    Extended start = 0.0L;
    const std::int64_t n = MaxIterations == 0 ? DefaultIterations : MaxIterations;
    TKaProgressMeter meter(Progress, n < 0 ? 0 : 2 * static_cast<std::uint64_t>(n + 1));
    Receipt = TKaNewtonReceipt{};
    Extended previousStep = 0.0L;
    Extended halfwayStep = 0.0L;
    int linearRun = 0;
    int shrinkingRun = 0;
    int growingRun = 0;
    try {
        RequireVariable(index);
        start = Other->VariableValue(index);
        Extended x = start;
        bool converged = false;
        for (std::int64_t k = 0; k <= n; ++k) {
            const Extended fx = ValueAt(index, x, meter);
            Receipt.Residual = fx;
            Receipt.HasResidual = true;
            const Extended fStep = ValueAt(index, CheckedAdd(x, DiffStep), meter);
            const Extended d = CheckedDiv(CheckedSub(fStep, fx), DiffStep);
            if (d == 0.0L)
                throw EKaDiffNull();
            const Extended old = x;
            x = CheckedSub(x, CheckedDiv(fx, d));
            const Extended step = std::fabs(old - x);
            ++Receipt.Steps;
            Receipt.LastStep = step;
            if (k > 0 && previousStep > 0.0L) {
                const Extended ratio = step / previousStep;
                const bool small = step <= 1e-6L * std::max(1.0L, std::fabs(x));
                linearRun = IsLinearRatio(ratio) && small ? linearRun + 1 : 0;
                if (linearRun >= RunForPattern)
                    Receipt.MultipleRoot = true;
                shrinkingRun = IsShrinkingRatio(ratio) ? shrinkingRun + 1 : 0;
                growingRun = ratio > 1.0L ? growingRun + 1 : 0;
            }
            previousStep = step;
            if (k == n / 2)
                halfwayStep = step;
            // A Delta finer than the spacing of the numbers near x could never be met: steps
            // within a few units in the last place count as converged too.
            if (step <= std::max(Delta, 4.0L * UlpBelow(x))) {
                converged = true;
                break;
            }
        }
        if (!converged)
            throw EKaNoResult();
        Value = x;
        Receipt.Reason = TKaNewtonStop::Converged;
    } catch (const EKaCancelled& e) {
        // A stop leaves the running variable as it was found.
        Other->SetVariableValue(index, start);
        SetErrorText(e.Message());
        Receipt.Reason = TKaNewtonStop::Stopped;
    } catch (const EKaDiffNull& e) {
        SetErrorText(e.Message());
        // A derivative lost far out after growing steps: the iteration ran away.
        Receipt.Reason = growingRun >= RunForPattern ? TKaNewtonStop::Diverging
                                                     : TKaNewtonStop::ZeroDerivative;
    } catch (const EKaNoResult& e) {
        SetErrorText(e.Message());
        // Steps that end no smaller than halfway through went astray rather than slowly.
        Receipt.Reason = Receipt.LastStep >= halfwayStep ? TKaNewtonStop::Diverging
                                                         : TKaNewtonStop::IterationLimit;
        Receipt.MultipleRoot = Receipt.Reason == TKaNewtonStop::IterationLimit &&
                               shrinkingRun >= RunForPattern;
    } catch (const EMathError&) {
        // The method's own arithmetic overflowed: the steps ran away.
        if (GetErrorText().empty())
            SetErrorText(MsgNewtonFailed);
        Receipt.Reason = TKaNewtonStop::Diverging;
    } catch (const std::exception&) {
        if (GetErrorText().empty())
            SetErrorText(MsgNewtonFailed);
        Receipt.Reason = TKaNewtonStop::EvaluationError;
        Receipt.ErrorText = GetErrorText();
    }
    if (Receipt.Reason != TKaNewtonStop::Converged &&
        Receipt.Reason != TKaNewtonStop::IterationLimit)
        Receipt.MultipleRoot = false;
    // The meter counts the evaluations that gave a value; a failing one was made too.
    Receipt.Evaluations = meter.Done() + (Receipt.Reason == TKaNewtonStop::EvaluationError);
}

} // namespace kalmor
