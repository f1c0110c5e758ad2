// The engine's message table: every text the engine reports, each written once.
#pragma once

#include <string_view>

namespace kalmor {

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
// "Operator " + '"' + operator text + '"' + one of the two endings.
inline constexpr std::string_view MsgOperatorPrefix = "Operator \"";
inline constexpr std::string_view MsgArgumentMissing = "\" Error: Argument fehlt!";
inline constexpr std::string_view MsgNoArguments = "\" Error: Keine Argumente!";
inline constexpr std::string_view MsgListIndex = "Listenindex außerhalb des zulässigen Bereichs";
inline constexpr std::string_view MsgNestingTooDeep = "Formel zu tief verschachtelt!";
// What a user sees of every parse failure.
inline constexpr std::string_view MsgSyntaxError = "Syntaxfehler";

// The printer.
inline constexpr std::string_view MsgPrintFailed = "Fehler in Funktionsstringerstellung!";

// An order of a derivative (symbolic or numerical) that does not exist: head, order, tail.
inline constexpr std::string_view MsgNoDerivativeHead = "Es gibt keine ";
inline constexpr std::string_view MsgNoDerivativeTail = ". Ableitung!";

// Long calculations.
inline constexpr std::string_view MsgCancelled = "Berechnung abgebrochen";

// Own functions: templates whose {0}, {1}, {2} FillMessage replaces.
inline constexpr std::string_view MsgDefBuiltinName =
    "\"{0}\" ist eine eingebaute Funktion und kann nicht neu definiert werden";
inline constexpr std::string_view MsgDefVariableName =
    "\"{0}\" ist bereits eine Variable und kann nicht als Funktion definiert werden";
inline constexpr std::string_view MsgDefBuiltinParameter =
    "Der Parameter \"{0}\" ist der Name einer eingebauten Funktion";
inline constexpr std::string_view MsgDefOwnParameter =
    "Der Parameter \"{0}\" ist der Name einer eigenen Funktion";
inline constexpr std::string_view MsgDefDoubleParameter =
    "Der Parameter \"{0}\" kommt in der Definition zweimal vor";
inline constexpr std::string_view MsgDefEmptyBody = "Der Funktionsterm von \"{0}\" fehlt";
inline constexpr std::string_view MsgDefBadBody = "Fehler im Funktionsterm von \"{0}\": {1}";
inline constexpr std::string_view MsgDefRecursive =
    "Rekursive Definition: \"{0}\" ruft sich selbst auf";
inline constexpr std::string_view MsgDefMutual =
    "Rekursive Definition: \"{0}\" und \"{1}\" rufen sich gegenseitig auf";
inline constexpr std::string_view MsgDefBadHead =
    "Eine Definition hat die Form Name(Variable; ...) = Term";
inline constexpr std::string_view MsgDefUnknown = "Die Funktion \"{0}\" ist nicht definiert";
inline constexpr std::string_view MsgDefInUse =
    "\"{0}\" wird von \"{1}\" verwendet und kann nicht gelöscht werden";
inline constexpr std::string_view MsgCallOneArgument =
    "Die Funktion \"{0}\" erwartet 1 Argument, nicht {2}";
inline constexpr std::string_view MsgCallArguments =
    "Die Funktion \"{0}\" erwartet {1} Argumente, nicht {2}";
inline constexpr std::string_view MsgCallNoBracket =
    "Die Funktion \"{0}\" braucht ihre Argumente in Klammern";
inline constexpr std::string_view MsgCallEmptyArgument =
    "Leeres Argument im Aufruf der Funktion \"{0}\"";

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
