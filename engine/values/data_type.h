// The numeric storage types of nodes and variables, with their sizes.
#pragma once

#include <cstdint>

namespace kalmor {

// Storage type codes, carried in an 8-bit field.
enum : std::uint8_t {
    dtByte = 0,
    dtWord = 1,
    dtShortInt = 2,
    dtInteger = 3,
    dtLongInt = 4,
    dtInt64 = 5,
    dtComp = 6,
    dtSingle = 7,
    dtReal48 = 8,
    dtDouble = 9,
    dtExtended = 10,
};

inline constexpr int DataTypeCount = 11;

// Bytes of one value of the type; -1 for a code above 10.
constexpr int SizeOfDataType(int code) {
    constexpr int sizes[DataTypeCount] = {1, 2, 1, 2, 4, 8, 8, 4, 6, 8, 10};
    return code >= 0 && code < DataTypeCount ? sizes[code] : -1;
}

static_assert(SizeOfDataType(dtExtended) == 10 && SizeOfDataType(dtReal48) == 6);
static_assert(SizeOfDataType(11) == -1);

} // namespace kalmor
