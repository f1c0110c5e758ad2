// Messages of the numerical methods that carry numbers.
#include "engine/numeric/numeric_errors.h"

#include "engine/numtext/number_text.h"

namespace kalmor {

// Builds the exceptions with their message texts; the factories only return the object for the
// caller to throw, while Check picks the fitting one and throws it itself.
EKaIllegalDiffNumLevel EKaIllegalDiffNumLevel::NoSuchLevel(std::int32_t level) {
    return EKaIllegalDiffNumLevel(FillMessage(MsgNoDerivative, {std::to_string(level)}));
}

EKaIllegalDiffNumLevel EKaIllegalDiffNumLevel::LevelTooHigh(std::int32_t level) {
    return EKaIllegalDiffNumLevel(
        FillMessage(MsgLevelTooHigh, {std::to_string(level), std::to_string(MaxDiffNumLevel)}));
}

// Orders 1 to MaxDiffNumLevel pass: 0 and -1 raise NoSuchLevel, 63 returns quietly, 64 raises
// LevelTooHigh.
void EKaIllegalDiffNumLevel::Check(std::int32_t level) {
    if (level <= 0)
        throw NoSuchLevel(level);
    if (level > MaxDiffNumLevel)
        throw LevelTooHigh(level);
}

EKaIllegalIntIntervall EKaIllegalIntIntervall::IllegalWidth() {
    return EKaIllegalIntIntervall(MsgIllegalWidth);
}

EKaIllegalIntIntervall EKaIllegalIntIntervall::IllegalBounds(Extended lower, Extended upper,
                                                             Extended width) {
    // std::to_string, good enough for the integer levels, would print a width of 1e-10 with six
    // decimals, as 0.000000.
    return EKaIllegalIntIntervall(FillMessage(
        MsgBadBounds, {ExtendedToStr(lower), ExtendedToStr(upper), ExtendedToStr(width)}));
}

EKaIllegalIntIntervall EKaIllegalIntIntervall::TooManyIntervals() {
    return EKaIllegalIntIntervall(MsgTooManyIntervals);
}

} // namespace kalmor
