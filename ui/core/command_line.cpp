// The command-line reader: formula words, variables and a calculation mode given at start.
#include "ui/core/command_line.h"

#include <cassert>
#include <charconv>
#include <cmath>

#include "engine/numtext/decimal_text.h"
#include "engine/numtext/number_text.h"
#include "engine/platform/decimal_separator.h"
#include "engine/values/data_type.h"
#include "ui/core/default_variables.h"

namespace kalmor {
namespace {

// Sorts the start words, in one pass of the constructor, into formula text, a variable list and
// calculation settings. A word with a leading backslash is a switch: ApplyFlag handles the letters
// that stand alone, HandleValue those with a value, taken from the rest of the word or from the
// next word. Words that belong to no switch are joined to the formula. Nothing is reported here;
// unusable input is dropped or falls back to a default.
constexpr char SwitchChar = '\\';
constexpr char NoSwitch = '\0';

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The value of an L or T switch: text that is not a number gives 0.
Extended ReadExtended(std::string_view text) {
    Extended value = 0.0L;
    StrToValue(text, &value, dtExtended);
    return value;
}

} // namespace

TKaMathCommandLine::TKaMathCommandLine(const std::vector<std::string>& words) {
    // The defaults come first and later entries are appended without a search for the name, so a
    // name given again appears twice in the list.
    for (const DefaultVariable& variable : DefaultVariables())
        VarList_.push_back({std::string(variable.Name), variable.Value});

    char pending = NoSwitch;
    for (const std::string& word : words) {
        if (!word.empty() && word.front() == SwitchChar) {
            if (word.size() == 1)
                continue;
            const char letter = UpperAscii(word[1]);
            // Flags are tried first and the rest of their word is ignored. They also cancel a
            // switch still waiting for its value: in "\X \C y" the y joins the formula.
            if (ApplyFlag(letter)) {
                pending = NoSwitch;
                continue;
            }
            // \D alone means order 1, and a bad value leaves it so: "\D3" gives 3, "\D0" gives 1.
            if (letter == 'D')
                DiffLevel = 1;
            if (word.size() > 2) {
                HandleValue(letter, std::string_view(word).substr(2));
                pending = NoSwitch;
            } else {
                pending = letter;
            }
        } else if (pending != NoSwitch) {
            HandleValue(pending, word);
            pending = NoSwitch;
        } else {
            // The blank keeps words apart, so "2" and "3" do not become 23; the formula therefore
            // starts with one.
            Formula += ' ';
            Formula += word;
        }
    }
}

const std::string& TKaMathCommandLine::VarListName(int index) const {
    assert(index >= 0 && index < VarListCount() && "variable list index out of range");
    return VarList_[static_cast<std::size_t>(index)].Name;
}

// Empty for a variable that was given by name only.
std::optional<Extended> TKaMathCommandLine::VarListValue(int index) const {
    assert(index >= 0 && index < VarListCount() && "variable list index out of range");
    return VarList_[static_cast<std::size_t>(index)].Value;
}

// letter must be in upper case. True means the switch is complete and must not wait for a value.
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
    case 'D': {
        std::int32_t level = 0;
        const char* end = value.data() + value.size();
        const auto [ptr, ec] = std::from_chars(value.data(), end, level);
        // The whole text must be a positive number in range: "2x" stops before the end, and "0" or
        // a number too large for 32 bits is refused as well.
        if (ec == std::errc() && ptr == end && level > 0)
            DiffLevel = level;
        break;
    }
    case 'V':
        AddVariable(value);
        break;
    case 'X':
        // Only the first character is tested here: "x1" is taken, "1x" leaves the name as it was.
        if (!value.empty() && IsAsciiLetter(value.front()))
            VarName = std::string(value);
        break;
    case 'L':
        Interval = ReadExtended(value);
        break;
    case 'T':
        UpperBound = ReadExtended(value);
        break;
    default:
        break; // other letters consume their value
    }
}

// Splits at the first equals sign: "a=2" stores a with 2, "a" stores it without a value, and "=2"
// is dropped.
void TKaMathCommandLine::AddVariable(std::string_view text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        std::string name = TrimStr(text);
        if (!name.empty())
            VarList_.push_back({std::move(name), std::nullopt});
        return;
    }
    std::string valueText = TrimStr(text.substr(equals + 1));
    const char separator = DecimalSeparator();
    // The value is read with "." below, so the locale's separator is replaced first. With a comma
    // locale both "1,5" and "1.5" give 1.5.
    if (separator != '.') {
        const std::size_t at = valueText.find(separator);
        if (at != std::string::npos)
            valueText[at] = '.';
    }
    const std::optional<Extended> value = TextToExtended(valueText, '.');
    std::string name = TrimStr(text.substr(0, equals));
    // A variable without a name could never be used; it is dropped like a bad value.
    if (value && !name.empty())
        VarList_.push_back({std::move(name), value});
}

} // namespace kalmor
