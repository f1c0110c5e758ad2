// The numerical derivative of any order by nested difference quotients.
#include "engine/functions/diff_num_function.h"

#include <exception>

#include "engine/functions/numeric_errors.h"
#include "engine/platform/math_error.h"

namespace kalmor {

void TKaMathDiffNumFunction::SetLevel(std::int32_t level) {
    if (level <= 0)
        throw EKaIllegalDiffNumLevel::NoSuchLevel(level);
    if (level > MaxDiffNumLevel)
        throw EKaIllegalDiffNumLevel::LevelTooHigh(level);
    Level_ = level;
}

// D(x, n) = (D(x + s·h, n - 1) - D(x, n - 1)) / (s·h), with s = +1 for odd n and -1 for even
// n, so that every even order is a centred difference; D(x, 0) = f(x).
Extended TKaMathDiffNumFunction::Quotient(int index, Extended x, std::int32_t level,
                                          TKaProgressMeter& meter) {
    if (level == 0)
        return ValueAt(index, x, meter);
    const Extended step = level % 2 == 1 ? DiffStep : -DiffStep;
    const Extended ahead = Quotient(index, CheckedAdd(x, step), level - 1, meter);
    const Extended here = Quotient(index, x, level - 1, meter);
    return CheckedDiv(CheckedSub(ahead, here), step);
}

void TKaMathDiffNumFunction::Evaluate() {
    TKaProgressMeter meter(Progress, std::uint64_t{1} << Level_);
    int index = -1;
    Extended start = 0.0L;
    try {
        index = Other->VariableIndex(VarName);
        RequireVariable(index);
        start = Other->VariableValue(index);
        Value = Quotient(index, start, Level_, meter);
    } catch (const EKaCancelled& e) {
        // A stop leaves the variable as it was found.
        Other->SetVariableValue(index, start);
        SetErrorText(e.Message());
    } catch (const std::exception&) {
        if (GetErrorText().empty())
            SetErrorText(MsgDiffNumFailed);
    }
}

} // namespace kalmor
