// The canonical number text of every storage type, and its reading.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/platform/extended.h"

namespace kalmor {

// The canonical text of the value at value, read as storageType ("." as decimal point).
// Integer types print as plain integers; floating types through the 23-character scientific
// text (15 significant digits, the exact value rounded once, half a unit raising) and its
// clean-up; dtInt64 keeps the scientific text. A code above 10 gives the empty text.
std::string ValueToStr(const void* value, std::uint8_t storageType);

// Canonical text of an Extended value (storage type 10).
std::string ExtendedToStr(Extended x);

// Converts s and stores it at value as storageType; never reports an error: text that is not
// a number (a trailing blank included) stores 0. A code above 10 leaves value unchanged.
void StrToValue(std::string_view s, void* value, std::uint8_t storageType);

// s without the leading and trailing characters whose code is 32 or less.
std::string TrimStr(std::string_view s);

} // namespace kalmor
