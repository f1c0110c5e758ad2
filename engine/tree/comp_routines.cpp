// The typed routines of dtComp: whole 64-bit values, every result formed in extended and
// stored rounded to the nearest integer, ties to even.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/platform/math_error.h"
#include "engine/tree/extended_routines.h"
#include "engine/tree/node_codes.h"
#include "engine/tree/typed_routines.h"
#include "engine/values/value_bytes.h"

namespace kalmor {

namespace {
Extended Read(const std::byte* src) { return static_cast<Extended>(LoadValue<std::int64_t>(src)); }

// Outside the 64-bit range an invalid operation.
void Write(std::byte* dest, Extended x) { StoreValue(dest, CheckedRoundToInt64(x)); }

bool Add(std::byte* acc, const std::byte* operand) {
    Write(acc, Read(acc) + Read(operand));
    return true;
}

bool Mul(std::byte* acc, const std::byte* operand) {
    Write(acc, CheckedMul(Read(acc), Read(operand)));
    return true;
}

bool Div(std::byte* acc, const std::byte* operand) {
    const Extended b = Read(operand);
    if (b == 0.0L)
        return false;
    Write(acc, Read(acc) / b);
    return true;
}

// The exponent is b itself: it is whole, and RoundPlusHalf would take -1 to 0 and every
// exponent beyond 32 bits to -2^31. Products of whole numbers below 2^64 are exact in extended, so
// squaring gives the repeated multiplication's result; a product beyond 64 bits faults, and so
// would the repeated multiplication. A negative exponent as for the other integer types.
bool Pow(std::byte* acc, const std::byte* operand) {
    const Extended base = Read(acc);
    const auto n = LoadValue<std::int64_t>(operand);
    if (n < 0) {
        if (base == 0.0L)
            return false;
        Extended result = 0.0L;
        if (base == 1.0L)
            result = 1.0L;
        else if (base == -1.0L)
            result = (n & 1) != 0 ? -1.0L : 1.0L;
        Write(acc, result);
        return true;
    }
    Extended result = 1.0L;
    Extended square = base;
    for (std::uint64_t m = static_cast<std::uint64_t>(n); m != 0;) {
        if ((m & 1) != 0) {
            result *= square;
            CheckedRoundToInt64(result);
        }
        m >>= 1;
        if (m != 0) {
            // A further factor of at least square^2 >= 2^64 is to come.
            if (std::fabs(square) >= 4294967296.0L)
                throw EInvalidOp();
            square *= square;
        }
    }
    Write(acc, result);
    return true;
}

// -(-2^63) leaves the range: an invalid operation.
void Negate(std::byte* value) { Write(value, -Read(value)); }

bool Function(std::uint16_t code, std::byte* value) {
    Write(value, ExtendedFunctionValue(code, Read(value)));
    return true;
}
} // namespace

const TKaTypeRoutines& CompRoutines() {
    static constexpr TKaTypeRoutines routines{Add, Mul, Div, Pow, Negate, Function};
    return routines;
}

} // namespace kalmor
