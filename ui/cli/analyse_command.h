// kalmor-cli --analyse: the curve analysis of a formula as plain German text.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/curves/curve_analysis.h"

namespace kalmor {

// Takes "--range A:B" (or "--range=A:B", numbers in format or with ".") out of words into
// range, the other words into rest; range is left as it is when the option is not given. An
// unknown "--" option or a bad interval is a usage error: its exit status is returned and its
// message written to err. The option's words are added to command where it is given.
std::optional<int> TakeRangeOption(const std::vector<std::string>& words, NumberFormat format,
                                   std::vector<std::string>& rest,
                                   std::optional<AnalysisRange>& range, std::FILE* err,
                                   std::vector<std::string>* command = nullptr);

// Runs the analysis of the formula in words (the console's switches and an optional
// "--range A:B", A below B; "--analyse" itself already taken out), or with printCommand
// prints its canonical command line, the switches in printCommand after "--analyse". Returns the
// exit status: 0 when it ran, 1 when the formula cannot be read or evaluated anywhere in the
// interval, 2 for a malformed call, 130 after Ctrl+C. The definitions (--define) are made
// before the formula is read. Numbers are read and written in format.
int RunAnalyseCommand(const std::vector<std::string>& words, NumberFormat format, std::FILE* out,
                      std::FILE* err, const std::vector<std::string>* printCommand,
                      const std::vector<std::string>& definitions = {});

} // namespace kalmor
