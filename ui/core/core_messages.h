// The texts the calculator core shows the user.
#pragma once

#include <string_view>

namespace kalmor {

// Conversion of a number edit; the text goes between the quotes.
inline constexpr std::string_view MsgNotAFloatHead = "'";
inline constexpr std::string_view MsgNotAFloatTail = "' ist kein gültiger Gleitkommawert";

// Checks of the number edits when they lose the focus.
inline constexpr std::string_view MsgRealNumberNeeded = "Hier muß eine reelle Zahl eingegeben werden!";
inline constexpr std::string_view MsgGreaterZero = "Der Wert muß größer 0 sein!";
// Variable edits of the scientific panel: the check when one loses the focus, and the refusal
// of a calculation, the text between the quotes.
inline constexpr std::string_view MsgVariableNameNeeded = "Hier muß ein Variablenname eingegeben werden!";
inline constexpr std::string_view MsgNoVariableNameHead = "'";
inline constexpr std::string_view MsgNoVariableNameTail = "' ist kein legaler Variablenname!";

// Cell checks of the variable grid; the cell text comes first.
inline constexpr std::string_view MsgBadVarName =
    " ist kein legaler Variablenname!\rIm Zweifelsfall drücken Sie die Esc-Taste.";
inline constexpr std::string_view MsgBadVarValue =
    " ist kein numerischer Wert!\rIm Zweifelsfall geben Sie bitte eine 0 ein\r"
    "oder drücken Sie die Esc-Taste.";

// The settings file; the file name and the system's reason are appended.
inline constexpr std::string_view MsgSettingsReadHead = "Die Einstellungsdatei kann nicht gelesen werden: ";
inline constexpr std::string_view MsgSettingsWriteHead =
    "Die Einstellungsdatei kann nicht geschrieben werden: ";

// Longest message of a warning box, in characters.
inline constexpr int MaxMessageChars = 255;
// Longest variable hint, in characters.
inline constexpr int MaxHintChars = 255;

} // namespace kalmor
