// The accurate numerical derivative: Ridders' extrapolation of central differences, or the
// symbolic derivative evaluated, whichever is more accurate.
#include "engine/numerics/precise_derivative.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <vector>

#include "engine/functions/tree_function.h"
#include "engine/numeric/numeric_errors.h"
#include "engine/numerics/integrand_survey.h"
#include "engine/numerics/tolerant_value.h"
#include "engine/platform/math_error.h"

namespace kalmor {

void TKaMathDiffPreciseFunction::SetLevel(std::int32_t level) {
    EKaIllegalDiffNumLevel::Check(level);
    Level_ = level;
}

namespace {

constexpr Extended Eps = std::numeric_limits<Extended>::epsilon();
constexpr int Tableau = 10;
constexpr Extended Shrink = 1.4L;
constexpr Extended Safe = 2.0L;
// A disagreement of Ridders and the symbolic derivative this many times their estimates is
// no rounding: one of the methods failed.
constexpr Extended Gross = 1000.0L;

// A central difference and the rounding it may carry: the values' rounding through the
// weights, Σ C(n, k)·eps·|f| / h^n.
struct TDifference {
    Extended Value, Rounding;
};

template <class F>
std::optional<TDifference> CentralDifference(const F& f, Extended x, int n, Extended h) {
    // f at x + (n/2 - k)·h, k = 0..n, weighted by (-1)^k·C(n, k).
    Extended sum = 0.0L;
    Extended weighted = 0.0L;
    Extended binomial = 1.0L;
    for (int k = 0; k <= n; ++k) {
        const Extended offset = (0.5L * static_cast<Extended>(n) - static_cast<Extended>(k)) * h;
        const std::optional<Extended> v = f(x + offset);
        if (!v)
            return std::nullopt;
        sum += (k % 2 == 0 ? binomial : -binomial) * *v;
        weighted += binomial * std::fabs(*v);
        binomial = binomial * static_cast<Extended>(n - k) / static_cast<Extended>(k + 1);
    }
    const Extended hn = std::pow(h, static_cast<Extended>(n));
    const Extended d = sum / hn;
    if (!std::isfinite(d))
        return std::nullopt;
    return TDifference{d, Eps * weighted / hn};
}

// Ridders' scheme for the derivative of order n of f at x: central differences with steps
// h0, h0/1.4, …, extrapolated; the best entry of the tableau and its error estimate.
// Evaluations of f that fail end the tableau where it is.
struct TKaRiddersResult {
    Extended Value = 0.0L;
    Extended Error = 0.0L;
    bool Ok = false;
};

template <class F> TKaRiddersResult Ridders(const F& f, Extended x, int n, Extended h0) {
    TKaRiddersResult best;
    best.Error = std::numeric_limits<Extended>::infinity();
    std::vector<std::vector<Extended>> a(Tableau, std::vector<Extended>(Tableau));
    // The tableau's differences miss the rounding of the columns they combine; the smallest
    // step's rounding, doubled for the extrapolation, joins the winner's estimate.
    Extended bestDifference = best.Error;
    Extended bestRounding = 0.0L;
    Extended h = h0;
    for (int i = 0; i < Tableau; ++i, h /= Shrink) {
        // The step as the difference of two representable points, so that x ± h is exact.
        const Extended exact = (x + h) - x;
        const std::optional<TDifference> d = CentralDifference(f, x, n, exact);
        if (!d)
            break;
        a[0][i] = d->Value;
        if (i == 0) {
            best.Value = d->Value;
            best.Ok = true;
            bestRounding = d->Rounding;
            continue;
        }
        Extended factor = Shrink * Shrink;
        for (int j = 1; j <= i; ++j) {
            a[j][i] = (a[j - 1][i] * factor - a[j - 1][i - 1]) / (factor - 1.0L);
            factor *= Shrink * Shrink;
            const Extended e =
                std::max(std::fabs(a[j][i] - a[j - 1][i]), std::fabs(a[j][i] - a[j - 1][i - 1]));
            if (e <= bestDifference) {
                bestDifference = e;
                bestRounding = d->Rounding;
                best.Value = a[j][i];
            }
        }
        if (std::fabs(a[i][i] - a[i - 1][i - 1]) >= Safe * bestDifference)
            break;
    }
    best.Error = bestDifference + 4.0L * bestRounding;
    best.Ok = best.Ok && std::isfinite(best.Error);
    return best;
}

// One-sided differences of order n at x with step h: forward over x, x+h, …, x+n·h and
// backward over x, x-h, …, x-n·h; their gap and the rounding the two may carry.
template <class F>
std::optional<TDifference> OneSidedGap(const F& f, Extended x, int n, Extended h) {
    Extended forward = 0.0L, backward = 0.0L, weighted = 0.0L, binomial = 1.0L;
    for (int k = 0; k <= n; ++k) {
        const Extended step = static_cast<Extended>(n - k) * h;
        const std::optional<Extended> ahead = f(x + step);
        const std::optional<Extended> behind = f(x - step);
        if (!ahead || !behind)
            return std::nullopt;
        const Extended sign = k % 2 == 0 ? binomial : -binomial;
        forward += sign * *ahead;
        // Backward: Σ (-1)^j·C(n, j)·f(x - j·h), here with j = n - k.
        backward += ((n - k) % 2 == 0 ? binomial : -binomial) * *behind;
        weighted += binomial * (std::fabs(*ahead) + std::fabs(*behind));
        binomial = binomial * static_cast<Extended>(n - k) / static_cast<Extended>(k + 1);
    }
    const Extended hn = std::pow(h, static_cast<Extended>(n));
    const Extended gap = std::fabs(forward - backward) / hn;
    if (!std::isfinite(gap))
        return std::nullopt;
    return TDifference{gap, Eps * weighted / hn};
}

// The gap of the one-sided derivatives of order n at x where f has a kink, a cusp or a jump
// there: where f is smooth, the gap of the one-sided differences shrinks with the step (by
// about 4 for a step 4 times smaller); at a kink it stays, at a cusp or a jump it grows.
// Nothing where the smallest steps show it shrinking, or rounding covers it (a gap under a
// thousand times its rounding, where noise inside the formula could pass for a kink). The
// steps go down to where rounding would take over, so that a kink close beside x (abs(x) at
// 1e-9) is passed and not taken for one at x.
template <class F> std::optional<Extended> KinkGap(const F& f, Extended x, int n, Extended scale) {
    const Extended smallest = scale * std::pow(Eps, 1.0L / static_cast<Extended>(n + 1));
    std::vector<TDifference> gaps; // consecutive steps, each 4 times smaller
    for (Extended h = 0.1L * scale; h >= smallest; h /= 4.0L) {
        const Extended exact = (x + h) - x;
        const std::optional<TDifference> d = OneSidedGap(f, x, n, exact);
        if (d)
            gaps.push_back(*d);
        else
            gaps.clear(); // f fails on one of the sides: only the smaller steps count
    }
    if (gaps.size() < 3)
        return std::nullopt;
    const TDifference& a = gaps[gaps.size() - 3];
    const TDifference& b = gaps[gaps.size() - 2];
    const TDifference& c = gaps[gaps.size() - 1];
    if (c.Value <= 1e3L * c.Rounding || b.Value < 0.5L * a.Value || c.Value < 0.5L * b.Value)
        return std::nullopt;
    return c.Value;
}

} // namespace

void TKaMathDiffPreciseFunction::Evaluate() {
    Receipt = TKaPreciseDiffReceipt{};
    int index = -1;
    Extended x = 0.0L;
    bool started = false;
    try {
        index = Other->VariableIndex(VarName);
        RequireVariable(index);
        x = Other->VariableValue(index);
        started = true;
        TKaProgressMeter meter(Progress, 0);
        const auto f = [&](Extended t) {
            return TolerantValue(*this, [&] { return ValueAt(index, t, meter); });
        };
        // Several first steps fitted to the scale of x and of the order; the tableau with the
        // smallest estimate wins.
        const Extended scale = std::max(std::fabs(x), 1.0L);
        std::vector<Extended> starts;
        for (const Extended c : {0.5L, 0.1L, 0.02L, 0.004L})
            starts.push_back(c * scale);
        if (x != 0.0L && std::fabs(x) < 1.0L)
            for (const Extended c : {0.5L, 0.1L})
                starts.push_back(c * std::fabs(x));
        TKaRiddersResult ridders;
        for (const Extended h0 : starts) {
            const TKaRiddersResult r = Ridders(f, x, Level_, h0);
            if (r.Ok && (!ridders.Ok || r.Error < ridders.Error))
                ridders = r;
        }
        if (ridders.Ok) {
            Receipt.HasRidders = true;
            // The extrapolated value's own rounding on top of the tableau's differences.
            ridders.Error += 4.0L * Eps * std::fabs(ridders.Value);
            Receipt.RiddersEstimate = ridders.Error;
        }
        std::optional<Extended> symbolic;
        // The symbolic derivative's rounding: a few units in its last place where Ridders
        // agrees that closely, else also the noise of its values next to x (cancellation
        // inside it).
        Extended symbolicError = 0.0L;
        if (Symbolic != nullptr) {
            const int si = Symbolic->VariableIndex(VarName);
            const auto at = [&](Extended t) -> std::optional<Extended> {
                Symbolic->SetVariableValue(si, t);
                Symbolic->Evaluate();
                meter.Step();
                if (Symbolic->ErrorText.empty() && std::isfinite(Symbolic->Value))
                    return Symbolic->Value;
                return std::nullopt;
            };
            if (si >= 0)
                symbolic = at(x);
            if (symbolic) {
                symbolicError = 8.0L * Eps * std::fabs(*symbolic);
                if (!ridders.Ok || std::fabs(*symbolic - ridders.Value) > symbolicError) {
                    const Extended delta = x != 0.0L ? 1e-6L * std::fabs(x) : 1e-12L;
                    symbolicError +=
                        4.0L * ClusterNoise(at, x - 4.0L * delta, delta).value_or(0.0L);
                    Symbolic->SetVariableValue(si, x);
                }
            }
        }
        Receipt.HasSymbolic = symbolic.has_value();
        // Without a symbolic value at x, the one-sided derivatives may differ: then no
        // estimate below their gap holds, since the derivative does not exist there.
        std::optional<Extended> kink;
        if (!symbolic && ridders.Ok)
            kink = KinkGap(f, x, Level_, scale);
        Receipt.Evaluations = meter.Done();
        Other->SetVariableValue(index, x);
        if (!symbolic && !ridders.Ok) {
            ValueAt(index, x, meter); // the formula's own text where it fails at x
            throw EKaNoResult();
        }
        if (symbolic) {
            // Where the two agree within their estimates, the smaller estimate wins. Where
            // they disagree a little beyond, the disagreement joins the smaller estimate. Far
            // beyond, Ridders' steps passed over what f does on a smaller scale (the exact
            // formula's rounding is measured): its value is taken, and the receipt says that
            // they disagree.
            const Extended gap = ridders.Ok ? std::fabs(*symbolic - ridders.Value) : 0.0L;
            const Extended sum = ridders.Error + symbolicError;
            Receipt.Disagree = ridders.Ok && gap > Gross * sum;
            const bool takeSymbolic =
                !ridders.Ok || Receipt.Disagree || symbolicError <= ridders.Error;
            Extended error = takeSymbolic ? symbolicError : ridders.Error;
            // A symbolic 0 far from Ridders is rather its own cancellation, which its values
            // next to x (all 0 as well) do not show: the gap counts against it.
            if (ridders.Ok && gap > sum && (!Receipt.Disagree || *symbolic == 0.0L))
                error += gap;
            Value = takeSymbolic ? *symbolic : ridders.Value;
            Receipt.Symbolic = takeSymbolic;
            Receipt.HasEstimate = true;
            Receipt.Estimate = error;
            Receipt.Untrustworthy =
                NoRightDigit(Value, error) || (Value == 0.0L && Receipt.Disagree);
            return;
        }
        Value = ridders.Value;
        Receipt.HasEstimate = true;
        Receipt.Estimate = ridders.Error;
        if (kink && *kink > ridders.Error) {
            Receipt.Kink = true;
            Receipt.Estimate = *kink;
        }
        Receipt.Untrustworthy = Receipt.Kink || NoRightDigit(Value, Receipt.Estimate);
    } catch (const EKaCancelled& e) {
        if (started)
            Other->SetVariableValue(index, x);
        SetErrorText(e.Message());
    } catch (const std::exception&) {
        if (started)
            Other->SetVariableValue(index, x);
        if (GetErrorText().empty())
            SetErrorText(MsgDiffNumFailed);
    }
}

} // namespace kalmor
