// The console's receipt output: the receipt lines after a result, and on standard error the
// place of a refusal and the variables a calculation created.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace kalmor {

class Calculator;

// "  Name: Wert" per item of the last calculation's receipt.
void WriteReceiptLines(std::FILE* out, const Calculator& calculator);
// "Warnung: …" per warning of the last calculation's receipt, for a run without --details.
void WriteWarnings(std::FILE* err, const Calculator& calculator);
// After a refusal with a known place: the formula (the part around the place), a caret line (^~~~)
// under the place, the reason; then "Neue Variable: name" per variable the calculation created.
void WriteDiagnostics(std::FILE* err, const Calculator& calculator);
// The line of carets under the characters first .. end - 1 of a text (one "^" where they are
// none), counted in characters.
std::string CaretLine(int first, int end);
// The formula text from its first character on, cut to a window around the characters first ..
// end - 1 ("…" where cut, line breaks as blanks), and the caret line under them.
std::string EchoWindow(std::string_view text, int first, int end);
// Reads the calculator's input as a formula of variable for --analyse, --plot and --table, in
// the words of a calculation: a refusal writes "Syntaxfehler" and the diagnostics to err and
// gives false; a formula read writes its new variables to err, and a note when it does not
// depend on variable.
bool ReadCommandFormula(Calculator& calculator, const std::string& variable, std::FILE* err);

} // namespace kalmor
