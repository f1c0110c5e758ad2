// The engine's message table: every text the engine reports, each written once.
#pragma once

#include <string_view>

#include "engine/platform/message_template.h"

namespace kalmor {

// Floating-point faults.
inline constexpr std::string_view MsgInvalidOp = "Fehler bei Gleitkomma-Operation";
// A literal lives for the whole run, so a view of it can be stored or passed by value without
// copying the text. The wording differs from the node evaluator's "Division durch 0", so a report
// shows which of the two messages was used.
inline constexpr std::string_view MsgZeroDivide = "Gleitkommadivision durch Null";
// Where literals are encoded as UTF-8, size() counts bytes and not letters: this text has 33
// characters but 34 bytes, because "Ü" takes two. Padding or cutting by size() has to allow for
// that, here and in the other texts with umlauts.
inline constexpr std::string_view MsgOverflow = "Überlauf bei Gleitkomma-Operation";

// Variables and storage types; %1 the name as the caller wrote it.
inline constexpr std::string_view MsgUnknownDataType = "Unbekannter Datentyp!";
// With %1 = "x" this reads "Variable x existiert nicht!". The template adds no quotation marks
// around the name, unlike the messages for own functions.
inline constexpr std::string_view MsgNoSuchVariable = "Variable %1 existiert nicht!";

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
// %1 the whole formula, %2 the character.
inline constexpr std::string_view MsgBadValue = "Numerischer Wert wurde erwartet: \"%1\"";
inline constexpr std::string_view MsgBadToken = "Illegales Zeichen: %1";
inline constexpr std::string_view MsgMissingOperator =
    "Syntaxfehler! Wahrscheinlich fehlt ein Operator!";
inline constexpr std::string_view MsgUnknownBaseToken =
    "Fehler in Basisexpression: Unbekanntes Token!";
inline constexpr std::string_view MsgMissingBracket = "Klammer zu fehlt!";
// A ")" without a "(" before it.
inline constexpr std::string_view MsgMissingOpenBracket = "Klammer auf fehlt!";
// %1 the operator's text.
inline constexpr std::string_view MsgArgumentMissing = "Operator \"%1\" Error: Argument fehlt!";
// %1 is again the operator's text. This one says there are no arguments at all, the one above that
// an argument is missing.
inline constexpr std::string_view MsgNoArguments = "Operator \"%1\" Error: Keine Argumente!";
inline constexpr std::string_view MsgListIndex = "Listenindex außerhalb des zulässigen Bereichs";
inline constexpr std::string_view MsgNestingTooDeep = "Formel zu tief verschachtelt!";
// What a user sees of every parse failure.
inline constexpr std::string_view MsgSyntaxError = "Syntaxfehler";
// Why the formula was refused, as the user reads it beside "Syntaxfehler" (%1, %2: the
// formula's text at the place).
inline constexpr std::string_view ReasonOperandAfter = "Nach %1 fehlt ein Operand";
// Mirror of the reason above, for a gap on the left: with %1 = "*" it reads "Vor * fehlt ein
// Operand".
inline constexpr std::string_view ReasonOperandBefore = "Vor %1 fehlt ein Operand";
// The "(-1)" is fixed advice inside the text and not a placeholder; only %1, the text before the
// gap, changes.
inline constexpr std::string_view ReasonNegativeOperand =
    "Nach %1 fehlt ein Operand; einen negativen Wert hier in Klammern setzen, etwa (-1)";
inline constexpr std::string_view ReasonArgumentAfter = "Nach %1 fehlt ein Argument";
// Order matters: %1 is the text left of the gap and %2 the text right of it, so "2" and "x" give
// "Zwischen 2 und x fehlt ein Operator".
inline constexpr std::string_view ReasonOperatorBetween = "Zwischen %1 und %2 fehlt ein Operator";
// The template supplies the brackets itself, so %1 must be the bare name: "sin" gives "sin()",
// while "sin(" would give "sin(()".
inline constexpr std::string_view ReasonEmptyFunctionBracket =
    "Leere Klammer: %1() braucht ein Argument";
inline constexpr std::string_view ReasonEmptyBracket =
    "Leere Klammer: zwischen ( und ) fehlt ein Wert";
// "diese (" points at one particular bracket, but the text has no placeholder for it, so the
// position has to be shown by other means. The same holds for the ")" in the next reason.
inline constexpr std::string_view ReasonOpenBracket =
    "Klammer zu fehlt: diese ( wird nicht geschlossen";
inline constexpr std::string_view ReasonCloseBracket =
    "Klammer auf fehlt: zu dieser ) gibt es keine (";
inline constexpr std::string_view ReasonBadNumber = "Keine gültige Zahl: %1";
// Unlike the reason above, this and the next one concern a number that is out of range and not one
// that is malformed. %1 is the number as written in the formula.
inline constexpr std::string_view ReasonNumberTooLarge = "Zahl zu groß für den Rechner: %1";
inline constexpr std::string_view ReasonNumberTooSmall = "Zahl zu klein für den Rechner: %1";
// Here %1 is the limit on calculation steps, not a piece of the formula as in the reasons before
// it, and not the count the formula reached.
inline constexpr std::string_view ReasonFormulaTooLarge =
    "Formel zu groß: mehr als %1 Rechenschritte";

// The printer.
inline constexpr std::string_view MsgPrintFailed = "Fehler in Funktionsstringerstellung!";

// An order of a derivative (symbolic or numerical) that does not exist: %1 the order.
inline constexpr std::string_view MsgNoDerivative = "Es gibt keine %1. Ableitung!";

// Long calculations.
inline constexpr std::string_view MsgCancelled = "Berechnung abgebrochen";

// Own functions: templates whose %1, %2, %3 FillMessage replaces.
inline constexpr std::string_view MsgDefBuiltinName =
    "\"%1\" ist eine eingebaute Funktion und kann nicht neu definiert werden";
inline constexpr std::string_view MsgDefVariableName =
    "\"%1\" ist bereits eine Variable und kann nicht als Funktion definiert werden";
// In this and the next two messages %1 is the parameter's name, not the name of the function being
// defined.
inline constexpr std::string_view MsgDefBuiltinParameter =
    "Der Parameter \"%1\" ist der Name einer eingebauten Funktion";
inline constexpr std::string_view MsgDefOwnParameter =
    "Der Parameter \"%1\" ist der Name einer eigenen Funktion";
inline constexpr std::string_view MsgDefDoubleParameter =
    "Der Parameter \"%1\" kommt in der Definition zweimal vor";
inline constexpr std::string_view MsgDefEmptyBody = "Der Funktionsterm von \"%1\" fehlt";
// %2 takes a whole message as the cause: "f" and "Syntaxfehler" give: Fehler im Funktionsterm von
// "f": Syntaxfehler.
inline constexpr std::string_view MsgDefBadBody = "Fehler im Funktionsterm von \"%1\": %2";
inline constexpr std::string_view MsgDefRecursive =
    "Rekursive Definition: \"%1\" ruft sich selbst auf";
// For a cycle through two functions, such as f(x) = g(x) with g(x) = f(x); the message above
// covers a function that calls itself directly.
inline constexpr std::string_view MsgDefMutual =
    "Rekursive Definition: \"%1\" und \"%2\" rufen sich gegenseitig auf";
inline constexpr std::string_view MsgDefBadHead =
    "Eine Definition hat die Form Name(Variable; ...) = Term";
inline constexpr std::string_view MsgDefUnknown = "Die Funktion \"%1\" ist nicht definiert";
// %1 is the function to be deleted and %2 the one that still uses it; swapping them would reverse
// the statement.
inline constexpr std::string_view MsgDefInUse =
    "\"%1\" wird von \"%2\" verwendet und kann nicht gelöscht werden";
// The singular form leaves out %2 but keeps %3 for the number of arguments given, so both forms
// number their values alike: name, expected count, given count.
inline constexpr std::string_view MsgCallOneArgument =
    "Die Funktion \"%1\" erwartet 1 Argument, nicht %3";
// With "f", 2 and 3 this reads: Die Funktion "f" erwartet 2 Argumente, nicht 3. An expected count
// of 1 belongs to the singular form above.
inline constexpr std::string_view MsgCallArguments =
    "Die Funktion \"%1\" erwartet %2 Argumente, nicht %3";
inline constexpr std::string_view MsgCallNoBracket =
    "Die Funktion \"%1\" braucht ihre Argumente in Klammern";
inline constexpr std::string_view MsgCallEmptyArgument =
    "Leeres Argument im Aufruf der Funktion \"%1\"";

// Numerical methods.
inline constexpr std::string_view MsgNoRunningVarIndex = "No index for a running variable was set!";
// A Newton step divides by the derivative, so it has no next point where the derivative is zero.
// The next message is for an iteration that does not converge.
inline constexpr std::string_view MsgDiffNull = "Ableitung im Newtonverfahren ist Null!";
inline constexpr std::string_view MsgNoResult = "Newtonverfahren konvergiert nicht!";
inline constexpr std::string_view MsgNewtonFailed = "Fehler in Newton-Verfahren!";
inline constexpr std::string_view MsgDiffNumFailed = "Fehler bei der numerischen Differenzierung";
inline constexpr std::string_view MsgIntgNumFailed = "Fehler bei der numerischen Integration";
// %1 the variable, %2 the place.
inline constexpr std::string_view MsgIntgDivergent =
    "Das Integral divergiert: die Singularität bei %1 = %2 ist nicht integrierbar";
// Takes the same two values as the message above, but for an integrand that keeps swinging near
// the place without dying away, rather than one with a singularity that cannot be integrated.
inline constexpr std::string_view MsgIntgOscillating =
    "Das Integral ist so nicht bestimmbar: der Integrand schwingt bei %1 = %2, ohne abzuklingen";
inline constexpr std::string_view MsgIllegalWidth =
    "Intervall bei der numerischen Integration ist \"0\"!";
// The text names neither the limit nor the number of intervals asked for.
inline constexpr std::string_view MsgTooManyIntervals =
    "Zu viele Simpsonintervalle bei der numerischen Integration!";
// %1 the order asked for, %2 the highest numerical order.
inline constexpr std::string_view MsgLevelTooHigh =
    "Es gibt keine %1. Ableitung (numerisch höchstens die %2.)!";
// %1 the lower bound, %2 the upper bound, %3 the width of a Simpson interval.
inline constexpr std::string_view MsgBadBounds =
    "Illegale Intervallangaben: \"von\":%1  \"bis\":%2  \"Simpsonintervall\":%3";

// Differencer and integrator.
// %1 the function's text.
inline constexpr std::string_view MsgNotContinuous = "%1 nicht stetig!";
inline constexpr std::string_view MsgDifferencingFailed = "Fehler im Differenzieren";
inline constexpr std::string_view MsgIntegratingFailed = "Fehler im Integrieren";
inline constexpr std::string_view MsgNoAntiderivative =
    "Die Stammfunktion konnte nicht gebildet werden.";
// The constant's name is narrower than its text: the user reads only that the integration is
// impossible or too complicated, not that a substitution was not linear.
inline constexpr std::string_view MsgSubstitutionNotLinear =
    "Integration nicht möglich bzw. zu kompliziert!";

} // namespace kalmor
