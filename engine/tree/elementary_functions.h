// The elementary real functions of the formula language, in extended precision. Bad arguments
// raise EInvalidOp, EZeroDivide or EOverflow; no routine returns an infinity or NaN.
#pragma once

#include <cstdint>

#include "engine/platform/extended.h"

namespace kalmor {

inline constexpr Extended PiHalf = 1.57079632679489661923132169163975144L;
inline constexpr Extended Pi = 3.14159265358979323846264338327950288L;
inline constexpr Extended TwoPi = 6.28318530717958647692528676655900577L;

// x to the power n by repeated multiplication (n > 0) or division (n < 0); IntPower(0, n < 0)
// is a division by zero.
Extended IntPower(Extended x, std::int16_t n);

Extended LnOnePlus(Extended y); // ln(1 + y), exact also for small y
Extended Log10(Extended x);
Extended Log2(Extended x);
Extended Tan(Extended x);
Extended Cot(Extended x); // cot(0): division by zero
Extended ArcSin(Extended x);
Extended ArcCos(Extended x);
Extended ArcCot(Extended x); // in (0, pi)
Extended Sinh(Extended x);
Extended Cosh(Extended x);
Extended Tanh(Extended x);
Extended Coth(Extended x);
Extended ArcSinh(Extended x);
Extended ArcCosh(Extended x); // x < 1: invalid operation
Extended ArcTanh(Extended x); // |x| = 1: division by zero; |x| > 1: invalid operation
Extended ArcCoth(Extended x);
Extended Ceil(Extended x);
Extended Floor(Extended x);
// floor(x + 0.5), without the rounding of the sum.
Extended RoundHalfUp(Extended x);
// The phase of x: the small whole number the quadrant arithmetic gives.
Extended Phase(Extended x);
Extended LnGamma(Extended x); // x > 0
// x! for whole x (negative whole x: division by zero), the gamma function at x + 1 otherwise.
Extended Factorial(Extended x);

} // namespace kalmor
