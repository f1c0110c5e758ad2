// kalmor-cli --define: own functions given on the command line, for every later formula.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace kalmor {

class Calculator;
class TKaMathCommandLine;

// Takes every "--define TEXT" and "--define=TEXT" out of words, in their order, into
// definitions. Returns the exit status of one without its text (the message written to err).
std::optional<int> TakeDefineOptions(std::vector<std::string>& words,
                                     std::vector<std::string>& definitions, std::FILE* err);
// Defines each in calculator; the first refusal is written to err and gives the usage error's
// exit status. The variables of line (Pi, e and those of \V) are declared first: a definition
// may not take their names.
std::optional<int> ApplyDefinitions(Calculator& calculator, const TKaMathCommandLine& line,
                                    const std::vector<std::string>& definitions, std::FILE* err);

} // namespace kalmor
