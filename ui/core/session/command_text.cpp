// A calculation as a kalmor-cli command line: its words in canonical form and their quoting
// for a POSIX shell.
#include "ui/core/session/command_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "engine/functions/tree_function.h"
#include "engine/numtext/decimal_text.h"
#include "engine/numtext/number_text.h"
#include "engine/platform/text_case.h"
#include "engine/tree/function_list.h"
#include "ui/core/input/default_variables.h"
#include "ui/core/session/calculator.h"
#include "ui/core/session/command_line.h"

namespace kalmor {
namespace {

constexpr Extended DefaultInterval = 0.01L;

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiAlnum(char c) { return IsAsciiLetter(c) || (c >= '0' && c <= '9'); }

// The shortest text that reads back to value.
std::string NumberWord(Extended value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// An edit's number in canonical form; a text that is not a number stays as typed, so that
// the console refuses it as the window does.
std::string EditWord(std::string_view text, NumberFormat format) {
    const std::optional<Extended> value = TextToExtended(text, format.DecimalSeparator);
    return value ? NumberWord(*value) : std::string(text);
}

// The Newton options, each as the option and its value.
void AddNewtonWords(std::vector<std::string>& words, const std::optional<std::string>& delta,
                    const std::optional<std::int32_t>& maxIterations) {
    if (delta) {
        words.emplace_back(TKaMathCommandLine::DeltaOption);
        words.push_back(*delta);
    }
    if (maxIterations) {
        words.emplace_back(TKaMathCommandLine::MaxIterationsOption);
        words.push_back(std::to_string(*maxIterations));
    }
}

// The formula as one word: a blank keeps one such as -h or --x from being read as an option.
std::string FormulaWord(const std::string& formula) {
    return formula.front() == '-' ? " " + formula : formula;
}

void AddModeWords(std::vector<std::string>& words, CalcMode mode, const ModeEdits& edits) {
    const auto variable = [&words](const std::string& name) {
        if (name != "x")
            words.push_back("\\X" + name);
    };
    const auto number = [&edits](std::string_view text) { return EditWord(text, edits.Format); };
    switch (mode) {
    case CalcMode::Simple:
        break;
    case CalcMode::Simplify:
        words.push_back("\\C");
        break;
    case CalcMode::Iteration: {
        words.push_back("\\N");
        variable(edits.IterVarEdit);
        words.push_back("\\V" + edits.IterVarEdit + "=" + number(edits.StartEdit));
        // Accuracy and step limit where they differ from the console's own.
        const ModeEdits defaults(edits.Format);
        const bool ownDelta = number(edits.DeltaEdit) != number(defaults.DeltaEdit);
        AddNewtonWords(
            words, ownDelta ? std::optional<std::string>(number(edits.DeltaEdit)) : std::nullopt,
            edits.MaxIterEdit != defaults.MaxIterEdit
                ? std::optional<std::int32_t>(edits.MaxIterEdit)
                : std::nullopt);
        break;
    }
    case CalcMode::Diff:
        words.push_back("\\D" + std::to_string(edits.DiffCountEdit));
        variable(edits.DiffVarEdit);
        break;
    case CalcMode::Intg:
        words.push_back("\\I");
        variable(edits.DiffVarEdit);
        break;
    case CalcMode::DiffNum:
        words.push_back("\\D" + std::to_string(edits.DiffCountNumEdit));
        words.push_back("\\M");
        variable(edits.DiffNumVarEdit);
        words.push_back("\\V" + edits.DiffNumVarEdit + "=" + number(edits.DiffNumXValueEdit));
        break;
    case CalcMode::IntgNum:
        words.push_back("\\I");
        words.push_back("\\M");
        variable(edits.IntgNumVarEdit);
        words.push_back("\\V" + edits.IntgNumVarEdit + "=" + number(edits.IntgNumFromEdit));
        words.push_back("\\T" + number(edits.IntgNumToEdit));
        words.push_back("\\L" + number(edits.IntgNumIntvEdit));
        break;
    }
}

// The names in formula that are not function names, each once, in order of appearance.
std::vector<std::string> VariableNames(std::string_view formula) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < formula.size();) {
        if (!IsAsciiLetter(formula[i])) {
            // A number's exponent letter is no name.
            if (formula[i] >= '0' && formula[i] <= '9') {
                while (i < formula.size() && (IsAsciiAlnum(formula[i]) || formula[i] == '.'))
                    ++i;
            } else {
                ++i;
            }
            continue;
        }
        std::size_t end = i;
        while (end < formula.size() && IsAsciiAlnum(formula[end]))
            ++end;
        const std::string_view name = formula.substr(i, end - i);
        i = end;
        if (FunctionList().FindFunction(name) >= 0)
            continue;
        bool seen = false;
        for (const std::string& known : names)
            seen = seen || SameText(known, name);
        if (!seen)
            names.emplace_back(name);
    }
    return names;
}

bool IsDefaultConstant(std::string_view name, Extended value) {
    for (const DefaultVariable& variable : DefaultVariables())
        if (name == variable.Name && value == variable.Value)
            return true;
    return false;
}

} // namespace

std::string PortableNumberText(std::string text, NumberFormat format) {
    const char separator = format.DecimalSeparator;
    if (separator != '.')
        std::replace(text.begin(), text.end(), separator, '.');
    return text;
}

std::string ShellQuote(std::string_view word) {
    std::string quoted = "'";
    for (const char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    quoted += '\'';
    return quoted;
}

std::string ShellCommandLine(const std::vector<std::string>& words) {
    std::string line = "kalmor-cli";
    for (const std::string& word : words) {
        line += ' ';
        line += ShellQuote(word);
    }
    return line;
}

std::vector<std::string> CanonicalWords(const TKaMathCommandLine& line, bool curveCommand) {
    std::vector<std::string> words;
    if (line.DiffLevel > 0) {
        words.push_back("\\D" + std::to_string(line.DiffLevel));
        if (line.Numeric)
            words.push_back("\\M");
    } else if (line.Integrate) {
        words.push_back("\\I");
        if (line.Numeric)
            words.push_back("\\M");
    } else if (line.Iterate) {
        words.push_back("\\N");
    } else if (line.SimplifyMode) {
        words.push_back("\\C");
    }
    const bool usesVariable = curveCommand || line.DiffLevel > 0 || line.Integrate || line.Iterate;
    if (usesVariable && line.VarName != "x")
        words.push_back("\\X" + line.VarName);
    // Pi and e come first in every list.
    for (int i = 2; i < line.VarListCount(); ++i) {
        const std::optional<Extended> value = line.VarListValue(i);
        words.push_back("\\V" + line.VarListName(i) + (value ? "=" + NumberWord(*value) : ""));
    }
    if (line.DiffLevel == 0 && line.Integrate && line.Numeric) {
        if (line.UpperBound != 0.0L)
            words.push_back("\\T" + NumberWord(line.UpperBound));
        if (line.Interval != DefaultInterval)
            words.push_back("\\L" + NumberWord(line.Interval));
    }
    AddNewtonWords(words,
                   line.Delta ? std::optional<std::string>(NumberWord(*line.Delta)) : std::nullopt,
                   line.MaxIterations);
    // The formula words as one, without the blank the reader put in front of the first.
    if (!line.Formula.empty())
        words.push_back(FormulaWord(PortableNumberText(line.Formula.substr(1), line.Format)));
    return words;
}

std::vector<std::string> CalculationWords(Calculator& calculator) {
    std::vector<std::string> words;
    // "genau" changes the result of the three numerical modes.
    if (calculator.Edits.Precise &&
        (calculator.Mode == CalcMode::Iteration || calculator.Mode == CalcMode::DiffNum ||
         calculator.Mode == CalcMode::IntgNum))
        words.push_back("--precise");
    AddModeWords(words, calculator.Mode, calculator.Edits);
    const std::string formula = PortableNumberText(calculator.Formula(), calculator.Edits.Format);
    TKaMathTreeFunction& function = calculator.MainFunction();
    std::vector<std::string> values;
    // The symbolic modes do not depend on the values.
    const bool symbolic = calculator.Mode == CalcMode::Simplify ||
                          calculator.Mode == CalcMode::Diff || calculator.Mode == CalcMode::Intg;
    for (const std::string& name : symbolic ? std::vector<std::string>() : VariableNames(formula)) {
        for (int i = 0; i < function.VariableCount(); ++i) {
            const std::string stored = function.VariableName(i);
            const Extended value = function.VariableValue(i);
            if (SameText(stored, name) && !IsDefaultConstant(stored, value))
                values.push_back("\\V" + stored + "=" + NumberWord(value));
        }
    }
    // The mode's own \V word (its start or lower bound) takes the place of the stored value.
    const auto modeWord = std::find_if(words.begin(), words.end(),
                                       [](const std::string& w) { return w.starts_with("\\V"); });
    if (modeWord != words.end()) {
        const std::string prefix = modeWord->substr(0, modeWord->find('=') + 1);
        std::erase_if(values, [&prefix](const std::string& w) {
            return SameText(w.substr(0, prefix.size()), prefix);
        });
    }
    words.insert(modeWord, values.begin(), values.end());
    if (!formula.empty())
        words.push_back(FormulaWord(formula));
    return words;
}

} // namespace kalmor
