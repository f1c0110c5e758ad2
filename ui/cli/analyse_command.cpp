// kalmor-cli --analyse: the curve analysis of a formula as plain German text.
#include "ui/cli/analyse_command.h"

#include <optional>
#include <string_view>

#include "ui/cli/console_calculator.h"
#include "ui/cli/console_options.h"
#include "ui/cli/define_option.h"
#include "ui/cli/help_text.h"
#include "ui/cli/interrupt.h"
#include "ui/cli/receipt_output.h"
#include "ui/core/curves/curve_session.h"
#include "ui/core/session/calculator.h"
#include "ui/core/session/command_line.h"
#include "ui/core/session/command_text.h"

namespace kalmor {

// Turns the words after --analyse into a curve report, a printed command line or an exit status.
// TakeRangeOption goes first: it separates the interval from the other words, which the
// command-line parser then reads. Usage errors are found before the branch that prints the
// canonical command, so a refused switch or mode is not printed back as a command. Only the
// calculating path installs the interrupt handler, makes the definitions and loads the formula
// into the calculator, in that order, before the session runs.
std::optional<int> TakeRangeOption(const std::vector<std::string>& words, NumberFormat format,
                                   std::vector<std::string>& rest,
                                   std::optional<AnalysisRange>& range, std::FILE* err,
                                   std::vector<std::string>* command) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        std::optional<std::string_view> value;
        // Taking the next word advances i, so the value is not seen again as part of the formula.
        // A trailing --range gets an empty value instead, which has no colon and so ends in the
        // usage message below.
        if (word == "--range")
            value = i + 1 < words.size() ? std::string_view(words[++i]) : std::string_view();
        else if (word.starts_with("--range="))
            value = std::string_view(word).substr(8);
        else if (word.starts_with("--") && !TKaMathCommandLine::IsNewtonOption(word) &&
                 word.size() > 2) {
            std::fprintf(err, CliUnknownOptionFormat, CliProgramName.data(), word.c_str(),
                         CliProgramName.data());
            return CliUsageError;
        }
        if (!value) {
            rest.push_back(word);
            continue;
        }
        // The same interval rule as the graph's --range.
        const std::optional<std::pair<Extended, Extended>> read = ReadInterval(*value, format);
        if (!read)
            return RangeUsage(err, "--range", *value);
        // If the option is repeated, the last interval wins; command collects each one in the same
        // order.
        range = AnalysisRange{read->first, read->second};
        if (command != nullptr)
            command->insert(command->end(),
                            {"--range", PortableNumberText(std::string(*value), format)});
    }
    return std::nullopt;
}

int RunAnalyseCommand(const std::vector<std::string>& words, NumberFormat format, std::FILE* out,
                      std::FILE* err, const std::vector<std::string>* printCommand,
                      const std::vector<std::string>& definitions) {
    std::optional<AnalysisRange> given;
    std::vector<std::string> rest;
    std::vector<std::string> command = {"--analyse"};
    AddDefineWords(command, definitions, format);
    if (const std::optional<int> status =
            TakeRangeOption(words, format, rest, given, err, &command))
        return *status;
    const AnalysisRange range = given.value_or(AnalysisRange{});

    const TKaMathCommandLine line(rest, format);
    if (ReportSwitchProblems(line, err))
        return CliUsageError;
    // Derivative, integral, iteration and numeric modes cannot be combined with the analysis.
    if (line.DiffLevel > 0 || line.Integrate || line.Iterate || line.Numeric) {
        std::fprintf(err, CliAnalyseWithModeFormat, CliProgramName.data(), CliProgramName.data());
        return CliUsageError;
    }
    if (printCommand != nullptr) {
        // Position 1 is right behind --analyse, so these options come before the words already
        // collected there, such as --range and its value.
        command.insert(command.begin() + 1, printCommand->begin(), printCommand->end());
        const std::vector<std::string> canonical = CanonicalWords(line, true);
        command.insert(command.end(), canonical.begin(), canonical.end());
        std::fprintf(out, "%s\n", ShellCommandLine(command).c_str());
        return CliAllResults;
    }

    InstallInterruptHandler();
    ClearInterrupt();
    Calculator calculator(format);
    if (const std::optional<int> status = ApplyDefinitions(calculator, line, definitions, err))
        return *status;
    // A message here does not end the run by itself; whether a formula was loaded decides that
    // next.
    if (const std::optional<std::string> message = calculator.ApplyCommandLine(rest))
        std::fprintf(err, "%s\n", message->c_str());
    if (calculator.Formula().empty()) {
        std::fprintf(err, CliAnalyseNoFormulaFormat, CliProgramName.data(), CliProgramName.data());
        return CliUsageError;
    }
    const std::string& variable = line.VarName;
    if (!ReadCommandFormula(calculator, variable, err))
        return CliSomeError;
    CurveSession session;
    const auto stop = [](std::uint64_t, std::uint64_t) { return InterruptRequested(); };
    // Run returns false both when stop asked it to end and when the analysis failed. The interrupt
    // is tested first so that Ctrl+C gives 130 and not an error text.
    if (!session.Run(calculator, variable, range, stop)) {
        if (InterruptRequested())
            return CliInterrupted;
        std::fprintf(err, "%s\n", session.Error.c_str());
        return CliSomeError;
    }
    // Ctrl+C can also arrive after the last poll of stop, with Run still succeeding; the report is
    // then not written.
    if (InterruptRequested())
        return CliInterrupted;
    const std::string text = ReportText(session.Report(DefaultTableStep(range.From, range.To)));
    std::fwrite(text.data(), 1, text.size(), out);
    return CliAllResults;
}

} // namespace kalmor
