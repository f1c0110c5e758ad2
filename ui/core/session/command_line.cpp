// The command-line reader: formula words, variables and a calculation mode given at start.
#include "ui/core/session/command_line.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>

#include "engine/numtext/decimal_text.h"
#include "engine/numtext/number_text.h"
#include "ui/core/common/core_messages.h"
#include "ui/core/input/default_variables.h"
#include "ui/core/input/variable_edit.h"

namespace kalmor {
namespace {

constexpr char SwitchChar = '\\';
// Marks that no switch is waiting for a value. It differs from D and from the value letters, so
// one char can hold the whole waiting state.
constexpr char NoSwitch = '\0';

// Changes only a to z, whatever the locale, so \d and \D select the same switch; other bytes pass
// through unchanged.
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The letters whose switch needs a value (D takes one if it is there).
bool IsValueLetter(char letter) {
    return letter == 'V' || letter == 'X' || letter == 'L' || letter == 'T';
}

// A number as formulas read it: format's decimal separator or ".", optional blanks around and
// a sign.
std::optional<Extended> ReadSwitchNumber(std::string_view text, NumberFormat format) {
    std::string copy(text);
    const char separator = format.DecimalSeparator;
    // With "," as separator, "1,5" and "1.5" both reach TextToExtended as "1.5".
    if (separator != '.')
        for (char& c : copy)
            if (c == separator)
                c = '.';
    return TextToExtended(copy, '.');
}

// A whole number above 0 that fits 32 bits, written as digits only.
std::optional<std::int32_t> PositiveInteger(std::string_view text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars stops at the first character that is no digit, so comparing ptr with end refuses
    // "12a". It reads a minus sign, which the test for value <= 0 then refuses. Empty text and
    // numbers beyond 32 bits come back as an error in ec.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value <= 0)
        return std::nullopt;
    return value;
}

// A word that reads as a whole number (of any sign and size): after a bare \D it is the order.
bool IsWholeNumber(std::string_view word) {
    // Dropping one sign makes "-3" count as whole, so after a bare \D it is reported as a bad
    // order instead of joining the formula. A sign alone leaves nothing and is no number.
    if (!word.empty() && (word.front() == '-' || word.front() == '+'))
        word.remove_prefix(1);
    return !word.empty() &&
           std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The value of a long option given as "--name=value" or as "--name" and the next word.
std::optional<std::string> LongOptionValue(const std::vector<std::string>& words, std::size_t& i,
                                           std::string_view name) {
    const std::string& word = words[i];
    // Advancing the caller's index keeps the value word from being read a second time. The next
    // word is taken whatever it looks like, even if it starts with a backslash.
    if (word == name)
        return i + 1 < words.size() ? std::optional<std::string>(words[++i]) : std::nullopt;
    if (word.size() > name.size() && word.starts_with(name) && word[name.size()] == '=')
        return word.substr(name.size() + 1);
    return std::nullopt;
}

// The "=" must follow the name directly, so a longer word that merely begins with the name is not
// taken for the option.
bool IsLongOptionOf(std::string_view word, std::string_view name) {
    return word == name ||
           (word.starts_with(name) && word.size() > name.size() && word[name.size()] == '=');
}

} // namespace

bool TKaMathCommandLine::IsNewtonOption(std::string_view word) {
    return IsLongOptionOf(word, DeltaOption) || IsLongOptionOf(word, MaxIterationsOption);
}

// Reads the words once from left to right, with pending holding the switch whose value may be the
// next word. A bad word is noted in Problems and reading goes on, so one pass collects the
// complaints about all words.
TKaMathCommandLine::TKaMathCommandLine(const std::vector<std::string>& words, NumberFormat format)
    : Format(format) {
    // The defaults come first. A \V of the same name is appended later and does not replace the
    // default's entry.
    for (const DefaultVariable& variable : DefaultVariables())
        VarList_.push_back({std::string(variable.Name), variable.Value});

    char pending = NoSwitch;
    // Ends the wait for a value. Only V, X, L and T complain: D can do without a value, and an
    // unknown letter was already reported when it was read.
    const auto dropPending = [this, &pending] {
        if (IsValueLetter(pending))
            Problems.push_back(
                FillMessage(MsgSwitchWithoutValue, {std::string{SwitchChar, pending}}));
        pending = NoSwitch;
    };
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // After \V, \X, \L or \T such a word is their value, not an option. After a bare \D it is
        // an option and pending stays D, so a whole number behind the option still becomes the
        // order.
        if ((pending == NoSwitch || pending == 'D') && IsNewtonOption(word)) {
            const bool delta = IsLongOptionOf(word, DeltaOption);
            const std::string_view name = delta ? DeltaOption : MaxIterationsOption;
            const std::optional<std::string> value = LongOptionValue(words, i, name);
            if (!value)
                Problems.push_back(FillMessage(MsgOptionWithoutValue, {name}));
            else if (delta)
                ReadDelta(*value);
            else
                ReadMaxIterations(*value);
            continue;
        }
        if (!word.empty() && word.front() == SwitchChar) {
            if (word.size() == 1) {
                // The window passes over it; the console names it.
                Problems.push_back(std::string(MsgLoneBackslash));
                continue;
            }
            // A new switch ends the wait of the one before: "\V \C" reports V without a value and
            // still sets SimplifyMode.
            dropPending();
            const char letter = UpperAscii(word[1]);
            if (ApplyFlag(letter))
                continue;
            // An unknown letter is reported but still takes a value, so in "\Q 5" the 5 does not
            // slip into the formula.
            if (letter != 'D' && !IsValueLetter(letter))
                Problems.push_back(FillMessage(MsgUnknownSwitch, {word}));
            // Set before any value is read: "\D" alone gives 1, "\D2" then overwrites it with 2,
            // and "\D0" is reported and leaves 1.
            if (letter == 'D')
                DiffLevel = 1;
            if (word.size() > 2)
                HandleValue(letter, std::string_view(word).substr(2));
            else
                pending = letter;
        } else if (pending == 'D' && !IsWholeNumber(word)) {
            // A bare \D is the first derivative; the word belongs to the formula.
            pending = NoSwitch;
            Formula += ' ';
            Formula += word;
        } else if (pending != NoSwitch) {
            HandleValue(pending, word);
            pending = NoSwitch;
        } else {
            // The blank keeps neighbouring words apart: "x", "+" and "1" append " x + 1".
            Formula += ' ';
            Formula += word;
        }
    }
    // A value switch that was the last word is still waiting here and gets its message now.
    dropPending();
}

const std::string& TKaMathCommandLine::VarListName(int index) const {
    assert(index >= 0 && index < VarListCount() && "variable list index out of range");
    return VarList_[static_cast<std::size_t>(index)].Name;
}

// A variable given to \V without "=" is stored without a value and gives nothing here. The index
// must be in range; the assert checks it only in builds that keep asserts.
std::optional<Extended> TKaMathCommandLine::VarListValue(int index) const {
    assert(index >= 0 && index < VarListCount() && "variable list index out of range");
    return VarList_[static_cast<std::size_t>(index)].Value;
}

// True means the letter is finished and takes no value; on false the constructor goes on to the
// letters with values.
bool TKaMathCommandLine::ApplyFlag(char letter) {
    switch (letter) {
    case 'C':
        SimplifyMode = true;
        return true;
    case 'I':
        Integrate = true;
        return true;
    case 'M':
        Numeric = true;
        return true;
    case 'N':
        Iterate = true;
        return true;
    case 'J':
    case 'S':
        return true; // flags without an effect here; they take no value either
    default:
        return false;
    }
}

void TKaMathCommandLine::HandleValue(char letter, std::string_view value) {
    switch (letter) {
    case 'D':
        if (const std::optional<std::int32_t> level = PositiveInteger(value))
            DiffLevel = *level;
        else
            AddProblem(letter, value, MsgExpectedOrder);
        break;
    case 'V':
        AddVariable(value);
        break;
    case 'X':
        // The first letter alone decides whether VarName changes; the full name check below only
        // adds the message. Text that does not start with an ASCII letter leaves VarName as it
        // was.
        if (!value.empty() && IsAsciiLetter(value.front()))
            VarName = std::string(value);
        if (!IsVariableName(value))
            AddProblem(letter, value, MsgExpectedName);
        break;
    case 'L':
        // A width of 0 is left to the integration's own message, which names it.
        if (ReadBound(letter, value, Interval) && Interval < 0.0L)
            AddProblem(letter, value, MsgExpectedWidth);
        break;
    case 'T':
        ReadBound(letter, value, UpperBound);
        break;
    default:
        break; // other letters consume their value
    }
}

bool TKaMathCommandLine::ReadBound(char letter, std::string_view value, Extended& target) {
    const std::optional<Extended> number = ReadSwitchNumber(value, Format);
    // Unreadable text sets the target to 0, so no earlier value survives; only the return value
    // tells this from a 0 that was given.
    target = number.value_or(0.0L);
    if (!number)
        AddProblem(letter, value, MsgExpectedNumber);
    return number.has_value();
}

void TKaMathCommandLine::ReadDelta(std::string_view value) {
    const std::optional<Extended> number = ReadSwitchNumber(value, Format);
    // Unlike ReadBound, a refused value leaves Delta as it was; zero and negative numbers are
    // refused too.
    if (number && *number > 0.0L)
        Delta = *number;
    else
        AddOptionProblem(DeltaOption, value, MsgExpectedWidth);
}

void TKaMathCommandLine::ReadMaxIterations(std::string_view value) {
    if (const std::optional<std::int32_t> count = PositiveInteger(value))
        MaxIterations = *count;
    else
        AddOptionProblem(MaxIterationsOption, value, MsgExpectedOrder);
}

void TKaMathCommandLine::AddOptionProblem(std::string_view option, std::string_view value,
                                          std::string_view why) {
    Problems.push_back(FillMessage(MsgBadSwitchValue, {value, option, why}));
}

void TKaMathCommandLine::AddProblem(char letter, std::string_view value, std::string_view why) {
    Problems.push_back(
        FillMessage(MsgBadSwitchValue, {value, std::string{SwitchChar, letter}, why}));
}

void TKaMathCommandLine::AddVariable(std::string_view text) {
    // The first "=" splits the text, so "a=b=3" has the name "a" and the value text "b=3", which
    // must then read as a number.
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        std::string name = TrimStr(text);
        if (!IsVariableName(name))
            AddProblem('V', text, MsgExpectedVariable);
        // A name that fails the check is reported and still listed; only an empty one is left out.
        if (!name.empty())
            VarList_.push_back({std::move(name), std::nullopt});
        return;
    }
    std::string valueText = TrimStr(text.substr(equals + 1));
    const char separator = Format.DecimalSeparator;
    if (separator != '.') {
        const std::size_t at = valueText.find(separator);
        if (at != std::string::npos)
            valueText[at] = '.';
    }
    const std::optional<Extended> value = TextToExtended(valueText, '.');
    std::string name = TrimStr(text.substr(0, equals));
    // A variable without a name could never be used; it is dropped like a bad value.
    if (!value || !IsVariableName(name))
        AddProblem('V', text, MsgExpectedVariable);
    if (value && !name.empty())
        VarList_.push_back({std::move(name), value});
}

} // namespace kalmor
