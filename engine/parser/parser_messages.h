// Message texts of the tokenizer, the tree builder and the parser facade.
#pragma once

#include <string_view>

namespace kalmor {

inline constexpr std::string_view MsgPlusAtEnd =
    "Plusoperator als letztes Zeichen nicht gestattet.";
inline constexpr std::string_view MsgBadValuePrefix = "Numerischer Wert wurde erwartet: ";
inline constexpr std::string_view MsgBadTokenPrefix = "Illegales Zeichen: ";
inline constexpr std::string_view MsgMissingOperator =
    "Syntaxfehler! Wahrscheinlich fehlt ein Operator!";
inline constexpr std::string_view MsgUnknownBaseToken =
    "Fehler in Basisexpression: Unbekanntes Token!";
inline constexpr std::string_view MsgMissingBracket = "Klammer zu fehlt!";
// "Operator " + '"' + operator text + '"' + one of the two endings.
inline constexpr std::string_view MsgOperatorPrefix = "Operator \"";
inline constexpr std::string_view MsgArgumentMissing = "\" Error: Argument fehlt!";
inline constexpr std::string_view MsgNoArguments = "\" Error: Keine Argumente!";
inline constexpr std::string_view MsgListIndex = "Listenindex außerhalb des zulässigen Bereichs";
inline constexpr std::string_view MsgNestingTooDeep = "Formel zu tief verschachtelt!";
// What a user sees of every parse failure.
inline constexpr std::string_view MsgSyntaxError = "Syntaxfehler";

} // namespace kalmor
