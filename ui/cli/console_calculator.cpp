// The console calculator: one formula from the words, a batch from standard input, or an
// interactive session, all over the calculator core.
#include "ui/cli/console_calculator.h"

#include <editline/readline.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string_view>

#include "ui/cli/help_text.h"
#include "ui/cli/interrupt.h"
#include "ui/cli/receipt_output.h"
#include "ui/core/calculator.h"

namespace kalmor {
namespace {

constexpr const char* Prompt = "kalmor> ";
constexpr std::string_view DetailsOption = "--details";

// Where the receipts go: set once per run.
struct ReceiptSink {
    std::FILE* Err = nullptr;
    bool Details = false;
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
    ClearInterrupt();
    const std::optional<std::string> message = calculator.CalcButtonClick();
    WriteLine(out, message ? *message : calculator.ResultText);
    if (!message) {
        if (Receipts.Details)
            WriteReceiptLines(out, calculator);
        if (Receipts.Err != nullptr)
            WriteDiagnostics(Receipts.Err, calculator);
    }
    return !message && !calculator.ResultIsError;
}

bool CalculateLine(Calculator& calculator, std::string_view line, std::FILE* out) {
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    calculator.SetInputText(line);
    return Calculate(calculator, out);
}

int RunBatch(Calculator& calculator, std::FILE* in, std::FILE* out) {
    bool allResults = true;
    std::string line;
    char buffer[4096];
    bool pending = false;
    while (std::fgets(buffer, sizeof buffer, in) != nullptr) {
        std::string_view chunk(buffer);
        pending = true;
        if (!chunk.empty() && chunk.back() == '\n') {
            chunk.remove_suffix(1);
            line += chunk;
            allResults = CalculateLine(calculator, line, out) && allResults;
            line.clear();
            pending = false;
        } else {
            line += chunk;
        }
    }
    if (pending)
        allResults = CalculateLine(calculator, line, out) && allResults;
    return allResults ? CliAllResults : CliSomeError;
}

int RunInteractive(Calculator& calculator, std::FILE* out) {
    bool allResults = true;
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
        add_history(line.c_str());
        allResults = CalculateLine(calculator, line, out) && allResults;
        std::fflush(out);
    }
    return allResults ? CliAllResults : CliSomeError;
}

} // namespace

int RunConsoleCalculator(const std::vector<std::string>& allWords, std::FILE* in, std::FILE* out,
                         std::FILE* err) {
    Receipts = ReceiptSink{err, false};
    std::vector<std::string> words;
    for (const std::string& word : allWords) {
        if (word == DetailsOption)
            Receipts.Details = true;
        else
            words.push_back(word);
    }
    for (const std::string& word : words) {
        if (word == "--help") {
            std::fwrite(CliHelpText.data(), 1, CliHelpText.size(), out);
            return CliAllResults;
        }
        if (word == "--version") {
            std::fprintf(out, CliVersionFormat, CliProgramName.data(), KALMOR_VERSION);
            return CliAllResults;
        }
    }
    for (const std::string& word : words) {
        if (IsLongOption(word)) {
            std::fprintf(err, CliUnknownOptionFormat,
                         CliProgramName.data(), word.c_str(), CliProgramName.data());
            return CliUsageError;
        }
    }

    InstallInterruptHandler();
    Calculator calculator;
    calculator.Progress = [](std::uint64_t, std::uint64_t) { return InterruptRequested(); };
    bool allResults = true;
    if (const std::optional<std::string> message = calculator.ApplyCommandLine(words)) {
        WriteLine(err, *message);
        allResults = false;
    }

    if (!calculator.InputEmpty()) {
        allResults = Calculate(calculator, out) && allResults;
        return allResults ? CliAllResults : CliSomeError;
    }
    const int status =
        isatty(fileno(in)) ? RunInteractive(calculator, out) : RunBatch(calculator, in, out);
    return allResults ? status : CliSomeError;
}

} // namespace kalmor
