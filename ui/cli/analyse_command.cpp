// kalmor-cli --analyse: the curve analysis of a formula as plain German text.
#include "ui/cli/analyse_command.h"

#include <optional>
#include <string_view>

#include "engine/platform/decimal_separator.h"
#include "ui/cli/console_calculator.h"
#include "ui/cli/define_option.h"
#include "ui/cli/help_text.h"
#include "ui/cli/interrupt.h"
#include "ui/core/calculator.h"
#include "ui/core/command_line.h"
#include "ui/core/curve_session.h"
#include "ui/core/number_edit.h"

namespace kalmor {

namespace {

// A bound in the system's number format, "." accepted as well.
std::optional<Extended> ReadBound(std::string text) {
    for (char& c : text)
        if (c == '.')
            c = DecimalSeparator();
    try {
        return ReadNumberEdit(text);
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<AnalysisRange> ReadRange(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const std::optional<Extended> from = ReadBound(std::string(text.substr(0, colon)));
    const std::optional<Extended> to = ReadBound(std::string(text.substr(colon + 1)));
    if (!from || !to || *from == *to)
        return std::nullopt;
    AnalysisRange range;
    range.From = std::min(*from, *to);
    range.To = std::max(*from, *to);
    return range;
}

std::optional<int> TakeRangeOption(const std::vector<std::string>& words,
                                   std::vector<std::string>& rest, AnalysisRange& range,
                                   std::FILE* err) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        std::optional<std::string_view> value;
        if (word == "--range")
            value = i + 1 < words.size() ? std::string_view(words[++i]) : std::string_view();
        else if (word.starts_with("--range="))
            value = std::string_view(word).substr(8);
        else if (word.starts_with("--")) {
            std::fprintf(err, CliUnknownOptionFormat, CliProgramName.data(), word.c_str(),
                         CliProgramName.data());
            return CliUsageError;
        }
        if (!value) {
            rest.push_back(word);
            continue;
        }
        const std::optional<AnalysisRange> read = ReadRange(*value);
        if (!read) {
            std::fprintf(err, CliBadRangeFormat, CliProgramName.data(),
                         std::string(*value).c_str());
            return CliUsageError;
        }
        range = *read;
    }
    return std::nullopt;
}

int RunAnalyseCommand(const std::vector<std::string>& words, std::FILE* out, std::FILE* err,
                      const std::vector<std::string>& definitions) {
    AnalysisRange range;
    std::vector<std::string> rest;
    if (const std::optional<int> status = TakeRangeOption(words, rest, range, err))
        return *status;

    const TKaMathCommandLine line(rest);
    if (ReportSwitchProblems(line, err))
        return CliUsageError;

    InstallInterruptHandler();
    ClearInterrupt();
    Calculator calculator;
    if (const std::optional<int> status = ApplyDefinitions(calculator, definitions, err))
        return *status;
    if (const std::optional<std::string> message = calculator.ApplyCommandLine(rest))
        std::fprintf(err, "%s\n", message->c_str());
    if (calculator.InputEmpty()) {
        std::fprintf(err, CliAnalyseNoFormulaFormat, CliProgramName.data(), CliProgramName.data());
        return CliUsageError;
    }
    const std::string& variable = line.VarName;
    CurveSession session;
    const auto stop = [](std::uint64_t, std::uint64_t) { return InterruptRequested(); };
    if (!session.Run(calculator, variable, range, stop)) {
        std::fprintf(err, "%s\n", session.Error.c_str());
        return CliSomeError;
    }
    const std::string text = ReportText(session.Report(DefaultTableStep(range.From, range.To)));
    std::fwrite(text.data(), 1, text.size(), out);
    return CliAllResults;
}

} // namespace kalmor
