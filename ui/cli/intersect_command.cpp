// kalmor-cli --intersect: where the curves of several formulas meet, one point a line.
#include "ui/cli/intersect_command.h"

#include <optional>

#include "ui/cli/analyse_command.h"
#include "ui/cli/console_calculator.h"
#include "ui/cli/define_option.h"
#include "ui/cli/help_text.h"
#include "ui/core/curves/curve_intersections.h"
#include "ui/core/session/calculator.h"
#include "ui/core/session/command_line.h"
#include "ui/core/session/command_text.h"

namespace kalmor {

// Reads several formulas, searches for the points where their curves meet and prints one line for
// each text found. RunIntersectCommand creates a CurveCommand, ReadCurveCommand fills it, and then
// either the search runs or PrintCurveCommand writes the equivalent call. An empty optional from
// reading means the command can go on; a value is the exit status.
std::optional<int> ReadCurveCommand(const std::vector<std::string>& words, std::FILE* err,
                                    const std::vector<std::string>& definitions,
                                    const char* fewFormulasFormat, CurveCommand& command) {
    std::vector<std::string> rest;
    const NumberFormat format = command.Calc.Format();
    AddDefineWords(command.Words, definitions, format);
    // Takes the range out first, so the switch parser sees only rest. The range's words also land
    // in command.Words, after the definitions and before the canonical switches.
    if (const std::optional<int> status =
            TakeRangeOption(words, format, rest, command.Range, err, &command.Words))
        return *status;
    const TKaMathCommandLine line(rest, format);
    if (ReportSwitchProblems(line, err))
        return CliUsageError;
    const std::vector<std::string> canonical = CanonicalWords(line, true);
    command.Words.insert(command.Words.end(), canonical.begin(), canonical.end());
    command.Variable = line.VarName;
    Calculator& calculator = command.Calc;
    // Must precede ApplyCommandLine, so that the functions exist when the formulas are read.
    if (const std::optional<int> status = ApplyDefinitions(calculator, line, definitions, err))
        return *status;
    // A message here does not end the command; the number of formulas decides next.
    if (const std::optional<std::string> message = calculator.ApplyCommandLine(rest))
        std::fprintf(err, "%s\n", message->c_str());
    command.Formulas = SplitFormulas(calculator.InputText());
    if (command.Formulas.size() < 2) {
        std::fprintf(err, fewFormulasFormat, CliProgramName.data(), CliProgramName.data());
        return CliUsageError;
    }
    return std::nullopt;
}

int PrintCurveCommand(const char* option, const std::vector<std::string>& options,
                      const CurveCommand& command, std::FILE* out) {
    std::vector<std::string> words = {option};
    words.insert(words.end(), options.begin(), options.end());
    words.insert(words.end(), command.Words.begin(), command.Words.end());
    std::fprintf(out, "%s\n", ShellCommandLine(words).c_str());
    return CliAllResults;
}

int RunIntersectCommand(const std::vector<std::string>& words, NumberFormat format, std::FILE* out,
                        std::FILE* err, const std::vector<std::string>& definitions,
                        const std::vector<std::string>* printCommand) {
    CurveCommand command(format);
    if (const std::optional<int> status =
            ReadCurveCommand(words, err, definitions, CliIntersectFormulasFormat, command))
        return *status;
    // Tested only after reading, so a malformed call still gives its usage error. An empty list
    // also counts as a request to print.
    if (printCommand != nullptr)
        return PrintCurveCommand("--intersect", *printCommand, command, out);
    const IntersectionSearch search = FindIntersections(
        command.Calc, command.Formulas, command.Variable, command.Range.value_or(AnalysisRange{}));
    // On an error no point is printed, only the message.
    if (!search.Error.empty()) {
        std::fprintf(err, "%s\n", search.Error.c_str());
        return CliSomeError;
    }
    for (const std::string& text :
         IntersectionLines(search, command.Formulas.size(), command.Variable, format)) {
        // Written by length, so a "%" in the text has no special meaning.
        std::fwrite(text.data(), 1, text.size(), out);
        std::fputc('\n', out);
    }
    // The status does not depend on whether any point was found.
    return CliAllResults;
}

} // namespace kalmor
