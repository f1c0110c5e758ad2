// The console calculator: one formula from the words, a batch from standard input, or an
// interactive session, all over the calculator core.
#include "ui/cli/console_calculator.h"

#include <editline/readline.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "ui/cli/analyse_command.h"
#include "ui/cli/area_command.h"
#include "ui/cli/batch_input.h"
#include "ui/cli/define_option.h"
#include "ui/cli/help_text.h"
#include "ui/cli/history_search_key.h"
#include "ui/cli/interrupt.h"
#include "ui/cli/intersect_command.h"
#include "ui/cli/line_history.h"
#include "ui/cli/plot_command.h"
#include "ui/cli/receipt_output.h"
#include "ui/core/common/system_error_text.h"
#include "ui/core/session/calculator.h"
#include "ui/core/session/command_line.h"
#include "ui/core/session/command_text.h"

namespace kalmor {
namespace {

constexpr const char* Prompt = "kalmor> ";
constexpr std::string_view CommandOption = "--command";
constexpr std::string_view DetailsOption = "--details";
constexpr std::string_view PreciseOption = "--precise";
constexpr std::string_view EndOfOptions = "--";

// Where the receipts go: set once per run.
struct ReceiptSink {
    std::FILE* Err = nullptr;
    bool Details = false;
    bool Precise = false;
};
ReceiptSink Receipts;

bool IsLongOption(std::string_view word) {
    return word.size() > 2 && word.starts_with("--") &&
           ((word[2] >= 'a' && word[2] <= 'z') || (word[2] >= 'A' && word[2] <= 'Z'));
}

void WriteLine(std::FILE* out, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
}

// One "=" on the input the calculator holds; writes the result box or the error-box message.
// Returns whether it showed a number or a formula.
bool Calculate(Calculator& calculator, std::FILE* out) {
    const std::optional<std::string> message = calculator.CalcButtonClick();
    WriteLine(out, message ? *message : calculator.ResultText);
    if (!message) {
        if (Receipts.Details)
            WriteReceiptLines(out, calculator);
        else if (Receipts.Err != nullptr)
            WriteWarnings(Receipts.Err, calculator);
        if (Receipts.Err != nullptr)
            WriteDiagnostics(Receipts.Err, calculator);
    }
    return !message && !calculator.ResultIsError;
}

bool CalculateLine(Calculator& calculator, std::string_view line, std::FILE* out) {
    calculator.SetInputText(line);
    return Calculate(calculator, out);
}

// Each line gives one output line. The first Ctrl+C stops the calculation it meets and the
// batch goes on; one while no calculation runs, or a second, ends it after the lines done.
int RunBatch(Calculator& calculator, std::FILE* in, std::FILE* out, std::FILE* err,
             bool& calculationStopped) {
    bool allResults = true;
    BatchInput input(fileno(in));
    BatchLine line;
    for (;;) {
        const BatchInput::Status status = input.Next(line);
        if (status == BatchInput::Status::Interrupted)
            return CliInterrupted;
        if (status == BatchInput::Status::ReadError) {
            std::fflush(out);
            std::fprintf(err, CliReadFailedFormat, CliProgramName.data(),
                         SystemErrorText(input.ErrorNumber()).c_str());
            return CliSomeError;
        }
        if (status == BatchInput::Status::End)
            break;
        if (line.HasNul || line.TooLong) {
            WriteLine(out, line.HasNul ? CliNulInLine : CliLineTooLong);
            allResults = false;
            continue;
        }
        calculationStopped = false;
        allResults = CalculateLine(calculator, line.Text, out) && allResults;
        if (InterruptCount() > 1 || (InterruptRequested() && !calculationStopped))
            return CliInterrupted;
        AcknowledgeInterrupt();
    }
    return allResults ? CliAllResults : CliSomeError;
}

int RunInteractive(Calculator& calculator, std::FILE* out, std::FILE* err) {
    bool allResults = true;
    // The editor first: starting it later would drop the lines and the key binding.
    PrepareHistorySearch();
    rl_initialize();
    LineHistory history(err);
    history.Load();
    BindHistorySearch(history.Lines(), Prompt);
    for (;;) {
        ClearInterrupt();
        char* raw = readline(Prompt);
        if (raw == nullptr && InterruptRequested()) {
            std::fputc('\n', out); // Ctrl+C at the prompt drops the line
            continue;
        }
        if (raw == nullptr) {
            std::fputc('\n', out); // Ctrl+D: the shell's prompt starts on a line of its own
            break;
        }
        const std::string line(raw);
        std::free(raw);
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        history.Add(line);
        ClearInterrupt();
        allResults = CalculateLine(calculator, line, out) && allResults;
        std::fflush(out);
    }
    return allResults ? CliAllResults : CliSomeError;
}

} // namespace

bool ReportSwitchProblems(const TKaMathCommandLine& line, std::FILE* err) {
    if (line.Problems.empty())
        return false;
    for (const std::string& problem : line.Problems)
        std::fprintf(err, "%s: %s\n", CliProgramName.data(), problem.c_str());
    std::fprintf(err, CliHelpHintFormat, CliProgramName.data());
    return true;
}

int RunConsoleCalculator(const std::vector<std::string>& allWords, NumberFormat format,
                         std::FILE* in, std::FILE* out, std::FILE* err) {
    Receipts = ReceiptSink{err, false};
    bool printCommand = false;
    // "--" ends the options: the words after it are the calculation's, even where they
    // start with "-".
    const auto end = std::find(allWords.begin(), allWords.end(), EndOfOptions);
    const std::vector<std::string> optionWords(allWords.begin(), end);
    std::vector<std::string> laterWords(end == allWords.end() ? end : end + 1, allWords.end());
    // A blank in front keeps a word such as --delta from being read as an option; the
    // formula's words are joined with blanks anyway.
    for (std::string& word : laterWords)
        if (word.starts_with('-'))
            word.insert(0, 1, ' ');
    std::vector<std::string> plainWords;
    for (const std::string& word : optionWords) {
        if (word == DetailsOption)
            Receipts.Details = true;
        else if (word == PreciseOption)
            Receipts.Precise = true;
        else if (word == CommandOption)
            printCommand = true;
        else
            plainWords.push_back(word);
    }
    std::vector<std::string> definitions;
    if (const std::optional<int> status = TakeDefineOptions(plainWords, definitions, err))
        return *status;
    std::vector<std::string> words;
    std::optional<PlotRequest> plot;
    // The options in canonical order for --command: --precise, the graph's, then --details.
    std::vector<std::string> options;
    if (Receipts.Precise)
        options.emplace_back(PreciseOption);
    if (const std::optional<int> status =
            TakePlotOptions(plainWords, format, words, plot, options, err))
        return *status;
    if (Receipts.Details)
        options.emplace_back(DetailsOption);
    // Options are looked for only before "--".
    const std::size_t optionCount = words.size();
    words.insert(words.end(), laterWords.begin(), laterWords.end());
    const auto optionsEnd = words.begin() + static_cast<std::ptrdiff_t>(optionCount);
    for (auto word = words.begin(); word != optionsEnd; ++word) {
        if (*word == "--help" || *word == "-h") {
            std::fwrite(CliHelpText.data(), 1, CliHelpText.size(), out);
            return CliAllResults;
        }
        if (*word == "--version") {
            std::fprintf(out, CliVersionFormat, CliProgramName.data(), KALMOR_VERSION);
            return CliAllResults;
        }
    }
    // The words without the one that chose the command.
    const auto without = [&words](std::vector<std::string>::iterator option) {
        std::vector<std::string> rest(words.begin(), option);
        rest.insert(rest.end(), option + 1, words.end());
        return rest;
    };
    if (const auto intersect = std::find(words.begin(), optionsEnd, "--intersect");
        intersect != optionsEnd) {
        return RunIntersectCommand(without(intersect), format, out, err, definitions,
                                   printCommand ? &options : nullptr);
    }
    if (const auto area = std::find(words.begin(), optionsEnd, "--area"); area != optionsEnd) {
        return RunAreaCommand(without(area), format, out, err, Receipts.Details, definitions,
                              printCommand ? &options : nullptr);
    }
    if (const auto analyse = std::find(words.begin(), optionsEnd, "--analyse");
        analyse != optionsEnd) {
        if (plot) {
            std::fprintf(err, CliAnalyseWithPlotFormat, CliProgramName.data(),
                         CliProgramName.data());
            return CliUsageError;
        }
        return RunAnalyseCommand(without(analyse), format, out, err,
                                 printCommand ? &options : nullptr, definitions);
    }
    for (std::size_t i = 0; i < optionCount; ++i) {
        if (TKaMathCommandLine::IsNewtonOption(words[i])) {
            i += words[i].find('=') == std::string::npos ? 1 : 0; // its value
            continue;
        }
        if (IsLongOption(words[i])) {
            std::fprintf(err, CliUnknownOptionFormat, CliProgramName.data(), words[i].c_str(),
                         CliProgramName.data());
            return CliUsageError;
        }
    }
    const TKaMathCommandLine line(words, format);
    if (ReportSwitchProblems(line, err))
        return CliUsageError;
    if (printCommand) {
        AddDefineWords(options, definitions, format);
        const std::vector<std::string> canonical = CanonicalWords(line);
        options.insert(options.end(), canonical.begin(), canonical.end());
        WriteLine(out, ShellCommandLine(options));
        return CliAllResults;
    }

    InstallInterruptHandler();
    Calculator calculator(format);
    bool calculationStopped = false;
    calculator.Progress = [&calculationStopped](std::uint64_t, std::uint64_t) {
        const bool stop = InterruptRequested();
        calculationStopped = calculationStopped || stop;
        return stop;
    };
    if (const std::optional<int> status = ApplyDefinitions(calculator, line, definitions, err))
        return *status;
    const std::optional<std::string> message = calculator.ApplyCommandLine(words);
    calculator.Edits.Precise = Receipts.Precise;
    if (plot) {
        if (message)
            WriteLine(err, *message);
        return message ? CliSomeError : RunPlot(calculator, *plot, out, err);
    }
    if (!calculator.InputEmpty()) {
        // \C has just simplified the formula; a failure of it is its one result line.
        if (message) {
            WriteLine(out, *message);
            return CliSomeError;
        }
        return Calculate(calculator, out) ? CliAllResults : CliSomeError;
    }
    if (message)
        WriteLine(err, *message);
    const int status = isatty(fileno(in)) ? RunInteractive(calculator, out, err)
                                          : RunBatch(calculator, in, out, err, calculationStopped);
    return message && status == CliAllResults ? CliSomeError : status;
}

} // namespace kalmor
