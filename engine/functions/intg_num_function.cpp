// The numerical integral by Simpson's rule over equal subintervals.
#include "engine/functions/intg_num_function.h"

#include <exception>

#include "engine/functions/numeric_errors.h"
#include "engine/platform/math_error.h"

namespace kalmor {

void TKaMathIntgNumFunction::SetIntervalWidth(Extended width) {
    if (!(width > 0.0L))
        throw EKaIllegalIntIntervall::IllegalWidth();
    IntervalWidth_ = width;
}

// (b - a)/6 · (fa + 4·fm + fb): the exact integral of the parabola through the ends and the
// midpoint, without the cancellation of going through the parabola's coefficients. A fault
// anywhere in it leaves a value that is not finite, so one check at the end finds it.
Extended TKaMathIntgNumFunction::Piece(int index, Extended a, Extended b, TKaProgressMeter& meter,
                                       const Extended* knownFa, Extended& fb) {
    const Extended m = CheckFinite((a + b) * 0.5L);
    Extended fa;
    if (knownFa) {
        fa = *knownFa;
        SkipValueAt(meter);
    } else {
        fa = ValueAt(index, a, meter);
    }
    const Extended fm = ValueAt(index, m, meter);
    fb = ValueAt(index, b, meter);
    return CheckFinite((b - a) / 6.0L * (fa + 4.0L * fm + fb));
}

void TKaMathIntgNumFunction::Evaluate() {
    const Extended saved = Value;
    int index = -1;
    Extended start = 0.0L;
    bool started = false;
    Value = 0.0L;
    try {
        index = Other->VariableIndex(VarName);
        const Extended lower = LowerBound;
        const Extended upper = UpperBound;
        const Extended w = IntervalWidth_;
        if (!(CheckedSub(upper, lower) > 0.0L))
            throw EKaIllegalIntIntervall::IllegalBounds(lower, upper, w);
        const Extended count = IntPart(CheckedDiv(CheckedSub(upper, lower), w));
        if (count >= static_cast<Extended>(MaxIntgNumCount))
            throw EKaIllegalIntIntervall::TooManyIntervals();
        const auto n = static_cast<std::int64_t>(count);
        if (n <= 0)
            throw EKaIllegalIntIntervall::IllegalBounds(lower, upper, w);

        RequireVariable(index);
        start = Other->VariableValue(index);
        started = true;
        // Each end is computed afresh from its number, never by accumulation.
        const Extended restStart = CheckedAdd(lower, CheckedMul(static_cast<Extended>(n), w));
        const bool hasRest = upper > restStart;
        TKaProgressMeter meter(Progress, 3 * static_cast<std::uint64_t>(n + (hasRest ? 1 : 0)));
        Extended sum = 0.0L;
        Extended a = lower; // lower + 0·w
        Extended fb = 0.0L;
        // Whether the value at a piece's end serves as the next one's start; known once the
        // first piece has bound the evaluation.
        bool repeat = false;
        for (std::int64_t i = 1; i <= n; ++i) {
            const Extended b = lower + static_cast<Extended>(i) * w;
            if (i == 2)
                repeat = ValuesRepeat();
            sum += Piece(index, a, b, meter, repeat ? &fb : nullptr, fb);
            a = b; // the same expression as lower + (i - 1)·w of the next piece
        }
        if (hasRest)
            sum += Piece(index, restStart, upper, meter, nullptr, fb);
        CheckFinite(sum);
        Value = sum;
    } catch (const EKaCancelled& e) {
        // A stop changes nothing but the status text.
        Value = saved;
        if (started)
            Other->SetVariableValue(index, start);
        SetErrorText(e.Message());
    } catch (const EKaIllegalIntIntervall& e) {
        SetErrorText(e.Message());
    } catch (const std::exception&) {
        if (GetErrorText().empty())
            SetErrorText(MsgIntgNumFailed);
    }
}

} // namespace kalmor
