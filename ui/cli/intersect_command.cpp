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

int RunIntersectCommand(const std::vector<std::string>& words, std::FILE* out, std::FILE* err,
                        const std::vector<std::string>& definitions) {
    AnalysisRange range;
    std::vector<std::string> rest;
    if (const std::optional<int> status = TakeRangeOption(words, rest, range, err))
        return *status;
    const TKaMathCommandLine line(rest);
    if (ReportSwitchProblems(line, err))
        return CliUsageError;
    Calculator calculator;
    if (const std::optional<int> status = ApplyDefinitions(calculator, definitions, err))
        return *status;
    if (const std::optional<std::string> message = calculator.ApplyCommandLine(rest))
        std::fprintf(err, "%s\n", message->c_str());
    const std::vector<std::string> formulas = SplitFormulas(calculator.InputText());
    if (formulas.size() < 2) {
        std::fprintf(err, CliIntersectFormulasFormat, CliProgramName.data(), CliProgramName.data());
        return CliUsageError;
    }
    const IntersectionSearch search = FindIntersections(calculator, formulas, line.VarName, range);
    if (!search.Error.empty()) {
        std::fprintf(err, "%s\n", search.Error.c_str());
        return CliSomeError;
    }
    for (const std::string& text : IntersectionLines(search, formulas.size(), line.VarName)) {
        std::fwrite(text.data(), 1, text.size(), out);
        std::fputc('\n', out);
    }
    return CliAllResults;
}

} // namespace kalmor
