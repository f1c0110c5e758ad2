// kalmor-cli --analyse: the curve analysis of a formula as plain German text.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace kalmor {

// Runs the analysis of the formula in words (the console's switches and an optional
// "--range A:B", A below B; "--analyse" itself already taken out), or with printCommand
// prints its canonical command line, the switches in printCommand after "--analyse". Returns the
// exit status: 0 when it ran, 1 when the formula cannot be read or evaluated anywhere in the
// interval, 2 for a malformed call, 130 after Ctrl+C.
int RunAnalyseCommand(const std::vector<std::string>& words, std::FILE* out, std::FILE* err,
                      const std::vector<std::string>* printCommand);

} // namespace kalmor
