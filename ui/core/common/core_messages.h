// The texts the calculator core shows the user.
#pragma once

#include <string_view>

#include "engine/platform/message_template.h"

namespace kalmor {

// Conversion of a number edit: %1 the text.
inline constexpr std::string_view MsgNotAFloat = "'%1' ist kein gültiger Gleitkommawert";

// Checks of the number edits when they lose the focus.
inline constexpr std::string_view MsgRealNumberNeeded =
    "Hier muß eine reelle Zahl eingegeben werden!";
inline constexpr std::string_view MsgGreaterZero = "Der Wert muß größer 0 sein!";
// Variable edits of the scientific panel: the check when one loses the focus, and the refusal
// of a calculation (%1 the text).
inline constexpr std::string_view MsgVariableNameNeeded =
    "Hier muß ein Variablenname eingegeben werden!";
inline constexpr std::string_view MsgNoVariableName = "'%1' ist kein legaler Variablenname!";

// Cell checks of the variable grid: %1 the cell text.
inline constexpr std::string_view MsgBadVarName =
    "%1 ist kein legaler Variablenname!\rIm Zweifelsfall drücken Sie die Esc-Taste.";
inline constexpr std::string_view MsgBadVarValue =
    "%1 ist kein numerischer Wert!\rIm Zweifelsfall geben Sie bitte eine 0 ein\r"
    "oder drücken Sie die Esc-Taste.";

// Malformed command-line switches (the console names them; the window ignores them): %1 the
// word, the switch or the option, %2 the switch or option of a bad value, %3 the reason.
inline constexpr std::string_view MsgUnknownSwitch = "unbekannter Schalter \"%1\"";
inline constexpr std::string_view MsgSwitchWithoutValue = "Schalter %1 ohne Wert";
inline constexpr std::string_view MsgOptionWithoutValue = "Option %1 ohne Wert";
inline constexpr std::string_view MsgLoneBackslash =
    "einzelner Rückstrich \"\\\" ohne Schalterbuchstaben";
inline constexpr std::string_view MsgBadSwitchValue = "ungültiger Wert \"%1\" für %2: %3";
inline constexpr std::string_view MsgExpectedOrder = "erwartet wird eine ganze Zahl größer als 0";
inline constexpr std::string_view MsgExpectedName = "erwartet wird ein Variablenname";
inline constexpr std::string_view MsgExpectedNumber = "erwartet wird eine Zahl";
inline constexpr std::string_view MsgExpectedWidth = "erwartet wird eine Zahl größer als 0";
inline constexpr std::string_view MsgExpectedVariable =
    "erwartet wird name=Zahl oder ein Variablenname";

// The settings file: %1 the file name, %2 the system's reason.
inline constexpr std::string_view MsgSettingsRead =
    "Die Einstellungsdatei kann nicht gelesen werden: %1 (%2)";
inline constexpr std::string_view MsgSettingsWrite =
    "Die Einstellungsdatei kann nicht geschrieben werden: %1 (%2)";
// A write-protected settings file is left as it is: %1 the file name.
inline constexpr std::string_view MsgSettingsWriteProtected =
    "Die Einstellungsdatei ist schreibgeschützt, die Einstellungen werden nicht gespeichert: %1";

// The graph: a view it cannot draw, an image it cannot make or save (%1 the file name).
inline constexpr std::string_view MsgGraphRangeTooSmall =
    "Der Bereich ist zu klein: die Rechengenauigkeit reicht für diese Vergrößerung nicht aus.";
inline constexpr std::string_view MsgGraphRangeTooLarge =
    "Der Bereich ist zu groß für die Rechengenauigkeit.";
inline constexpr std::string_view MsgGraphBadRange =
    "Der Bereich muss von einem kleineren zu einem größeren Wert gehen.";
inline constexpr std::string_view MsgGraphBadSize =
    "Die Bildgröße muss zwischen 16 und 16384 Pixeln liegen.";
inline constexpr std::string_view MsgImageNotMade = "Das Bild konnte nicht erzeugt werden";
inline constexpr std::string_view MsgImageNotSaved = "Das Bild konnte nicht gespeichert werden: %1";

// Longest message of a warning box, in characters.
inline constexpr int MaxMessageChars = 255;
// Longest variable hint, in characters.
inline constexpr int MaxHintChars = 255;

// The receipt of a calculation: the names of its items ("Name: Wert"), fixed and listed in
// the console's help, and their values.
inline constexpr std::string_view RcMethod = "Verfahren";
inline constexpr std::string_view RcSteps = "Schritte";
inline constexpr std::string_view RcEvaluations = "Auswertungen";
inline constexpr std::string_view RcLastStep = "Letzter Schritt";
inline constexpr std::string_view RcResidual = "Residuum";
inline constexpr std::string_view RcReason = "Grund";
inline constexpr std::string_view RcNote = "Hinweis";
inline constexpr std::string_view RcIntervals = "Intervalle";
inline constexpr std::string_view RcEstimate = "Fehlerschätzung";
inline constexpr std::string_view RcImproved = "Verbesserter Wert";
inline constexpr std::string_view RcRounding = "Rundungsschranke";
inline constexpr std::string_view RcWarning = "Warnung";
inline constexpr std::string_view RcNewVariable = "Neue Variable";
inline constexpr std::string_view RcPlace = "Stelle";
inline constexpr std::string_view RcOrigin = "Fehlerort";

inline constexpr std::string_view RcNewton = "Newton";
inline constexpr std::string_view RcSimpson = "Simpson";
inline constexpr std::string_view RcDiffNum = "numerische Ableitung";
inline constexpr std::string_view RcParser = "Formel lesen";
inline constexpr std::string_view RcConverged = "konvergiert";
inline constexpr std::string_view RcIterationLimit = "Iterationsgrenze erreicht";
inline constexpr std::string_view RcZeroDerivative = "Ableitung ist null";
inline constexpr std::string_view RcDiverging = "divergiert oder pendelt";
inline constexpr std::string_view RcEvaluationError = "Auswertungsfehler: %1";
inline constexpr std::string_view RcStopped = "vom Benutzer abgebrochen";
inline constexpr std::string_view RcMultipleRoot =
    "langsame, lineare Konvergenz: wahrscheinlich eine mehrfache Nullstelle";
inline constexpr std::string_view RcNone = "keine";
inline constexpr std::string_view RcNoEstimate =
    "keine (die Formel zieht Zufallszahlen oder scheitert nahe der Stelle)";
inline constexpr std::string_view RcTooFewIntervals =
    "zu wenige Intervalle für eine Fehlerschätzung durch Halbieren";
inline constexpr std::string_view RcJump =
    "der Integrand springt oder hat eine Polstelle im Intervall: die Fehlerschätzung ist "
    "unzuverlässig";
inline constexpr std::string_view RcEstimateTooLarge =
    "die Fehlerschätzung ist größer als der Wert";
inline constexpr std::string_view RcDiffNumUntrusted =
    "die Fehlerschätzung ist größer als der Wert: das Ergebnis ist nicht vertrauenswürdig; die "
    "symbolische Ableitung ist exakt";
inline constexpr std::string_view RcDiffNumUntrustedAlone =
    "die Fehlerschätzung ist größer als der Wert: das Ergebnis ist nicht vertrauenswürdig";
inline constexpr std::string_view RcUntrustedShort = "nicht vertrauenswürdig";
inline constexpr std::string_view RcNoRightDigit =
    "die Fehlerschätzung reicht bis an die erste Stelle des Ergebnisses: keine Stelle ist "
    "gesichert";
inline constexpr std::string_view RcKink =
    "die einseitigen Ableitungen an der Stelle sind verschieden (Knick, Spitze oder Sprung): "
    "die Ableitung existiert dort nicht, das Ergebnis ist nicht vertrauenswürdig";
inline constexpr std::string_view RcEndTail = "Anteil am Rand";
inline constexpr std::string_view RcMethodsDisagree =
    "Ridders-Extrapolation und symbolische Ableitung widersprechen sich weit über ihre "
    "Fehlerschätzungen hinaus: der Wert der symbolischen Ableitung ist genommen";
// Places in the formula: %1 the first character, %2 the last.
inline constexpr std::string_view RcCharacter = "Zeichen %1";
inline constexpr std::string_view RcCharacters = "Zeichen %1 bis %2";
// Newton's summary: %1 the method, %2 the reason, %3 the steps.
inline constexpr std::string_view RcNewtonSummary = "%1: %2 nach %3 Schritten";
// Where an error arose: %1 the function, %2 its argument or the variables' values.
inline constexpr std::string_view RcWithArgument = "%1 mit Argument %2";
inline constexpr std::string_view RcAt = "%1 bei %2";
inline constexpr std::string_view RcNoReceipt =
    "Für die letzte Berechnung gibt es keinen Rechenweg.";

// Items of the receipts that say how far a result can be trusted.
inline constexpr std::string_view RcPieces = "Teilstücke";
inline constexpr std::string_view RcBreakPoints = "Trennstellen";
inline constexpr std::string_view RcNoise = "Auswertungsrauschen";
inline constexpr std::string_view RcRiddersEstimate = "Fehlerschätzung nach Ridders";
inline constexpr std::string_view RcDerivativeWay = "Ableitung";

// The accurate methods.
inline constexpr std::string_view RcPrecise = "genau";
inline constexpr std::string_view RcKronrod = "Gauß-Kronrod adaptiv (61 Punkte)";
inline constexpr std::string_view RcTanhSinh = "doppelt-exponentielle Regel (tanh-sinh)";
inline constexpr std::string_view RcAnd = "%1 und %2";
inline constexpr std::string_view RcRidders = "Ridders-Extrapolation zentraler Differenzen";
inline constexpr std::string_view RcSymbolicEvaluated = "symbolische Ableitung, ausgewertet";
inline constexpr std::string_view RcRiddersMoreAccurate =
    "Ridders-Extrapolation (genauer als die symbolische Ableitung an dieser Stelle)";
inline constexpr std::string_view RcNewtonSymbolic = "Newton mit symbolischer Ableitung";
inline constexpr std::string_view RcNewtonCentral = "Newton mit zentraler Differenz";
inline constexpr std::string_view RcBracketed =
    "Newton scheiterte; die Nullstelle im Vorzeichenwechsel eingeschlossen (TOMS 748)";

// What a survey of the integrand found: "Sprung bei x = 0.2537".
inline constexpr std::string_view RcFeatureJump = "Sprung";
inline constexpr std::string_view RcFeaturePole = "Polstelle";
inline constexpr std::string_view RcFeatureKink = "Knick";
inline constexpr std::string_view RcFeatureEdge = "Singularität am Rand";
inline constexpr std::string_view RcFeatureOscillation = "Schwingung am Rand";
inline constexpr std::string_view RcFeatureUnreliable = "%1: die Fehlerschätzung ist unzuverlässig";
inline constexpr std::string_view RcFeatureBreak = ": dort geteilt";

inline constexpr std::string_view RcConcentrated =
    "der Integrand ist an einer Stelle sehr steil (ohne Sprung oder Polstelle im Intervall): "
    "die Fehlerschätzung ist unzuverlässig";

inline constexpr std::string_view RcUnderestimated =
    "die Intervalle sind für eine Schätzung durch Halbieren zu grob: die Fehlerschätzung ist "
    "der Abstand zu einem feineren Gitter";

// Why there is no estimate.
inline constexpr std::string_view RcNoneNotFinite =
    "keine (die Differenzen der Halbierung sind nicht endlich)";
inline constexpr std::string_view RcNoneTooFew = "keine (zu wenige Intervalle)";

// Newton.
inline constexpr std::string_view RcRanAway =
    "die Schritte wuchsen davor: das Verfahren lief davon";
inline constexpr std::string_view RcStepAsLargeAsRoot =
    "der Differenzenschritt ist so groß wie die Nullstelle: nur wenige Stellen sind richtig";
inline constexpr std::string_view RcScaledStep =
    "der Differenzenschritt verschwand gegen x: der Quotient mit einem zu |x| passenden Schritt";

} // namespace kalmor
