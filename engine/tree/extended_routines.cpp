// The typed routines of dtExtended.
#include "engine/tree/extended_routines.h"

#include <cmath>
#include <limits>

#include "engine/platform/math_error.h"
#include "engine/platform/random.h"
#include "engine/tree/elementary_functions.h"
#include "engine/tree/extended_bytes.h"
#include "engine/tree/node_codes.h"
#include "engine/tree/typed_routines.h"
#include "engine/values/round_plus_half.h"

namespace kalmor {

namespace {
// base^b for a positive base, or a negative one with a whole b. exp(b ln base) loses about
// |b ln base| units of the last place; beyond 4 (an error of 2^-61) the run-time library's
// power, exact to the last place and slower, is taken instead. Overflow faults, underflow
// gives 0.
constexpr Extended MaxExpLnArgument = 4.0L;

Extended ExactPower(Extended base, Extended b) {
    if (base > 0.0L) {
        const Extended y = CheckedLn(base) * b;
        if (std::fabs(y) <= MaxExpLnArgument)
            return std::exp(y);
    }
    return CheckFinite(std::pow(base, b)) + 0.0L; // + 0: no -0 for an underflow
}

bool IsNormal(Extended x) {
    const Extended a = std::fabs(x);
    return a >= std::numeric_limits<Extended>::min() && a <= std::numeric_limits<Extended>::max();
}

// Keeps RoundPlusHalf's argument inside binary64; beyond 1e18 it answers the same anyway.
double ClampForRounding(Extended x) {
    constexpr Extended limit = 1e18L;
    return static_cast<double>(x > limit ? limit : (x < -limit ? -limit : x));
}
} // namespace

bool ExtendedPowerGeneral(Extended& acc, Extended b) {
    const Extended base = acc;
    if (base == 0.0L) {
        if (b < 0.0L)
            return false;
        acc = b > 0.0L ? 0.0L : 1.0L;
        return true;
    }
    const Extended magnitude = std::fabs(b);
    if (magnitude <= static_cast<Extended>(MaxMultipliedExponent)) {
        const int n = TruncSmall(magnitude);
        if (static_cast<Extended>(n) == magnitude) {
            const Extended p = MultipliedPower(base, n);
            if (b >= 0.0L) {
                acc = CheckFinite(p);
                return true;
            }
            if (IsNormal(p)) {
                acc = 1.0L / p;
                return true;
            }
            // The product left the range, so 1/p would not be exact.
            acc = ExactPower(base, b);
            return true;
        }
    }
    if (base < 0.0L && std::trunc(b) != b)
        return false;
    acc = ExactPower(base, b);
    return true;
}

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

Extended ExtendedFunctionValue(std::uint16_t code, Extended x) {
    switch (code) {
    case fnExp: return CheckedExp(x);
    case fnLn: return CheckedLn(x);
    case fnLog: return Log10(x);
    case fnLd: return Log2(x);
    case fnSqr: return CheckedMul(x, x);
    case fnSqrt: return CheckedSqrt(x);
    // Sine, cosine and arctangent of a finite value are finite.
    case fnSin: return std::sin(x);
    case fnCos: return std::cos(x);
    case fnTan: return Tan(x);
    case fnCot: return Cot(x);
    case fnArcSin: return ArcSin(x);
    case fnArcCos: return ArcCos(x);
    case fnArcTan: return std::atan(x);
    case fnArcCot: return ArcCot(x);
    case fnSinh: return Sinh(x);
    case fnCosh: return Cosh(x);
    case fnTanh: return Tanh(x);
    case fnCoth: return Coth(x);
    case fnArcSinh: return ArcSinh(x);
    case fnArcCosh: return ArcCosh(x);
    case fnArcTanh: return ArcTanh(x);
    case fnArcCoth: return ArcCoth(x);
    case fnTrunc: return std::trunc(x) + 0.0L;
    case fnRound: return RoundHalfUp(x);
    case fnFrac: return x - std::trunc(x);
    case fnSgn: return x > 0.0L ? 1.0L : (x < 0.0L ? -1.0L : 0.0L);
    case fnAbs: return std::fabs(x);
    case fnZero: return x == 0.0L ? 0.0L : 1.0L;
    case fnHeav: return x >= 0.0L ? 1.0L : 0.0L;
    case fnCeil: return Ceil(x);
    case fnFloor: return Floor(x);
    case fnPhase: return Phase(x);
    case fnRnd: return x * NextRandom();
    case opFact: return Factorial(x);
    default: return x;
    }
}

bool ExtendedAdd(std::byte* acc, const std::byte* operand) {
    WriteExtended(acc, CheckedAdd(ReadExtended(acc), ReadExtended(operand)));
    return true;
}

bool ExtendedMul(std::byte* acc, const std::byte* operand) {
    WriteExtended(acc, CheckedMul(ReadExtended(acc), ReadExtended(operand)));
    return true;
}

bool ExtendedDiv(std::byte* acc, const std::byte* operand) {
    const Extended b = ReadExtended(operand);
    if (b == 0.0L)
        return false;
    WriteExtended(acc, CheckedDiv(ReadExtended(acc), b));
    return true;
}

bool ExtendedPow(std::byte* acc, const std::byte* operand) {
    Extended value = ReadExtended(acc);
    if (!ExtendedPower(value, ReadExtended(operand)))
        return false;
    WriteExtended(acc, value);
    return true;
}

void ExtendedNegate(std::byte* value) { WriteExtended(value, -ReadExtended(value)); }

bool ExtendedFunction(std::uint16_t code, std::byte* value) {
    WriteExtended(value, ExtendedFunctionValue(code, ReadExtended(value)));
    return true;
}

const TKaTypeRoutines& ExtendedRoutines() {
    static constexpr TKaTypeRoutines routines{ExtendedAdd, ExtendedMul,    ExtendedDiv,
                                              ExtendedPow, ExtendedNegate, ExtendedFunction};
    return routines;
}

} // namespace kalmor
