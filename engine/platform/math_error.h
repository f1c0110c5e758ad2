// Checked extended arithmetic: the three floating-point faults become exceptions, never
// infinities or NaN values.
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>

#include "engine/platform/engine_messages.h"
#include "engine/platform/exception.h"
#include "engine/platform/extended.h"

namespace kalmor {

class EMathError : public Exception {
  public:
    using Exception::Exception;
};
class EInvalidOp : public EMathError {
  public:
    EInvalidOp() : EMathError(MsgInvalidOp) {}
};
class EZeroDivide : public EMathError {
  public:
    EZeroDivide() : EMathError(MsgZeroDivide) {}
};
class EOverflow : public EMathError {
  public:
    EOverflow() : EMathError(MsgOverflow) {}
};

// Raised for a result that is not finite: NaN is an invalid operation, infinity an overflow.
[[noreturn]] void ThrowNonFinite(Extended r);

// Every value that leaves a checked primitive is finite.
inline Extended CheckFinite(Extended r) {
    if (!std::isfinite(r)) [[unlikely]]
        ThrowNonFinite(r);
    return r;
}

inline Extended CheckedAdd(Extended a, Extended b) { return CheckFinite(a + b); }
inline Extended CheckedSub(Extended a, Extended b) { return CheckFinite(a - b); }
inline Extended CheckedMul(Extended a, Extended b) { return CheckFinite(a * b); }

// a / b: 0/0 is an invalid operation, any other x/0 a division by zero.
inline Extended CheckedDiv(Extended a, Extended b) {
    if (b == 0.0L) [[unlikely]] {
        if (a == 0.0L)
            throw EInvalidOp();
        throw EZeroDivide();
    }
    return CheckFinite(a / b);
}

// The elementary routines (engine/platform/elementary_kernels.h), checked.
Extended CheckedExp(Extended x);  // overflow for large x; 0 for very negative x
Extended CheckedLn(Extended x);   // invalid operation for x <= 0
Extended CheckedSqrt(Extended x); // invalid operation for x < 0
Extended CheckedSin(Extended x);
Extended CheckedCos(Extended x);
Extended CheckedArcTan(Extended x);

// Integral part (truncation toward zero), as a real.
inline Extended IntPart(Extended x) { return std::trunc(x); }

// Truncation toward zero to a 64-bit integer: a value outside that range is an invalid
// operation (storing a value outside a 64-bit integer's range).
std::int64_t CheckedTruncToInt64(Extended x);
// Rounding to the nearest 64-bit integer, ties to even; outside the range an invalid operation.
std::int64_t CheckedRoundToInt64(Extended x);

} // namespace kalmor
