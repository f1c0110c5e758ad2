// Newton's method on the wrapped function, with a difference-quotient derivative.
#include "engine/numeric/newton_function.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <optional>

#include "engine/numeric/numeric_errors.h"
#include "engine/numerics/tolerant_value.h"
#include "engine/platform/math_error.h"

namespace kalmor {

namespace {

constexpr std::int32_t DefaultIterations = 32767;

// The spacing of extended numbers just below |x| (0 for x = 0).
Extended UlpBelow(Extended x) {
    const Extended ax = std::fabs(x);
    return ax - std::nextafter(ax, 0.0L);
}

// The steps kept for the receipt: the last few, enough to tell a pattern.
constexpr int RecentSteps = 8;
// A pattern counts when it holds for this many ratios of successive steps in a row.
constexpr int RunForPattern = 5;

// The ratios of the last RunForPattern steps up to recent[last % RecentSteps] to the step
// before each, all at least low and below high (or up to high where closed; no bound where
// high is 0); false with fewer steps. The steps are kept as double: an extended store in
// the loop would cost more than the step itself.
bool LastRatiosWithin(const double* recent, std::int64_t last, double low, double high,
                      bool closed) {
    if (last < RunForPattern)
        return false;
    for (std::int64_t k = last; k > last - RunForPattern; --k) {
        const double step = recent[k % RecentSteps];
        const double before = recent[(k - 1) % RecentSteps];
        const bool below = high == 0.0 || (closed ? step <= high * before : step < high * before);
        if (!(before > 0.0 && step >= low * before && below))
            return false;
    }
    return true;
}

// Where the specified quotient is 0, a step scaled to |x| that the values resolve: from
// sqrt(eps)·max(|x|, 1) up by 16 until f moves by a million units in its last place. The
// function is flat there (a true zero derivative) when the quotients on both sides differ
// in sign or by more than half; then nothing.
// f gives nothing where the formula fails there.
std::optional<Extended> ScaledQuotient(Extended x, Extended fx,
                                       const std::function<std::optional<Extended>(Extended)>& f) {
    const Extended scale = std::max(std::fabs(x), 1.0L);
    const Extended resolved = 1e6L * std::max(UlpBelow(fx), std::numeric_limits<Extended>::min());
    for (Extended h = 0x1p-32L * scale; h <= 1e6L * scale; h *= 16.0L) {
        const Extended up = x + h, down = x - h;
        if (!std::isfinite(up) || !std::isfinite(down))
            return std::nullopt;
        const std::optional<Extended> fUp = f(up);
        if (!fUp)
            return std::nullopt;
        if (std::fabs(*fUp - fx) < resolved)
            continue;
        const std::optional<Extended> fDown = f(down);
        if (!fDown)
            return std::nullopt;
        const Extended right = (*fUp - fx) / (up - x);
        const Extended left = (fx - *fDown) / (x - down);
        if (!std::isfinite(right) || !std::isfinite(left) || right == 0.0L ||
            std::signbit(right) != std::signbit(left) ||
            std::fabs(right - left) > 0.5L * std::fabs(right))
            return std::nullopt;
        return right;
    }
    return std::nullopt;
}

} // namespace

void TKaMathNewtonFunction::Evaluate() {
    TKaMathIteratedFunction::Evaluate();
    const int index = RunningIndex;
    Extended start = 0.0L;
    const std::int64_t n = MaxIterations == 0 ? DefaultIterations : MaxIterations;
    TKaProgressMeter meter(Progress, n < 0 ? 0 : 2 * static_cast<std::uint64_t>(n + 1));
    Receipt = TKaNewtonReceipt{};
    // The receipt's figures are gathered as cheaply as the loop allows and read at the end.
    // Extended figures are written only where the loop ends, so that the loop itself stores
    // nothing more than a double and a count per step.
    double recent[RecentSteps] = {};
    double halfwayStep = 0.0;
    std::int64_t steps = 0;
    // The trend of the second half: where x was halfway, and whether the steps changed
    // direction since.
    Extended halfwayX = 0.0L;
    bool turned = false;
    bool lastUp = false;
    bool smallLastStep = false; // within 1e-6 of the result's size
    bool runsOff = false;
    const auto finish = [this, &smallLastStep](Extended fx, Extended step, Extended x) {
        Receipt.Residual = fx;
        Receipt.HasResidual = true;
        Receipt.LastStep = step;
        smallLastStep = step <= 1e-6L * std::max(1.0L, std::fabs(x));
    };
    try {
        RequireVariable(index);
        start = Other->VariableValue(index);
        Extended x = start;
        bool converged = false;
        for (std::int64_t k = 0; k <= n; ++k) {
            const Extended fx = ValueAt(index, x, meter);
            const Extended fStep = ValueAt(index, CheckedAdd(x, DiffStep), meter);
            Extended d = CheckedDiv(CheckedSub(fStep, fx), DiffStep);
            if (d == 0.0L) [[unlikely]] {
                // The step may have vanished against x or f: a function that is not flat
                // there gets a step scaled to |x| (what failed before now goes on).
                const std::optional<Extended> scaled = ScaledQuotient(x, fx, [&](Extended t) {
                    return TolerantValue(*this, [&] { return ValueAt(index, t, meter); });
                });
                if (!scaled) {
                    // As without the probes: the variable at the last point of the quotient.
                    Other->SetVariableValue(index, CheckedAdd(x, DiffStep));
                    const double lastStep = steps > 0 ? recent[(steps - 1) % RecentSteps] : 0.0;
                    finish(fx, static_cast<Extended>(lastStep), x);
                    throw EKaDiffNull();
                }
                d = *scaled;
                Receipt.ScaledStep = true;
            }
            const Extended old = x;
            x = CheckedSub(x, CheckedDiv(fx, d));
            const Extended step = std::fabs(old - x);
            recent[k % RecentSteps] = ReceiptDouble(step);
            steps = k + 1;
            if (k == n / 2) {
                halfwayStep = recent[k % RecentSteps];
                halfwayX = x;
                lastUp = x > old;
            } else if (k > n / 2 && (x > old) != lastUp) [[unlikely]] {
                turned = true;
                lastUp = x > old;
            }
            // A Delta finer than the spacing of the numbers near x could never be met: steps
            // within a few units in the last place count as converged too.
            if (step <= std::max(Delta, 4.0L * UlpBelow(x))) {
                converged = true;
                finish(fx, step, x);
                break;
            }
            if (k == n)
                finish(fx, step, x);
        }
        if (!converged) {
            // Running off (|x| half as large again since halfway, in one direction) or
            // swinging to and fro diverges; steps that keep one direction without running off
            // creep towards a root the limit came too early for.
            runsOff = turned || std::fabs(x) >= 1.5L * std::fabs(halfwayX) + DiffStep ||
                      (steps > 0 && recent[(steps - 1) % RecentSteps] > 4.0 * halfwayStep);
            throw EKaNoResult();
        }
        Value = x;
        // A root no larger than a few difference steps: the quotient's step dominates the
        // derivative there, and the iteration stops far from the root in relative terms.
        Receipt.StepAsLargeAsRoot = x != 0.0L && std::fabs(x) <= 100.0L * std::fabs(DiffStep);
        Receipt.Reason = TKaNewtonStop::Converged;
    } catch (const EKaCancelled& e) {
        // A stop leaves the running variable as it was found.
        Other->SetVariableValue(index, start);
        SetErrorText(e.Message());
        Receipt.Reason = TKaNewtonStop::Stopped;
    } catch (const EKaDiffNull& e) {
        SetErrorText(e.Message());
        // The reason agrees with the text; a derivative lost far out after growing steps is
        // noted as the run-away it was.
        Receipt.Reason = TKaNewtonStop::ZeroDerivative;
        Receipt.RanAway = LastRatiosWithin(recent, steps - 1, 1.0, 0.0, false);
    } catch (const EKaNoResult& e) {
        SetErrorText(e.Message());
        Receipt.Reason = runsOff ? TKaNewtonStop::Diverging : TKaNewtonStop::IterationLimit;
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
    Receipt.Steps = steps;
    if (!Receipt.HasResidual && steps > 0)
        Receipt.LastStep = recent[(steps - 1) % RecentSteps];
    // Converged, or stopped at the limit, with the last steps each a steady fraction of the
    // one before (m - 1)/m for a root of multiplicity m, and small: a multiple root. At the
    // limit the fraction may come near 1 (the difference quotient's own step slows it).
    const double upper = Receipt.Reason == TKaNewtonStop::Converged ? 0.9 : 1.0;
    Receipt.MultipleRoot = (Receipt.Reason == TKaNewtonStop::Converged ||
                            Receipt.Reason == TKaNewtonStop::IterationLimit) &&
                           LastRatiosWithin(recent, steps - 1, 0.3, upper,
                                            Receipt.Reason == TKaNewtonStop::Converged) &&
                           smallLastStep;
    // The meter counts the evaluations that gave a value; a failing one was made too.
    Receipt.Evaluations = meter.Done() + (Receipt.Reason == TKaNewtonStop::EvaluationError);
}

} // namespace kalmor
