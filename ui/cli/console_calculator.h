// The console calculator: one formula from the words, a batch from standard input, or an
// interactive session, all over the calculator core.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/platform/number_format.h"

namespace kalmor {

class TKaMathCommandLine;

// Exit status of the console calculator.
enum CliStatus : int {
    CliAllResults = 0, // every calculation showed a number or a formula
    CliSomeError = 1,  // one showed an error text or an error-box message
    CliUsageError = 2,
    CliInterrupted = 130, // Ctrl+C ended a batch
};

// Runs the console calculator with the words after the program name; reads input when there
// are no formula words, writes results to out and messages to err. Numbers are read and
// written in format.
int RunConsoleCalculator(const std::vector<std::string>& words, NumberFormat format, std::FILE* in,
                         std::FILE* out, std::FILE* err);

// Names each switch problem of the command line on err with the hint to --help; true when
// there was one (the run then ends with CliUsageError).
bool ReportSwitchProblems(const TKaMathCommandLine& line, std::FILE* err);

} // namespace kalmor
