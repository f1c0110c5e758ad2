// The elementary real functions, built on the elementary kernels and the run-time library's
// extended routines.
#include "engine/tree/elementary_functions.h"

#include <cmath>

#include "engine/platform/elementary_kernels.h"
#include "engine/platform/math_error.h"
#include "engine/values/round_plus_half.h"

namespace kalmor {

namespace {
constexpr Extended Ln2 = 0.693147180559945309417232121458176568L;
// Half the natural logarithm of 1.1e4932: beyond it tanh is +-1 to extended precision.
constexpr Extended TanhLimit = 5678.22249441322L;
// Beyond it the inverse hyperbolic functions take ln 2 + ln |x|.
constexpr Extended LargeArgument = 1e10L;
// The first whole number whose factorial leaves the extended range.
constexpr Extended FirstOverflowingFactorial = 1755.0L;

bool IsWhole(Extended x) { return std::trunc(x) == x; }

// Keeps RoundPlusHalf's argument inside binary64; beyond 1e18 it answers the same anyway.
double ClampForRounding(Extended x) {
    constexpr Extended limit = 1e18L;
    return static_cast<double>(x > limit ? limit : (x < -limit ? -limit : x));
}
} // namespace

Extended RoundHalfUp(Extended x) {
    const Extended f = std::floor(x);
    return (x - f >= 0.5L ? f + 1.0L : f) + 0.0L;
}

Extended Phase(Extended x) {
    const Extended t = x / PiHalf;
    const std::int32_t d = RoundPlusHalf(ClampForRounding(t));
    const Extended u = (t - static_cast<Extended>(d)) * TwoPi;
    return static_cast<Extended>(RoundPlusHalf(ClampForRounding(u)));
}

Extended IntPower(Extended x, std::int16_t n) {
    if (n == 0)
        return 1.0L;
    Extended result;
    if (n > 0) {
        result = x;
        for (int i = 1; i < n; ++i)
            result *= x;
    } else {
        result = CheckedDiv(1.0L, x);
        for (int i = 1; i < -n; ++i)
            result /= x;
    }
    return CheckFinite(result);
}

Extended LnOnePlus(Extended y) {
    if (!(y > -1.0L))
        throw EInvalidOp();
    return std::log1p(y);
}

Extended Log10(Extended x) {
    if (!(x > 0.0L))
        throw EInvalidOp();
    const Extended r = std::log10(x);
    // The run-time library misses some exact powers of ten (log10 of 1000 is 3 - 2^-62).
    const Extended n = std::nearbyint(r);
    if (n >= 1.0L && n <= 27.0L && std::fabs(r - n) < 1e-15L &&
        IntPower(10.0L, static_cast<std::int16_t>(n)) == x)
        return n;
    return r;
}

Extended Log2(Extended x) {
    if (!(x > 0.0L))
        throw EInvalidOp();
    return std::log2(x);
}

Extended Tan(Extended x) { return CheckedDiv(CheckedSin(x), CheckedCos(x)); }
Extended Cot(Extended x) { return CheckedDiv(CheckedCos(x), CheckedSin(x)); }

Extended ArcSin(Extended x) {
    if (!(std::fabs(x) <= 1.0L))
        throw EInvalidOp();
    return std::asin(x);
}

Extended ArcCos(Extended x) {
    if (!(std::fabs(x) <= 1.0L))
        throw EInvalidOp();
    return std::acos(x);
}

Extended ArcCot(Extended x) {
    // pi/2 - arctan x cancels for large x; arctan(1/x) does not.
    if (x > 1.0L)
        return CheckedArcTan(1.0L / x);
    if (x < -1.0L)
        return Pi + CheckedArcTan(1.0L / x);
    return PiHalf - CheckedArcTan(x);
}

Extended Sinh(Extended x) {
    if (std::fabs(x) < 1.0L) {
        // (e^x - e^-x) / 2 with t = e^x - 1, free of cancellation near 0.
        const Extended t = std::expm1(x);
        return 0.5L * (t + t / (t + 1.0L));
    }
    const Extended h = CheckedExp(x) / 2.0L;
    return CheckedSub(h, CheckedDiv(0.25L, h));
}

Extended Cosh(Extended x) {
    const Extended h = CheckedExp(x) / 2.0L;
    return CheckedAdd(h, CheckedDiv(0.25L, h));
}

Extended Tanh(Extended x) {
    if (x > TanhLimit)
        return 1.0L;
    if (x < -TanhLimit)
        return -1.0L;
    if (std::fabs(x) < 1.0L) {
        const Extended t = std::expm1(2.0L * x);
        return t / (t + 2.0L);
    }
    const Extended e = ElementaryExp(x);
    const Extended s = e * e;
    return (s - 1.0L) / (s + 1.0L);
}

Extended Coth(Extended x) { return CheckedDiv(Cosh(x), Sinh(x)); }

Extended ArcSinh(Extended x) {
    if (x == 0.0L)
        return 0.0L;
    const Extended a = std::fabs(x);
    Extended r;
    if (a > LargeArgument) {
        r = Ln2 + CheckedLn(a);
    } else {
        const Extended q = a * a;
        r = LnOnePlus(a + q / (std::sqrt(q + 1.0L) + 1.0L));
    }
    return x < 0.0L ? -r : r;
}

Extended ArcCosh(Extended x) {
    if (!(x >= 1.0L))
        throw EInvalidOp();
    if (x > LargeArgument)
        return Ln2 + CheckedLn(x);
    // ln(x + sqrt(x^2 - 1)) written as ln(1 + t + ...) with the exact t = x - 1.
    const Extended t = x - 1.0L;
    return LnOnePlus(t + std::sqrt(t * (x + 1.0L)));
}

Extended ArcTanh(Extended x) {
    if (x == 0.0L)
        return 0.0L;
    const Extended a = std::fabs(x);
    if (a == 1.0L)
        throw EZeroDivide();
    if (a > 1.0L)
        throw EInvalidOp();
    const Extended r = 0.5L * LnOnePlus(2.0L * a / (1.0L - a));
    return x < 0.0L ? -r : r;
}

Extended ArcCoth(Extended x) {
    // ln((x + 1) / (x - 1)) / 2 as ln(1 + 2 / (x - 1)) / 2: exact also for large |x|.
    const Extended y = CheckedDiv(2.0L, x - 1.0L);
    if (!(y > -1.0L))
        throw EInvalidOp();
    return 0.5L * std::log1p(y);
}

Extended Ceil(Extended x) { return std::ceil(x) + 0.0L; }
Extended Floor(Extended x) { return std::floor(x) + 0.0L; }

Extended LnGamma(Extended x) {
    if (!(x > 0.0L))
        throw EInvalidOp();
    int sign = 0;
    return CheckFinite(lgammal_r(x, &sign));
}

Extended Factorial(Extended x) {
    if (IsWhole(x)) {
        if (x < 0.0L)
            throw EZeroDivide(); // the poles of the gamma function
        if (x >= FirstOverflowingFactorial)
            throw EOverflow();
        const int n = static_cast<int>(x);
        Extended result = 1.0L;
        for (int i = 2; i <= n; ++i)
            result *= static_cast<Extended>(i);
        return result;
    }
    return CheckFinite(std::tgamma(x + 1.0L));
}

} // namespace kalmor
