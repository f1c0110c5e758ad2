// The typed routines of the integer storage types dtWord, dtInteger and dtLongInt: wrapping
// arithmetic in their widths, functions truncated toward zero.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/platform/random.h"
#include "engine/tree/extended_routines.h"
#include "engine/tree/function_table.h"
#include "engine/tree/typed_routines.h"
#include "engine/values/value_bytes.h"

namespace kalmor {

namespace {
// Products and sums are formed in 64 bits and taken to the type's low bits.
template <typename T> T Wrap(std::int64_t value) { return static_cast<T>(value); }

// f(x) truncated toward zero to 32 bits; a result outside that range gives -2147483648.
std::int32_t TruncToLongInt(Extended r) {
    constexpr Extended limit = 2147483648.0L;
    if (!(r > -limit - 1.0L && r < limit))
        return INT32_MIN;
    return static_cast<std::int32_t>(r);
}

// base^n modulo the type's range: squaring gives the same low bits as repeated multiplication.
template <typename T> T WrappedPower(T base, std::uint64_t n) {
    T result = 1;
    T square = base;
    while (n != 0) {
        if ((n & 1) != 0)
            result = Wrap<T>(static_cast<std::int64_t>(result) * square);
        n >>= 1;
        if (n != 0)
            square = Wrap<T>(static_cast<std::int64_t>(square) * square);
    }
    return result;
}

template <typename T> bool Add(std::byte* acc, const std::byte* operand) {
    StoreValue(acc, Wrap<T>(static_cast<std::int64_t>(LoadValue<T>(acc)) + LoadValue<T>(operand)));
    return true;
}

template <typename T> bool Mul(std::byte* acc, const std::byte* operand) {
    StoreValue(acc, Wrap<T>(static_cast<std::int64_t>(LoadValue<T>(acc)) * LoadValue<T>(operand)));
    return true;
}

// The quotient truncated toward zero; the most negative value divided by -1 wraps to itself.
template <typename T> bool Div(std::byte* acc, const std::byte* operand) {
    const T b = LoadValue<T>(operand);
    if (b == 0)
        return false;
    StoreValue(acc, Wrap<T>(static_cast<std::int64_t>(LoadValue<T>(acc)) / b));
    return true;
}

// A negative exponent gives the quotient 1 / base^n truncated toward zero: 1 and -1 keep
// their powers, every other base 0; the base 0 is refused as for the real power.
template <typename T> bool Pow(std::byte* acc, const std::byte* operand) {
    const T base = LoadValue<T>(acc);
    const std::int64_t n = LoadValue<T>(operand);
    if (n >= 0) {
        StoreValue(acc, WrappedPower<T>(base, static_cast<std::uint64_t>(n)));
        return true;
    }
    if (base == 0)
        return false;
    T result = 0;
    if (base == 1)
        result = 1;
    else if constexpr (std::is_signed_v<T>)
        if (base == -1)
            result = (n & 1) != 0 ? T(-1) : T(1);
    StoreValue(acc, result);
    return true;
}

// Two's complement: the most negative value stays; dtWord wraps modulo 2^16.
template <typename T> void Negate(std::byte* value) {
    StoreValue(value, Wrap<T>(-static_cast<std::int64_t>(LoadValue<T>(value))));
}

// The function table says how the integer types form a function's value: a random function
// draws a whole number below x, a square wraps, every other function truncates its real value
// (which a whole-valued function of a whole x already is).
template <typename T> bool Function(std::uint16_t code, std::byte* value) {
    const T x = LoadValue<T>(value);
    const std::int64_t wide = x;
    T r;
    if (DrawsRandomNumbers(code))
        r = Wrap<T>(NextRandomBelow(static_cast<std::uint16_t>(x)));
    else if (FunctionRow(code).Values.WrappingSquare)
        r = Wrap<T>(wide * wide);
    else
        r = Wrap<T>(TruncToLongInt(ExtendedFunctionValue(code, static_cast<Extended>(wide))));
    StoreValue(value, r);
    return true;
}

template <typename T> constexpr TKaTypeRoutines IntegerTable() {
    return {Add<T>, Mul<T>, Div<T>, Pow<T>, Negate<T>, Function<T>};
}
} // namespace

const TKaTypeRoutines& WordRoutines() {
    static constexpr TKaTypeRoutines routines = IntegerTable<std::uint16_t>();
    return routines;
}

const TKaTypeRoutines& IntegerRoutines() {
    static constexpr TKaTypeRoutines routines = IntegerTable<std::int16_t>();
    return routines;
}

const TKaTypeRoutines& LongIntRoutines() {
    static constexpr TKaTypeRoutines routines = IntegerTable<std::int32_t>();
    return routines;
}

} // namespace kalmor
