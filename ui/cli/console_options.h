// The console's long options: their number values, intervals and usage messages, alike for
// every command.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/platform/extended.h"
#include "engine/platform/number_format.h"

namespace kalmor {

// "A:B" (count 2) or "A:B:C" (count 3) as numbers in format or with "." as decimal point.
bool ReadNumbers(std::string_view text, std::size_t count, Extended* values, NumberFormat format);
// "A:B" with A below B.
std::optional<std::pair<Extended, Extended>> ReadInterval(std::string_view text,
                                                          NumberFormat format);

// Writes the usage message of option with its reason and the hint to --help; returns the
// exit status of a usage error.
int OptionUsage(std::FILE* err, const std::string& option, std::string_view reason);
// The usage message of an interval that is none.
int RangeUsage(std::FILE* err, const std::string& option, std::string_view value);

} // namespace kalmor
