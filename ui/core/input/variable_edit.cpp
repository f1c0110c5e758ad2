// Variable edits of the scientific panel: which texts name a variable, their check on leaving
// and their reading for a calculation.
#include "ui/core/input/variable_edit.h"

#include <algorithm>

#include "engine/tree/function_list.h"
#include "ui/core/common/core_messages.h"

namespace kalmor {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

} // namespace

bool IsVariableName(std::string_view text) {
    if (text.empty() || !IsAsciiLetter(text.front()))
        return false;
    for (const char c : text)
        if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9'))
            return false;
    return FunctionList().FindFunction(text) < 0;
}

std::optional<std::string> CheckVariableEdit(std::string_view text) {
    if (IsVariableName(text))
        return std::nullopt;
    return std::string(MsgVariableNameNeeded);
}

const std::string& ReadVariableEdit(const std::string& text) {
    if (!IsVariableName(text)) {
        // The message travels as a C string: a NUL in the name shows as "?".
        std::string shown = text;
        std::replace(shown.begin(), shown.end(), '\0', '?');
        throw EBadVariableName(FillMessage(MsgNoVariableName, {shown}));
    }
    return text;
}

} // namespace kalmor
