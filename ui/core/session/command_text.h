// A calculation as a kalmor-cli command line: its words in canonical form and their quoting
// for a POSIX shell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/number_format.h"

namespace kalmor {

class Calculator;
class TKaMathCommandLine;

// A formula or a switch's value with the regional decimal separator written as "." (the
// console reads both alike), so that the line calculates the same under every locale.
std::string PortableNumberText(std::string text, NumberFormat format);
// The word in single quotes, each ' in it written as '\''.
std::string ShellQuote(std::string_view word);
// "kalmor-cli" followed by every word quoted.
std::string ShellCommandLine(const std::vector<std::string>& words);

// The canonical words of what the reader read: the mode that wins with its switches, \X
// when not x, the \V entries after Pi and e, \T and \L of the numerical integral when not
// their defaults, --delta and --max-iterations when given, then the formula words as one word.
// Numbers are written with "." so that they read back to the same value. curveCommand keeps
// \X in every mode: the curve analysis, intersections and areas are taken in that variable.
std::vector<std::string> CanonicalWords(const TKaMathCommandLine& line, bool curveCommand = false);

// The words that calculate what "=" calculates in the calculator now: the selected mode with
// its variable and edits, and a \V word for each variable the formula uses (Pi and e only
// when changed; none in the symbolic modes, whose results do not depend on values), and the
// Newton mode's --delta and --max-iterations where they differ from the defaults.
std::vector<std::string> CalculationWords(Calculator& calculator);

} // namespace kalmor
