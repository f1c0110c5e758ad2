// The settings file: scientific panel, variables, history and window placement between runs.
#include "ui/core/settings/settings_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/functions/tree_function.h"
#include "engine/numtext/decimal_text.h"
#include "ui/core/common/core_messages.h"
#include "ui/core/common/text_encoding.h"
#include "ui/core/input/default_variables.h"
#include "ui/core/input/history.h"
#include "ui/core/input/number_edit.h"
#include "ui/core/settings/atomic_file.h"
#include "ui/core/settings/ini_document.h"
#include "ui/core/settings/settings_definitions.h"

namespace kalmor {
namespace {

// Turns the program's state into INI text and back. RestoreSettings() reads the file and gives its
// decoded text to ApplySettingsText(), where a missing or malformed entry falls back to a default
// or leaves the state as it was. StoreSettings() reads the old file again, lets SettingsText() set
// the current values on top of it and replaces the file atomically. Lists are stored as numbered
// keys with a Count that bounds what is read, since an IniDocument here only gains or changes keys
// and leftovers of a longer list stay in the text.
constexpr const char* PanelSection = "ScientificPanel";
constexpr const char* VariablesSection = "Variables";
constexpr const char* HistorySection = "History";
constexpr const char* PlacementSection = "MainForm";
constexpr const char* GraphPlacementSection = "GraphWindow";
constexpr const char* VisibleKey = "Visible";
constexpr const char* PreciseKey = "Precise";
// The graph's view as "from;to" with "." as the decimal point.
constexpr const char* ViewKey = "View";
constexpr const char* CountKey = "Count";
constexpr const char* MaxCountKey = "MaxCount";
constexpr std::string_view NamePrefix = "name";
constexpr std::string_view ValuePrefix = "value";
// Beside valueN, the exact bits of the same value ("exactN"), so that a value survives a
// restart bit for bit; readers that know only valueN read the file as before.
constexpr std::string_view ExactPrefix = "exact";
// Window placement as left,top,right,bottom of the normal position, and the show state.
constexpr const char* NormPosKey = "NormPos";
constexpr const char* ShowCmdKey = "ShowCmd";
constexpr int ShowNormal = 1;
constexpr int ShowMaximized = 3;

// Line breaks inside a history value.
constexpr std::string_view CarriageReturnMark = "@";
constexpr std::string_view LineFeedMark = "\xC2\xA7"; // "§"

// An integer value: decimal or "0x" hexadecimal with an optional sign; nothing for any other
// text.
std::optional<std::int64_t> ReadInteger(std::string_view text) {
    bool negative = false;
    // The sign is taken off by hand because std::from_chars accepts no "+" and no "0x" after a
    // sign. "-0x10" leaves "10" in base 16, which is 16, and returns -16.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // A second sign is refused here because from_chars would accept a minus: "--5" would otherwise
    // come out as 5.
    if (text.empty() || text.front() == '-' || text.front() == '+')
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The number must fill the whole text, so "12px" is refused, as is one out of range. The
    // magnitude is at most INT64_MAX, so the negation below cannot overflow.
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return negative ? -value : value;
}

std::int64_t ReadInteger(const IniDocument& ini, const char* section, std::string_view key,
                         std::int64_t fallback) {
    // Get() returns an empty view for an absent key, so a missing key and a malformed one both
    // give the fallback.
    return ReadInteger(ini.Get(section, key)).value_or(fallback);
}

// The indexes i with first <= i <= last for which the section has the key prefix + i
// (canonical decimal), ascending. Looping over these instead of first..last visits the same
// keys and costs no more than the keys that exist.
std::vector<std::int64_t> PresentIndexes(const IniDocument& ini, const char* section,
                                         std::string_view prefix, std::int64_t first,
                                         std::int64_t last) {
    std::vector<std::int64_t> indexes;
    for (const std::string& key : ini.Keys(section)) {
        if (key.size() <= prefix.size())
            continue;
        bool prefixMatches = true;
        // Key names ignore case, so ASCII capitals of the key are lowered first; the prefix itself
        // must be given in lower case.
        for (std::size_t k = 0; k < prefix.size(); ++k) {
            const char c = key[k];
            const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
            prefixMatches = prefixMatches && lower == prefix[k];
        }
        const std::string_view digits = std::string_view(key).substr(prefix.size());
        // Callers rebuild the key with std::to_string, so "name01" is skipped: it would be looked
        // up as "name1". A single "0" is allowed.
        if (!prefixMatches || (digits.size() > 1 && digits.front() == '0'))
            continue;
        std::int64_t index = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        if (ec == std::errc() && end == digits.data() + digits.size() && index >= first &&
            index <= last)
            indexes.push_back(index);
    }
    // Keys() gives file order and repeats duplicates. "name10", "name2" and "NAME2" become 2, 10,
    // so each index is visited once and in numeric order.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    return indexes;
}

// A stored variable value: written with the decimal separator of the system that saved it,
// so read with format's separator, else with "." or ",".
std::optional<Extended> StoredValue(std::string_view text, NumberFormat format) {
    // The first separator under which the text can be read wins, so the order of this list
    // matters.
    for (const char separator : {format.DecimalSeparator, '.', ','})
        if (const std::optional<Extended> value = TextToExtended(text, separator))
            return value;
    return std::nullopt;
}

// The 80 bits of value as 20 hexadecimal digits: sign and exponent, then the significand.
std::string ExactText(Extended value) {
    unsigned char bytes[sizeof(Extended)] = {};
    std::memcpy(bytes, &value, sizeof value);
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    // The value lies in memory with its lowest byte first, so counting down from byte 9 puts the
    // sign and exponent in front. 1.0 gives "3fff8000000000000000".
    for (int i = 9; i >= 0; --i) {
        text += Digits[bytes[i] >> 4];
        text += Digits[bytes[i] & 15];
    }
    return text;
}

std::optional<Extended> ExactValue(std::string_view text) {
    // An absent exactN arrives as empty text and ends here, which sends StoredVariable() to the
    // value text.
    if (text.size() != 20)
        return std::nullopt;
    unsigned char bytes[sizeof(Extended)] = {};
    for (int i = 0; i < 10; ++i) {
        unsigned value = 0;
        // Mirrors the order of ExactText(): byte 9 is read from position 0 and byte 0 from
        // position 18.
        const char* at = text.data() + 2 * (9 - i);
        const auto [end, ec] = std::from_chars(at, at + 2, value, 16);
        // from_chars stops quietly after one digit when the second is not hexadecimal, so the end
        // has to be checked too.
        if (ec != std::errc() || end != at + 2)
            return std::nullopt;
        bytes[i] = static_cast<unsigned char>(value);
    }
    Extended value = 0.0L;
    std::memcpy(&value, bytes, sizeof value);
    // Twenty valid digits can still spell an infinity or a NaN, which must not become a variable's
    // value.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

// A value text with "," read as ".", so that texts of both separators compare alike.
std::string WithPoint(std::string_view text) {
    std::string copy(text);
    std::replace(copy.begin(), copy.end(), ',', '.');
    return copy;
}

// The stored value: its exact bits when they still give the value text (a value edited by
// hand wins over stale bits), else the value text read.
std::optional<Extended> StoredVariable(std::string_view valueText, std::string_view exactText,
                                       NumberFormat format) {
    if (const std::optional<Extended> exact = ExactValue(exactText))
        if (WithPoint(GeneralFloatText(*exact, format)) == WithPoint(valueText))
            return exact;
    return StoredValue(valueText, format);
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // The search goes on behind each match in the source, so inserted text is not replaced
        // again. The string from must not be empty, or i would never advance.
        if (text.substr(i, from.size()) == from) {
            out += to;
            i += from.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

// A value has to fit on one line, because a line break in it would be read back as the start of
// another line. "a\r\nb" is stored as "a@§b".
std::string HistoryToValue(std::string_view entry) {
    return ReplaceAll(ReplaceAll(entry, "\r", CarriageReturnMark), "\n", LineFeedMark);
}

std::string ValueToHistory(std::string_view value) {
    return ReplaceAll(ReplaceAll(value, CarriageReturnMark, "\r"), LineFeedMark, "\n");
}

void RestorePlacement(const IniDocument& ini, WindowPlacement& placement,
                      const char* section = PlacementSection) {
    const std::string_view text = ini.Get(section, NormPosKey);
    std::int32_t values[4] = {};
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        // The fourth field runs to the end of the text, so in "0,0,5,5,9" it is "5,9", which
        // ReadInteger() refuses. A missing key has no comma and returns in the first round.
        const std::size_t comma = i < 3 ? text.find(',', start) : text.size();
        if (comma == std::string_view::npos)
            return;
        const std::optional<std::int64_t> value = ReadInteger(text.substr(start, comma - start));
        if (!value || *value < INT32_MIN || *value > INT32_MAX)
            return;
        values[i] = static_cast<std::int32_t>(*value);
        start = comma + 1;
    }
    // Width and height must be positive and fit the 32-bit fields.
    const std::int64_t width = static_cast<std::int64_t>(values[2]) - values[0];
    // Subtracted in 64 bits because the result may not fit in 32: from -2000000000 to 2000000000
    // is 4000000000, which the check below then refuses.
    const std::int64_t height = static_cast<std::int64_t>(values[3]) - values[1];
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX)
        return;
    // The placement is written only after every check has passed, so a bad entry leaves it
    // entirely as it was.
    placement.Valid = true;
    placement.Left = values[0];
    placement.Top = values[1];
    placement.Width = static_cast<std::int32_t>(width);
    placement.Height = static_cast<std::int32_t>(height);
    placement.Maximized = ReadInteger(ini, section, ShowCmdKey, ShowNormal) == ShowMaximized;
}

void StorePlacement(IniDocument& ini, const WindowPlacement& placement,
                    const char* section = PlacementSection) {
    // Without a valid placement the one already in the file is kept.
    if (!placement.Valid)
        return;
    // The file holds edges, not sizes: Left 100 and Width 800 are stored with the right edge 900,
    // and RestorePlacement() subtracts again. The sum is taken in 64 bits so that it cannot
    // overflow.
    const auto right = static_cast<std::int64_t>(placement.Left) + placement.Width;
    const auto bottom = static_cast<std::int64_t>(placement.Top) + placement.Height;
    ini.Set(section, NormPosKey,
            std::to_string(placement.Left) + "," + std::to_string(placement.Top) + "," +
                std::to_string(right) + "," + std::to_string(bottom));
    ini.Set(section, ShowCmdKey, std::to_string(placement.Maximized ? ShowMaximized : ShowNormal));
}

void RestoreView(const IniDocument& ini, GraphInterval& view) {
    const std::string_view text = ini.Get(GraphPlacementSection, ViewKey);
    const std::size_t semicolon = text.find(';');
    if (semicolon == std::string_view::npos)
        return;
    // Read with "." whatever the system's separator is, as CanonicalNumber() writes it.
    const std::optional<Extended> from = TextToExtended(text.substr(0, semicolon), '.');
    const std::optional<Extended> to = TextToExtended(text.substr(semicolon + 1), '.');
    // The interval must run upwards, so "1;1" is refused. The width is tested as well because the
    // difference of two huge finite ends can be infinite.
    if (!from || !to || !(*from < *to) || !std::isfinite(*to - *from))
        return;
    view = {true, *from, *to};
}

std::string CanonicalNumber(Extended value) {
    char buffer[64];
    // Without a precision, std::to_chars writes the shortest text that reads back as the same
    // value, and it ignores the locale.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

void StoreView(IniDocument& ini, const GraphInterval& view) {
    if (view.Valid)
        ini.Set(GraphPlacementSection, ViewKey,
                CanonicalNumber(view.XMin) + ";" + CanonicalNumber(view.XMax));
}

} // namespace

void ApplySettingsText(const std::string& text, SettingsState state) {
    // The views returned by Get() below point into this document, so it has to live until the end
    // of the function.
    const IniDocument ini(text);

    // The current state is the fallback, so empty text leaves the panel as it is; any number other
    // than 0 means visible.
    state.ScientificPanelVisible =
        ReadInteger(ini, PanelSection, VisibleKey, state.ScientificPanelVisible ? 1 : 0) != 0;
    if (state.Precise != nullptr)
        *state.Precise = ReadInteger(ini, PanelSection, PreciseKey, *state.Precise ? 1 : 0) != 0;

    const std::int64_t k = ReadInteger(ini, VariablesSection, CountKey, 0);
    // A Count that is 0, missing or unreadable selects the default variables instead.
    if (k != 0) {
        // Entries above Count are left over from an earlier, longer list and are not read. Gaps in
        // the numbering are simply passed over.
        for (const std::int64_t i : PresentIndexes(ini, VariablesSection, NamePrefix, 1, k)) {
            const std::string suffix = std::to_string(i);
            const std::string name(ini.Get(VariablesSection, std::string(NamePrefix) + suffix));
            const std::string_view valueText =
                ini.Get(VariablesSection, std::string(ValuePrefix) + suffix);
            if (name.empty() || valueText.empty())
                continue;
            // Declared before its value is looked at, so a variable whose value cannot be read
            // still exists.
            state.Function.DeclareVariable(name);
            const std::string_view exactText =
                ini.Get(VariablesSection, std::string(ExactPrefix) + suffix);
            if (const std::optional<Extended> value =
                    StoredVariable(valueText, exactText, state.Format))
                state.Function.SetVariable(name, *value);
        }
    } else {
        for (const DefaultVariable& variable : DefaultVariables()) {
            state.Function.DeclareVariable(variable.Name);
            state.Function.SetVariable(variable.Name, variable.Value);
        }
    }

    // A 16-bit field: the low 16 bits of the stored number.
    state.Hist.MaxCount = static_cast<std::int16_t>(static_cast<std::uint16_t>(
        ReadInteger(ini, HistorySection, MaxCountKey, History::DefaultMaxCount)));

    const std::int64_t n = ReadInteger(ini, HistorySection, CountKey, 0);
    // History counts from 0 and its keys are bare numbers, so a Count of 3 visits 0 to 2 and a
    // Count of 0 visits nothing. Ascending indexes append the entries in their stored order.
    // ReadInteger() cannot return INT64_MIN, so n - 1 does not overflow.
    for (const std::int64_t i : PresentIndexes(ini, HistorySection, "", 0, n - 1)) {
        const std::string_view value = ini.Get(HistorySection, std::to_string(i));
        if (!value.empty())
            state.Hist.Append(ValueToHistory(value));
    }

    RestorePlacement(ini, state.Placement);
    if (state.GraphPlacement != nullptr)
        RestorePlacement(ini, *state.GraphPlacement, GraphPlacementSection);
    // Definitions are checked against the variables, so this has to come after the variables were
    // restored.
    if (state.Definitions != nullptr)
        RestoreDefinitions(ini, *state.Definitions, state.Function.VarDepot(), state.Format);
    if (state.GraphView != nullptr)
        RestoreView(ini, *state.GraphView);
}

std::string SettingsText(const std::string& existingText, SettingsState state) {
    // Starting from the existing text keeps sections, keys and comments that are not set below.
    IniDocument ini(existingText);
    ini.Set(PanelSection, VisibleKey, state.ScientificPanelVisible ? "1" : "0");
    if (state.Precise != nullptr)
        ini.Set(PanelSection, PreciseKey, *state.Precise ? "1" : "0");

    int k = 0;
    const int count = state.Function.VariableCount();
    for (int i = 0; i < count; ++i) {
        const Extended value = state.Function.VariableValue(i);
        // Variables that are zero are not stored, and k numbers the others without gaps: the
        // values 5, 0, 7 become entries 1 and 2 with a Count of 2.
        if (value == 0.0L)
            continue;
        ++k;
        ini.Set(VariablesSection, std::string(NamePrefix) + std::to_string(k),
                state.Function.VariableName(i));
        ini.Set(VariablesSection, std::string(ValuePrefix) + std::to_string(k),
                GeneralFloatText(value, state.Format));
        ini.Set(VariablesSection, std::string(ExactPrefix) + std::to_string(k), ExactText(value));
    }
    // Written after the loop, when k is final; it keeps higher entries of an earlier save from
    // being read again.
    ini.Set(VariablesSection, CountKey, std::to_string(k));

    const std::vector<std::string>& entries = state.Hist.Entries();
    // MaxCount is read from the file but not written here, so the number in the file stays as it
    // is.
    ini.Set(HistorySection, CountKey, std::to_string(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i)
        ini.Set(HistorySection, std::to_string(i), HistoryToValue(entries[i]));

    StorePlacement(ini, state.Placement);
    if (state.GraphPlacement != nullptr)
        StorePlacement(ini, *state.GraphPlacement, GraphPlacementSection);
    if (state.Definitions != nullptr)
        StoreDefinitions(ini, *state.Definitions);
    if (state.GraphView != nullptr)
        StoreView(ini, *state.GraphView);
    return ini.Text();
}

std::optional<std::string> RestoreSettings(const std::string& fileName, SettingsState state) {
    const FileContents file = ReadWholeFile(fileName, MaxSettingsFileBytes);
    // A missing file is not a failure: its text is empty, so the defaults apply and no message is
    // returned.
    if (file.Status == FileContents::State::Failed) {
        // Even when the file cannot be read, empty text is applied so that the default variables
        // exist.
        ApplySettingsText("", state);
        return FillMessage(MsgSettingsRead, {fileName, file.Reason});
    }
    ApplySettingsText(DecodeFileText(file.Bytes), state);
    return std::nullopt;
}

std::optional<std::string> StoreSettings(const std::string& fileName, SettingsState state) {
    // Asked beforehand because renaming a new file over the old one needs write permission for the
    // directory only and would replace a write-protected file.
    if (IsWriteProtected(fileName))
        return FillMessage(MsgSettingsWriteProtected, {fileName});
    // The old file is read again, so that keys of others and later edits survive the save.
    const FileContents old = ReadWholeFile(fileName, MaxSettingsFileBytes);
    // Saving stops here because going on would replace an unreadable file with these settings
    // alone and lose its other keys. A missing file goes on with empty text and is created.
    if (old.Status == FileContents::State::Failed)
        return FillMessage(MsgSettingsWrite, {fileName, old.Reason});
    const std::string text = SettingsText(DecodeFileText(old.Bytes), state);
    if (const std::optional<std::string> reason =
            WriteFileAtomically(fileName, EncodeFileText(text)))
        return FillMessage(MsgSettingsWrite, {fileName, *reason});
    return std::nullopt;
}

} // namespace kalmor
