// kalmor-cli --analyse: the curve analysis of a formula as plain German text.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/curve_analysis.h"

namespace kalmor {

// "A:B" (bounds in the system's number format or with ".") as an interval, ends in order.
std::optional<AnalysisRange> ReadRange(std::string_view text);
// Takes "--range A:B" (or "--range=A:B") out of words into range, the other words into rest.
// An unknown "--" option or a bad interval is a usage error: its exit status is returned and
// its message written to err.
std::optional<int> TakeRangeOption(const std::vector<std::string>& words,
                                   std::vector<std::string>& rest, AnalysisRange& range,
                                   std::FILE* err);

// Runs the analysis of the formula in words (the console's switches and an optional
// "--range A:B"; "--analyse" itself already taken out). Returns the exit status: 0 when
// it ran, 1 when the formula cannot be read or evaluated anywhere in the interval, 2 for a
// malformed call. The definitions (--define) are made before the formula is read.
int RunAnalyseCommand(const std::vector<std::string>& words, std::FILE* out, std::FILE* err,
                      const std::vector<std::string>& definitions = {});

} // namespace kalmor
