// The engine's message table: every text the engine reports, each written once.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace kalmor {

// A message template with the placeholders %1 … %9 replaced by the arguments in order.
inline std::string FillMessage(std::string_view text,
                               std::initializer_list<std::string_view> args) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t n = i + 1 < text.size() ? static_cast<std::size_t>(text[i + 1] - '1') : 9;
        if (text[i] == '%' && n < args.size()) {
            out += *(args.begin() + n);
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Floating-point faults.
inline constexpr std::string_view MsgInvalidOp = "Fehler bei Gleitkomma-Operation";
inline constexpr std::string_view MsgZeroDivide = "Gleitkommadivision durch Null";
inline constexpr std::string_view MsgOverflow = "Überlauf bei Gleitkomma-Operation";

// Variables and storage types.
inline constexpr std::string_view MsgUnknownDataType = "Unbekannter Datentyp!";

// Operator nodes.
inline constexpr std::string_view MsgTooMuchInstances = "Too much instances of TKaOperatorNode!";
inline constexpr std::string_view MsgInternalError = "Interner Fehler";

// Node evaluation.
inline constexpr std::string_view MsgMissingOperand = "Fehlender Operand";
inline constexpr std::string_view MsgDivisionByZero = "Division durch 0";
inline constexpr std::string_view MsgForbiddenPower = "Nicht erlaubte Potenzierung";
inline constexpr std::string_view MsgForbiddenOperation = "Unerlaubte Operation";
inline constexpr std::string_view MsgNoFunctionParameters = "Keine Funktionsparameter";
inline constexpr std::string_view MsgIllegalOperations = "Illegale Operationen";

// Tokenizer, tree builder and parser.
inline constexpr std::string_view MsgPlusAtEnd =
    "Plusoperator als letztes Zeichen nicht gestattet.";
inline constexpr std::string_view MsgBadValuePrefix = "Numerischer Wert wurde erwartet: ";
inline constexpr std::string_view MsgBadTokenPrefix = "Illegales Zeichen: ";
inline constexpr std::string_view MsgMissingOperator =
    "Syntaxfehler! Wahrscheinlich fehlt ein Operator!";
inline constexpr std::string_view MsgUnknownBaseToken =
    "Fehler in Basisexpression: Unbekanntes Token!";
inline constexpr std::string_view MsgMissingBracket = "Klammer zu fehlt!";
// A ")" without a "(" before it.
inline constexpr std::string_view MsgMissingOpenBracket = "Klammer auf fehlt!";
// "Operator " + '"' + operator text + '"' + one of the two endings.
inline constexpr std::string_view MsgOperatorPrefix = "Operator \"";
inline constexpr std::string_view MsgArgumentMissing = "\" Error: Argument fehlt!";
inline constexpr std::string_view MsgNoArguments = "\" Error: Keine Argumente!";
inline constexpr std::string_view MsgListIndex = "Listenindex außerhalb des zulässigen Bereichs";
inline constexpr std::string_view MsgNestingTooDeep = "Formel zu tief verschachtelt!";
// What a user sees of every parse failure.
inline constexpr std::string_view MsgSyntaxError = "Syntaxfehler";
// Why the formula was refused, as the user reads it beside "Syntaxfehler" (%1, %2: the
// formula's text at the place).
inline constexpr std::string_view ReasonOperandAfter = "Nach %1 fehlt ein Operand";
inline constexpr std::string_view ReasonOperandBefore = "Vor %1 fehlt ein Operand";
inline constexpr std::string_view ReasonNegativeOperand =
    "Nach %1 fehlt ein Operand; einen negativen Wert hier in Klammern setzen, etwa (-1)";
inline constexpr std::string_view ReasonArgumentAfter = "Nach %1 fehlt ein Argument";
inline constexpr std::string_view ReasonOperatorBetween = "Zwischen %1 und %2 fehlt ein Operator";
inline constexpr std::string_view ReasonEmptyFunctionBracket =
    "Leere Klammer: %1() braucht ein Argument";
inline constexpr std::string_view ReasonEmptyBracket =
    "Leere Klammer: zwischen ( und ) fehlt ein Wert";
inline constexpr std::string_view ReasonOpenBracket =
    "Klammer zu fehlt: diese ( wird nicht geschlossen";
inline constexpr std::string_view ReasonCloseBracket =
    "Klammer auf fehlt: zu dieser ) gibt es keine (";
inline constexpr std::string_view ReasonBadNumber = "Keine gültige Zahl: %1";
inline constexpr std::string_view ReasonNumberTooLarge = "Zahl zu groß für den Rechner: %1";
inline constexpr std::string_view ReasonNumberTooSmall = "Zahl zu klein für den Rechner: %1";
inline constexpr std::string_view ReasonFormulaTooLarge =
    "Formel zu groß: mehr als %1 Rechenschritte";

// The printer.
inline constexpr std::string_view MsgPrintFailed = "Fehler in Funktionsstringerstellung!";

// An order of a derivative (symbolic or numerical) that does not exist: head, order, tail.
inline constexpr std::string_view MsgNoDerivativeHead = "Es gibt keine ";
inline constexpr std::string_view MsgNoDerivativeTail = ". Ableitung!";

// Long calculations.
inline constexpr std::string_view MsgCancelled = "Berechnung abgebrochen";

// Own functions: templates whose %1, %2, %3 FillMessage replaces.
inline constexpr std::string_view MsgDefBuiltinName =
    "\"%1\" ist eine eingebaute Funktion und kann nicht neu definiert werden";
inline constexpr std::string_view MsgDefVariableName =
    "\"%1\" ist bereits eine Variable und kann nicht als Funktion definiert werden";
inline constexpr std::string_view MsgDefBuiltinParameter =
    "Der Parameter \"%1\" ist der Name einer eingebauten Funktion";
inline constexpr std::string_view MsgDefOwnParameter =
    "Der Parameter \"%1\" ist der Name einer eigenen Funktion";
inline constexpr std::string_view MsgDefDoubleParameter =
    "Der Parameter \"%1\" kommt in der Definition zweimal vor";
inline constexpr std::string_view MsgDefEmptyBody = "Der Funktionsterm von \"%1\" fehlt";
inline constexpr std::string_view MsgDefBadBody = "Fehler im Funktionsterm von \"%1\": %2";
inline constexpr std::string_view MsgDefRecursive =
    "Rekursive Definition: \"%1\" ruft sich selbst auf";
inline constexpr std::string_view MsgDefMutual =
    "Rekursive Definition: \"%1\" und \"%2\" rufen sich gegenseitig auf";
inline constexpr std::string_view MsgDefBadHead =
    "Eine Definition hat die Form Name(Variable; ...) = Term";
inline constexpr std::string_view MsgDefUnknown = "Die Funktion \"%1\" ist nicht definiert";
inline constexpr std::string_view MsgDefInUse =
    "\"%1\" wird von \"%2\" verwendet und kann nicht gelöscht werden";
inline constexpr std::string_view MsgCallOneArgument =
    "Die Funktion \"%1\" erwartet 1 Argument, nicht %3";
inline constexpr std::string_view MsgCallArguments =
    "Die Funktion \"%1\" erwartet %2 Argumente, nicht %3";
inline constexpr std::string_view MsgCallNoBracket =
    "Die Funktion \"%1\" braucht ihre Argumente in Klammern";
inline constexpr std::string_view MsgCallEmptyArgument =
    "Leeres Argument im Aufruf der Funktion \"%1\"";

// Numerical methods.
inline constexpr std::string_view MsgNoRunningVarIndex = "No index for a running variable was set!";
inline constexpr std::string_view MsgDiffNull = "Ableitung im Newtonverfahren ist Null!";
inline constexpr std::string_view MsgNoResult = "Newtonverfahren konvergiert nicht!";
inline constexpr std::string_view MsgNewtonFailed = "Fehler in Newton-Verfahren!";
inline constexpr std::string_view MsgDiffNumFailed = "Fehler bei der numerischen Differenzierung";
inline constexpr std::string_view MsgIntgNumFailed = "Fehler bei der numerischen Integration";
inline constexpr std::string_view MsgIllegalWidth =
    "Intervall bei der numerischen Integration ist \"0\"!";
inline constexpr std::string_view MsgTooManyIntervals =
    "Zu viele Simpsonintervalle bei der numerischen Integration!";
// Pieces of the composed messages.
inline constexpr std::string_view MsgLevelTooHighMiddle = ". Ableitung (numerisch höchstens die ";
inline constexpr std::string_view MsgLevelTooHighTail = ".)!";
inline constexpr std::string_view MsgBoundsHead = "Illegale Intervallangaben: ";
inline constexpr std::string_view MsgBoundsLower = "\"von\":";
inline constexpr std::string_view MsgBoundsUpper = "  \"bis\":";
inline constexpr std::string_view MsgBoundsWidth = "  \"Simpsonintervall\":";

// Differencer and integrator.
inline constexpr std::string_view MsgNotContinuous = " nicht stetig!";
inline constexpr std::string_view MsgDifferencingFailed = "Fehler im Differenzieren";
inline constexpr std::string_view MsgIntegratingFailed = "Fehler im Integrieren";
inline constexpr std::string_view MsgNoAntiderivative =
    "Die Stammfunktion konnte nicht gebildet werden.";
inline constexpr std::string_view MsgSubstitutionNotLinear =
    "Integration nicht möglich bzw. zu kompliziert!";

} // namespace kalmor
