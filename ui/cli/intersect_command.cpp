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

namespace kalmor {

std::optional<int> ReadCurveCommand(const std::vector<std::string>& words, std::FILE* err,
                                    const std::vector<std::string>& definitions,
                                    const char* fewFormulasFormat, CurveCommand& command) {
    std::vector<std::string> rest;
    const NumberFormat format = command.Calc.Format();
    if (const std::optional<int> status = TakeRangeOption(words, format, rest, command.Range, err))
        return *status;
    const TKaMathCommandLine line(rest, format);
    if (ReportSwitchProblems(line, err))
        return CliUsageError;
    command.Variable = line.VarName;
    Calculator& calculator = command.Calc;
    if (const std::optional<int> status = ApplyDefinitions(calculator, line, definitions, err))
        return *status;
    if (const std::optional<std::string> message = calculator.ApplyCommandLine(rest))
        std::fprintf(err, "%s\n", message->c_str());
    command.Formulas = SplitFormulas(calculator.InputText());
    if (command.Formulas.size() < 2) {
        std::fprintf(err, fewFormulasFormat, CliProgramName.data(), CliProgramName.data());
        return CliUsageError;
    }
    return std::nullopt;
}

int RunIntersectCommand(const std::vector<std::string>& words, NumberFormat format, std::FILE* out,
                        std::FILE* err, const std::vector<std::string>& definitions) {
    CurveCommand command(format);
    if (const std::optional<int> status =
            ReadCurveCommand(words, err, definitions, CliIntersectFormulasFormat, command))
        return *status;
    const IntersectionSearch search = FindIntersections(
        command.Calc, command.Formulas, command.Variable, command.Range.value_or(AnalysisRange{}));
    if (!search.Error.empty()) {
        std::fprintf(err, "%s\n", search.Error.c_str());
        return CliSomeError;
    }
    for (const std::string& text :
         IntersectionLines(search, command.Formulas.size(), command.Variable, format)) {
        std::fwrite(text.data(), 1, text.size(), out);
        std::fputc('\n', out);
    }
    return CliAllResults;
}

} // namespace kalmor
