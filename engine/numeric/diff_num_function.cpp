// The numerical derivative of any order by nested difference quotients.
#include "engine/numeric/diff_num_function.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <functional>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/numeric/numeric_errors.h"
#include "engine/numerics/integrand_survey.h"
#include "engine/numerics/tolerant_value.h"
#include "engine/platform/extended_bits.h"
#include "engine/platform/math_error.h"

namespace kalmor {

void TKaMathDiffNumFunction::SetLevel(std::int32_t level) {
    EKaIllegalDiffNumLevel::Check(level);
    Level_ = level;
}

namespace {

// The points by their exact bits.
struct TExtendedBitsHash {
    std::size_t operator()(const ExtendedBits& bits) const {
        return std::hash<std::uint64_t>()(bits.Significand ^
                                          (std::uint64_t{bits.SignExponent} << 48));
    }
};

using TPointSet = std::unordered_set<ExtendedBits, TExtendedBitsHash>;

Extended StepOf(std::int32_t level, Extended diffStep) {
    return level % 2 == 1 ? diffStep : -diffStep;
}

// The distinct points of level 0 that the recursion from (x, level) reaches, each level's
// points visited once; seen holds one set per level. Stops quietly at a point the recursion
// itself cannot reach (an overflow).
void CollectPoints(const Extended& x, std::int32_t level, Extended diffStep,
                   std::vector<TPointSet>& seen) {
    if (!seen[level].insert(BitsOf(x)).second || level == 0)
        return;
    try {
        CollectPoints(CheckedAdd(x, StepOf(level, diffStep)), level - 1, diffStep, seen);
    } catch (const EMathError&) {
        return;
    }
    CollectPoints(x, level - 1, diffStep, seen);
}

} // namespace

// The kept quotients of each level below the top, by point; Enabled once the first value
// showed that values repeat.
struct TKaMathDiffNumFunction::TQuotientMemo {
    bool Decided = false;
    bool Enabled = false;
    Extended Start = 0.0L;
    // The point the plain recursion would have evaluated last by now.
    Extended LastPoint = 0.0L;
    std::vector<std::unordered_map<ExtendedBits, Extended, TExtendedBitsHash>> Levels;
};

// D(x, n) = (D(x + s·h, n - 1) - D(x, n - 1)) / (s·h), with s = +1 for odd n and -1 for even
// n, so that every even order is a centred difference; D(x, 0) = f(x). A kept quotient is
// looked up before it is computed, so the points are first evaluated in the plain
// recursion's order and a failure is the same.
Extended TKaMathDiffNumFunction::Quotient(int index, const Extended& x, std::int32_t level,
                                          TKaProgressMeter& meter, TQuotientMemo* memo) {
    const bool keep = memo != nullptr && memo->Enabled && level < Level_;
    if (keep) {
        const auto found = memo->Levels[level].find(BitsOf(x));
        if (found != memo->Levels[level].end()) {
            memo->LastPoint = x; // where that quotient's own recursion ended
            return found->second;
        }
    }
    Extended value;
    if (level == 0) {
        if (memo != nullptr)
            memo->LastPoint = x;
        value = ValueAt(index, x, meter);
        ++Evaluations_;
        MaxAbsValue_ = std::max(MaxAbsValue_, std::fabs(value));
        if (memo != nullptr && !memo->Decided) {
            memo->Decided = true;
            memo->Enabled = ValuesRepeat();
            if (memo->Enabled) {
                // The work is now the distinct points.
                std::vector<TPointSet> seen(Level_ + 1);
                CollectPoints(memo->Start, Level_, DiffStep, seen);
                meter.SetTotal(seen[0].size());
                memo->Levels.resize(Level_);
            }
        }
    } else {
        const Extended step = StepOf(level, DiffStep);
        const Extended ahead = Quotient(index, CheckedAdd(x, step), level - 1, meter, memo);
        const Extended here = Quotient(index, x, level - 1, meter, memo);
        value = CheckedDiv(CheckedSub(ahead, here), step);
    }
    if (keep)
        memo->Levels[level].emplace(BitsOf(x), value);
    return value;
}

// The same quotient with half and twice the step, and the rounding bound: only where values
// repeat, so that the extra evaluations change nothing that follows (no random numbers).
void TKaMathDiffNumFunction::EstimateError(int index, const Extended& start) {
    const std::uint64_t evaluations = Evaluations_;
    const Extended step = DiffStep;
    const TKaProgressCallback none;
    Extended spread = 0.0L;
    bool ok = true;
    for (const Extended factor : {0.5L, 2.0L}) {
        TKaProgressMeter meter(none, 0);
        TQuotientMemo memo;
        memo.Decided = memo.Enabled = true;
        memo.Levels.resize(Level_);
        DiffStep = step * factor;
        try {
            spread =
                std::max(spread, std::fabs(Quotient(index, start, Level_, meter, &memo) - Value));
        } catch (const std::exception&) {
            ok = false; // a point the result itself did not need failed
        }
    }
    // The mirrored quotient, its steps of the other sign: where f is smooth it differs from the
    // result by about twice the first-order error, at a kink by the jump of the slope. A
    // point it alone needs may fail; that says nothing of the result.
    if (ok && Level_ % 2 == 1) {
        TKaProgressMeter meter(none, 0);
        TQuotientMemo memo;
        memo.Decided = memo.Enabled = true;
        memo.Levels.resize(Level_);
        DiffStep = -step;
        try {
            spread = std::max(
                spread, 0.5L * std::fabs(Quotient(index, start, Level_, meter, &memo) - Value));
        } catch (const std::exception&) {
            SetErrorText("");
        }
    }
    DiffStep = step;
    if (!ok)
        SetErrorText("");
    const Extended hn = std::pow(std::fabs(step), static_cast<Extended>(Level_));
    const Extended rounding =
        std::ldexp(std::numeric_limits<Extended>::epsilon() * MaxAbsValue_, Level_) / hn;
    // x ± h is not x ± h exactly: each level's step is off by up to half a unit in the last
    // place of the points, relatively ulp/(2h) of the quotient per level.
    const Extended reach = std::fabs(start) + static_cast<Extended>(Level_) * std::fabs(step);
    const Extended ulp = std::nextafter(reach, std::numeric_limits<Extended>::infinity()) - reach;
    const Extended representation =
        static_cast<Extended>(Level_) * std::fabs(Value) * ulp / (2.0L * std::fabs(step));
    // The noise of f itself (cancellation inside the formula), measured next to x, through
    // the 2^n weights of the quotient.
    Extended noise = 0.0L;
    {
        TKaProgressMeter meter(none, 0);
        const auto sample = [&](Extended t) {
            ++Evaluations_;
            return TolerantValue(*this, [&] { return ValueAt(index, t, meter); });
        };
        if (const std::optional<Extended> sigma = ClusterNoise(sample, start, step))
            noise = std::ldexp(4.0L * *sigma, Level_) / hn;
    }
    Receipt.Evaluations = Evaluations_;
    Evaluations_ = evaluations;
    Receipt.RoundingBound = rounding;
    Receipt.RepresentationBound = representation;
    Receipt.NoiseBound = noise;
    Receipt.HasEstimate = ok && std::isfinite(spread) && std::isfinite(rounding) &&
                          std::isfinite(representation) && std::isfinite(noise);
    // The quotient's error is of first order in the step: about its difference to the
    // quotient with twice the step; twice that bounds it against the next order too.
    Receipt.Estimate =
        Receipt.HasEstimate ? 2.0L * spread + rounding + representation + noise : 0.0L;
    Receipt.Untrustworthy = Receipt.HasEstimate && Receipt.Estimate > std::fabs(Value);
    Receipt.NoDigitSure = Receipt.HasEstimate && NoRightDigit(Value, Receipt.Estimate);
}

void TKaMathDiffNumFunction::Evaluate() {
    TKaProgressMeter meter(Progress, std::uint64_t{1} << Level_);
    Evaluations_ = 0;
    MaxAbsValue_ = 0.0L;
    Receipt = TKaDiffNumReceipt{};
    int index = -1;
    Extended start = 0.0L;
    TQuotientMemo memo;
    try {
        index = Other->VariableIndex(VarName);
        RequireVariable(index);
        start = Other->VariableValue(index);
        memo.Start = start;
        Value = Quotient(index, start, Level_, meter, KeepQuotients ? &memo : nullptr);
        if (memo.Enabled) {
            EstimateError(index, start);
            // The plain recursion ends at the start; so does this.
            Other->SetVariableValue(index, start);
        }
    } catch (const EKaCancelled& e) {
        // A stop leaves the variable as it was found.
        Other->SetVariableValue(index, start);
        SetErrorText(e.Message());
    } catch (const std::exception&) {
        // The variable where the plain recursion's failure would have left it.
        if (memo.Enabled)
            Other->SetVariableValue(index, memo.LastPoint);
        if (GetErrorText().empty())
            SetErrorText(MsgDiffNumFailed);
    }
    if (Receipt.Evaluations == 0)
        Receipt.Evaluations = Evaluations_;
}

} // namespace kalmor
