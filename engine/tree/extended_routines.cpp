// The typed routines of dtExtended.
#include "engine/tree/extended_routines.h"

#include <cmath>
#include <limits>

#include "engine/platform/elementary_kernels.h"
#include "engine/platform/math_error.h"
#include "engine/tree/elementary_functions.h"
#include "engine/tree/extended_bytes.h"
#include "engine/tree/function_table.h"
#include "engine/tree/typed_routines.h"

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
            return ElementaryExp(y);
    }
    return CheckFinite(std::pow(base, b)) + 0.0L; // + 0: no -0 for an underflow
}

bool IsNormal(Extended x) {
    const Extended a = std::fabs(x);
    return a >= std::numeric_limits<Extended>::min() && a <= std::numeric_limits<Extended>::max();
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

Extended ExtendedFunctionValue(std::uint16_t code, Extended x) {
    if (const TKaFunctionRow* row = FindFunctionRow(code)) [[likely]]
        return row->Value(x);
    return FunctionRow(code).Value(x); // raises for the unknown code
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
