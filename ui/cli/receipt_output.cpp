// The console's receipt output: the receipt lines after a result, and on standard error the
// place of a refusal and the variables a calculation created.
#include "ui/cli/receipt_output.h"

#include <algorithm>
#include <vector>

#include "engine/functions/tree_function.h"
#include "engine/platform/utf8.h"
#include "engine/tree/operator_node.h"
#include "ui/cli/help_text.h"
#include "ui/core/common/core_messages.h"
#include "ui/core/session/calculator.h"

namespace kalmor {

namespace {

// Writes what the calculator recorded about its last calculation as console lines. For a refusal,
// WriteDiagnostics passes the recorded place to EchoWindow, which cuts the formula around it and
// has CaretLine mark it; ReadCommandFormula reads a formula first and then reports through the
// same path. Places count characters, not bytes, so the text is split at UTF-8 boundaries before
// anything is measured.
void Write(std::FILE* file, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), file);
}

// Characters of the formula shown on each side of the place, and at most of the place itself.
constexpr int EchoContext = 30;
constexpr int EchoPlace = 40;
constexpr std::string_view EchoCut = "…";

// The views point into text, which must outlive them. Each round takes at least one byte, so a
// stray continuation byte at the start becomes a character of its own and the loop still ends.
std::vector<std::string_view> Characters(std::string_view text) {
    std::vector<std::string_view> characters;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t next = i + 1;
        while (next < text.size() && IsUtf8Continuation(text[next]))
            ++next;
        characters.push_back(text.substr(i, next - i));
        i = next;
    }
    return characters;
}

} // namespace

std::string EchoWindow(std::string_view text, int first, int end) {
    const std::vector<std::string_view> characters = Characters(text);
    const int count = static_cast<int>(characters.size());
    int lead = 0;
    while (lead < count && static_cast<unsigned char>(characters[lead][0]) <= ' ')
        ++lead;
    // Clamping keeps lead <= first <= end <= count, so a place outside the text cannot index past
    // it.
    first = std::clamp(first, lead, count);
    end = std::clamp(end, first, count);
    const int from = std::max(lead, first - EchoContext);
    // An empty place still counts as one character, and a long one is cut to EchoPlace. With 100
    // characters and the place 50 to 52, the window runs from 20 to 82.
    const int placeEnd = std::min(std::max(end, first + 1), first + EchoPlace);
    const int to = std::min(count, placeEnd + EchoContext);
    std::string line(from > lead ? EchoCut : "");
    for (int i = from; i < to; ++i)
        line += characters[static_cast<std::size_t>(i)] == "\n"
                    ? std::string_view(" ")
                    : characters[static_cast<std::size_t>(i)];
    if (to < count)
        line += EchoCut;
    // The leading "…" takes one column though it has several bytes. In the example above the caret
    // moves to 50 - 20 + 1 = 31.
    const int shift = from > lead ? 1 : 0;
    return line + "\n" + CaretLine(first - from + shift, std::min(end, placeEnd) - from + shift);
}

void WriteReceiptLines(std::FILE* out, const Calculator& calculator) {
    Write(out, calculator.Receipt.Lines("  "));
}

void WriteWarnings(std::FILE* err, const Calculator& calculator) {
    for (const std::string& warning : calculator.Receipt.Warnings())
        Write(err, std::string(RcWarning) + ": " + warning + "\n");
}

// first must not be negative, as it becomes an unsigned length. 2 and 5 give two blanks and "^~~".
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
                // Only the first reason is shown; without one in the receipt the formula is not
                // echoed at all.
                Write(err,
                      EchoWindow(calculator.InputText(), first, end) + "\n" + item.Value + "\n");
                break;
            }
    }
    if (!calculator.ErrorOrigin.empty())
        Write(err, std::string(RcOrigin) + ": " + calculator.ErrorOrigin + "\n");
    for (const std::string& name : calculator.CreatedVariables)
        Write(err, std::string(RcNewVariable) + ": " + name + "\n");
}

bool ReadCommandFormula(Calculator& calculator, const std::string& variable, std::FILE* err) {
    const bool read = calculator.ReadFormula(variable);
    if (!read)
        Write(err, calculator.ResultText + "\n");
    // Runs after success as well, since reading may have created variables to report.
    WriteDiagnostics(err, calculator);
    const TKaOperatorNode* tree = calculator.MainFunction().Tree();
    // The tree is touched only after a successful read. The note leaves the result true.
    if (read && !tree->ContainsVariable(variable))
        std::fprintf(err, CliConstantFormulaFormat, variable.c_str());
    return read;
}

} // namespace kalmor
