// Checked extended arithmetic: the elementary kernels and the run-time library's routines with
// explicit fault checks.
#include "engine/platform/math_error.h"

#include "engine/platform/elementary_kernels.h"

namespace kalmor {

void ThrowNonFinite(Extended r) {
    if (std::isnan(r))
        throw EInvalidOp();
    throw EOverflow();
}

Extended CheckedExp(Extended x) {
    if (std::isnan(x)) [[unlikely]]
        throw EInvalidOp();
    return CheckFinite(ElementaryExp(x));
}

Extended CheckedLn(Extended x) {
    if (!(x > 0.0L)) [[unlikely]]
        throw EInvalidOp();
    return CheckFinite(ElementaryLn(x));
}

Extended CheckedSqrt(Extended x) {
    if (x < 0.0L || std::isnan(x)) [[unlikely]]
        throw EInvalidOp();
    return std::sqrt(x);
}

Extended CheckedSin(Extended x) { return CheckFinite(ElementarySin(CheckFinite(x))); }
Extended CheckedCos(Extended x) { return CheckFinite(ElementaryCos(CheckFinite(x))); }
Extended CheckedArcTan(Extended x) { return CheckFinite(std::atan(CheckFinite(x))); }

namespace {
// 2^63 exactly: the first magnitude outside the signed 64-bit range.
constexpr Extended TwoPow63 = 9223372036854775808.0L;

void CheckInt64Range(Extended r) {
    if (!(r >= -TwoPow63 && r < TwoPow63)) [[unlikely]]
        throw EInvalidOp();
}
} // namespace

std::int64_t CheckedTruncToInt64(Extended x) {
    const Extended r = std::trunc(x);
    CheckInt64Range(r);
    return static_cast<std::int64_t>(r);
}

std::int64_t CheckedRoundToInt64(Extended x) {
    const Extended r = std::nearbyint(x); // the default rounding mode: nearest, ties to even
    CheckInt64Range(r);
    return static_cast<std::int64_t>(r);
}

} // namespace kalmor
