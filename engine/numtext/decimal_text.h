// Decimal text to Extended, correctly rounded to the nearest extended value whatever the
// number of digits, independent of the C locale.
#pragma once

#include <optional>
#include <string_view>

#include "engine/platform/extended.h"

namespace kalmor {

// A numeral of the formula language: digits, an optional "." with further digits (both runs
// may be empty: "." alone is 0) and an optional exponent "E"/"e", optional sign, at least one
// digit, within -4998 to 4998. The whole text must be consumed and the value must lie in the
// Extended range; otherwise no value.
std::optional<Extended> ReadNumeral(std::string_view text);

// The platform's text-to-float conversion with the given decimal point: optional blanks
// around, an optional sign, digits with an optional decimal point, an optional exponent.
// The whole text must be a number in the Extended range; otherwise no value.
std::optional<Extended> TextToExtended(std::string_view text, char decimalPoint);

} // namespace kalmor
