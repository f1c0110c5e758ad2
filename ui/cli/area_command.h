// kalmor-cli --area: the area between the curves of two formulas, with its receipt.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/platform/number_format.h"

namespace kalmor {

// Runs over the first two formulas of words, separated by ";" outside brackets (the console's
// switches and an optional "--range A:B" among them; "--area" already taken out), after the
// definitions; without --range between their outermost intersections in -10..10. details
// prints the receipt lines, else only its warnings go to err. Numbers are read and written in
// format. Returns the exit status. With printCommand (the options of --command) it prints the
// command line instead.
int RunAreaCommand(const std::vector<std::string>& words, NumberFormat format, std::FILE* out,
                   std::FILE* err, bool details, const std::vector<std::string>& definitions,
                   const std::vector<std::string>* printCommand = nullptr);

} // namespace kalmor
