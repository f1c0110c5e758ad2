// The typed routines of dtSingle, dtReal48 and dtDouble: every result formed in extended and
// stored rounded to the type (a value beyond the type's range overflows).
#include <cstddef>
#include <cstdint>

#include "engine/tree/extended_routines.h"
#include "engine/tree/typed_routines.h"
#include "engine/values/data_type.h"
#include "engine/values/type_conversion.h"

namespace kalmor {

namespace {
// Type is a template argument, not a parameter, so each instantiation keeps the plain signature
// that a function pointer in the routine table needs.
template <std::uint8_t Type> Extended Read(const std::byte* src) {
    return ValueAsExtended(src, Type);
}

template <std::uint8_t Type> void Write(std::byte* dest, Extended x) {
    StoreExtended(dest, Type, x);
}

template <std::uint8_t Type> bool Add(std::byte* acc, const std::byte* operand) {
    // Both operands are read before the store, so acc and operand may be the same value. For
    // dtSingle, 16777216 + 1 is exact in extended but has no single value, so the store rounds it.
    Write<Type>(acc, Read<Type>(acc) + Read<Type>(operand));
    return true;
}

template <std::uint8_t Type> bool Mul(std::byte* acc, const std::byte* operand) {
    Write<Type>(acc, Read<Type>(acc) * Read<Type>(operand));
    return true;
}

template <std::uint8_t Type> bool Div(std::byte* acc, const std::byte* operand) {
    const Extended b = Read<Type>(operand);
    // Tested before any write, so on false acc keeps its dividend. A negative zero compares equal
    // and is refused too.
    if (b == 0.0L)
        return false;
    Write<Type>(acc, Read<Type>(acc) / b);
    return true;
}

// The extended power, so that 0^2 and (-2)^3 have their values as in extended.
template <std::uint8_t Type> bool Pow(std::byte* acc, const std::byte* operand) {
    // ExtendedPower works on this local copy, so a refused power leaves acc as it was.
    Extended value = Read<Type>(acc);
    if (!ExtendedPower(value, Read<Type>(operand)))
        return false;
    Write<Type>(acc, value);
    return true;
}

template <std::uint8_t Type> void Negate(std::byte* value) {
    Write<Type>(value, -Read<Type>(value));
}

template <std::uint8_t Type> bool Function(std::uint16_t code, std::byte* value) {
    Write<Type>(value, ExtendedFunctionValue(code, Read<Type>(value)));
    return true;
}

template <std::uint8_t Type> constexpr TKaTypeRoutines FloatTable() {
    // Filled by position: Add, Mul, Div and Pow share one signature, so swapping two of them would
    // still compile.
    return {Add<Type>, Mul<Type>, Div<Type>, Pow<Type>, Negate<Type>, Function<Type>};
}
} // namespace

const TKaTypeRoutines& SingleRoutines() {
    static constexpr TKaTypeRoutines routines = FloatTable<dtSingle>();
    return routines;
}

const TKaTypeRoutines& Real48Routines() {
    static constexpr TKaTypeRoutines routines = FloatTable<dtReal48>();
    return routines;
}

const TKaTypeRoutines& DoubleRoutines() {
    static constexpr TKaTypeRoutines routines = FloatTable<dtDouble>();
    return routines;
}

} // namespace kalmor
