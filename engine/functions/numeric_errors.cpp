// Messages of the numerical methods that carry numbers.
#include "engine/functions/numeric_errors.h"

#include "engine/numtext/number_text.h"

namespace kalmor {

// Only builds the exception, with the rejected level in decimal between head and tail; the throw
// is left to the caller, here Check.
EKaIllegalDiffNumLevel EKaIllegalDiffNumLevel::NoSuchLevel(std::int32_t level) {
    return EKaIllegalDiffNumLevel(std::string(MsgNoDerivativeHead) + std::to_string(level) +
                                  std::string(MsgNoDerivativeTail));
}

EKaIllegalDiffNumLevel EKaIllegalDiffNumLevel::LevelTooHigh(std::int32_t level) {
    return EKaIllegalDiffNumLevel(std::string(MsgNoDerivativeHead) + std::to_string(level) +
                                  std::string(MsgLevelTooHighMiddle) +
                                  std::to_string(MaxDiffNumLevel) +
                                  std::string(MsgLevelTooHighTail));
}

// Levels from 1 through MaxDiffNumLevel pass, the limit included; 0 and negative levels get the
// text without the limit.
void EKaIllegalDiffNumLevel::Check(std::int32_t level) {
    if (level <= 0)
        throw NoSuchLevel(level);
    if (level > MaxDiffNumLevel)
        throw LevelTooHigh(level);
}

EKaIllegalIntIntervall EKaIllegalIntIntervall::IllegalWidth() {
    return EKaIllegalIntIntervall(MsgIllegalWidth);
}

// The width is in the text because bounds in the right order can fail too: from 0 to 0.05 with
// width 0.1 the integral's Evaluate counts IntPart(0.5) = 0 whole subintervals and raises this.
EKaIllegalIntIntervall EKaIllegalIntIntervall::IllegalBounds(Extended lower, Extended upper,
                                                             Extended width) {
    std::string text(MsgBoundsHead);
    text += MsgBoundsLower;
    text += ExtendedToStr(lower);
    text += MsgBoundsUpper;
    text += ExtendedToStr(upper);
    text += MsgBoundsWidth;
    text += ExtendedToStr(width);
    return EKaIllegalIntIntervall(std::move(text));
}

// Evaluate raises this before it casts the count to an integer, and a count equal to
// MaxIntgNumCount is already refused.
EKaIllegalIntIntervall EKaIllegalIntIntervall::TooManyIntervals() {
    return EKaIllegalIntIntervall(MsgTooManyIntervals);
}

} // namespace kalmor
