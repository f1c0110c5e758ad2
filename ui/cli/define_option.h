// kalmor-cli --define: own functions given on the command line, for every later formula.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/number_format.h"

namespace kalmor {

class Calculator;
class TKaMathCommandLine;

// Takes every "--define TEXT" and "--define=TEXT" out of words, in their order, into
// definitions. Returns the exit status of one without its text (the message written to err).
std::optional<int> TakeDefineOptions(std::vector<std::string>& words,
                                     std::vector<std::string>& definitions, std::FILE* err);
// Appends "--define TEXT" for each of definitions to words, for --command: numbers with ".",
// so that the line reads the same under every locale.
void AddDefineWords(std::vector<std::string>& words, const std::vector<std::string>& definitions,
                    NumberFormat format);
// Defines each in calculator; the first refusal is written to err and gives the usage error's
// exit status. The variables of line (Pi, e and those of \V) are declared first: a definition
// may not take their names.
std::optional<int> ApplyDefinitions(Calculator& calculator, const TKaMathCommandLine& line,
                                    const std::vector<std::string>& definitions, std::FILE* err);

} // namespace kalmor
