// The console's receipt output: the receipt lines after a result, and on standard error the
// place of a refusal and the variables a calculation created.
#include "ui/cli/receipt_output.h"

#include "ui/core/calculator.h"
#include "ui/core/core_messages.h"

namespace kalmor {

namespace {

void Write(std::FILE* file, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), file);
}

} // namespace

void WriteReceiptLines(std::FILE* out, const Calculator& calculator) {
    Write(out, calculator.Receipt.Lines("  "));
}

void WriteWarnings(std::FILE* err, const Calculator& calculator) {
    for (const std::string& warning : calculator.Receipt.Warnings())
        Write(err, std::string(RcWarning) + ": " + warning + "\n");
}

std::string CaretLine(int first, int end) {
    std::string line(static_cast<std::size_t>(first), ' ');
    line += '^';
    if (end > first + 1)
        line.append(static_cast<std::size_t>(end - first - 1), '~');
    return line;
}

void WriteDiagnostics(std::FILE* err, const Calculator& calculator) {
    if (calculator.ErrorSelection) {
        const auto [first, end] = *calculator.ErrorSelection;
        for (const ReceiptItem& item : calculator.Receipt.Items)
            if (item.Name == RcReason) {
                Write(err, calculator.InputText() + "\n" + CaretLine(first, end) + "\n" +
                               item.Value + "\n");
                break;
            }
    }
    if (!calculator.ErrorOrigin.empty())
        Write(err, std::string(RcOrigin) + ": " + calculator.ErrorOrigin + "\n");
    for (const std::string& name : calculator.CreatedVariables)
        Write(err, std::string(RcNewVariable) + ": " + name + "\n");
}

} // namespace kalmor
