// kalmor-cli --intersect: where the curves of several formulas meet, one point a line.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "ui/core/curves/curve_analysis.h"
#include "ui/core/session/calculator.h"

namespace kalmor {

// What --intersect and --area read: the formulas, their variable, the interval.
struct CurveCommand {
    explicit CurveCommand(NumberFormat format) : Calc(format) {}
    Calculator Calc;
    std::vector<std::string> Formulas;
    std::string Variable;
    std::optional<AnalysisRange> Range; // "--range A:B", when given
    // The canonical words after the command's option: the definitions, the range, the
    // switches and the formulas.
    std::vector<std::string> Words;
};

// Reads words (switches, "--range A:B", formulas separated by ";") into command after the
// definitions; fewer than two formulas print fewFormulasFormat (with the program's name twice).
// Returns the exit status where the command cannot run.
std::optional<int> ReadCurveCommand(const std::vector<std::string>& words, std::FILE* err,
                                    const std::vector<std::string>& definitions,
                                    const char* fewFormulasFormat, CurveCommand& command);

// Writes the command line of command for --command: option (--intersect or --area), options
// (--precise, --details), then its words. Returns the exit status.
int PrintCurveCommand(const char* option, const std::vector<std::string>& options,
                      const CurveCommand& command, std::FILE* out);

// Runs over the formulas of words, separated by ";" outside brackets (the console's switches
// and an optional "--range A:B" among them; "--intersect" already taken out), after the
// definitions. Returns the exit status: 0 when it ran, 1 when a formula cannot be read, 2 for
// a malformed call. Numbers are read and written in format. With printCommand (the options
// of --command) it prints the command line instead.
int RunIntersectCommand(const std::vector<std::string>& words, NumberFormat format, std::FILE* out,
                        std::FILE* err, const std::vector<std::string>& definitions,
                        const std::vector<std::string>* printCommand = nullptr);

} // namespace kalmor
