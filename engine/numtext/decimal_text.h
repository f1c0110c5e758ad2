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

// The syntax of the shared reader behind the conversions above and the canonical text's
// reading: digits with an optional point and further digits, an optional exponent "E"/"e"
// with optional sign and at least one digit. No blanks.
struct DecimalSyntax {
    char DecimalPoint = '.';
    bool Sign = false;         // an optional leading "+" or "-"
    bool DigitRequired = true; // the mantissa needs a digit ("." alone is no number)
    int ExponentLimit = 4998;  // the written exponent's largest magnitude
};

// The whole text read by that syntax and rounded to the nearest Extended; no value for a
// syntax error or a magnitude beyond the Extended range (tiny values become subnormal or 0).
std::optional<Extended> ReadDecimal(std::string_view text, const DecimalSyntax& syntax);

} // namespace kalmor
