// Conversions between the stored values of every storage type and Extended.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/platform/extended.h"

namespace kalmor {

// The value at src of the given type as Extended (the variable conversions): exact for every
// type that has a conversion. Types dtByte, dtShortInt and codes above 10 raise EWrongDataType.
Extended ValueAsExtended(const std::byte* src, std::uint8_t dataType);

// Stores x at dest as the given type, by the variable conversions (integer types through
// RoundPlusHalf, floating types rounded to nearest, the six-byte real as ExtendedToReal48).
// dtByte, dtShortInt and codes above 10 raise EWrongDataType; a value outside a floating
// type's range raises EOverflow.
void StoreExtended(std::byte* dest, std::uint8_t dataType, Extended x);

} // namespace kalmor
