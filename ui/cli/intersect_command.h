// kalmor-cli --intersect: where the curves of several formulas meet, one point a line.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace kalmor {

// Runs over the formulas of words, separated by ";" outside brackets (the console's switches
// and an optional "--range A:B" among them; "--intersect" already taken out), after the
// definitions. Returns the exit status: 0 when it ran, 1 when a formula cannot be read, 2 for
// a malformed call.
int RunIntersectCommand(const std::vector<std::string>& words, std::FILE* out, std::FILE* err,
                        const std::vector<std::string>& definitions);

} // namespace kalmor
