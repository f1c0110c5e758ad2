// The texts of the curve analysis' report: headings, words and whole lines with numbered
// placeholders (FillMessage).
#pragma once

#include <string_view>

#include "engine/platform/message_template.h"

namespace kalmor {

// Section headings.
inline constexpr std::string_view RpHeadDomain = "Definitionsbereich";
inline constexpr std::string_view RpHeadSymmetry = "Symmetrie";
inline constexpr std::string_view RpHeadRoots = "Nullstellen";
inline constexpr std::string_view RpHeadGaps = "Polstellen";
inline constexpr std::string_view RpHeadExtrema = "Extrempunkte";
inline constexpr std::string_view RpHeadInflections = "Wendepunkte";
inline constexpr std::string_view RpHeadMonotonicity = "Monotonie";
inline constexpr std::string_view RpHeadCurvature = "Krümmung";
inline constexpr std::string_view RpHeadRange = "Wertebereich";
inline constexpr std::string_view RpHeadEdges = "Verhalten am Rand";
inline constexpr std::string_view RpHeadTable = "Wertetabelle";
// The names of lists that are cut short.
inline constexpr std::string_view RpDomainGaps = "Definitionslücken";
inline constexpr std::string_view RpHeadPlaces = "Pol- und Sprungstellen";

// The head of the report: %1 the variable, %2 the formula or derivative; %1 the interval.
inline constexpr std::string_view RpFunction = "Funktion: f(%1) = %2";
inline constexpr std::string_view RpInterval = "Intervall: %1";
inline constexpr std::string_view RpFirstDerivative = "f'(%1) = %2";
inline constexpr std::string_view RpSecondDerivative = "f''(%1) = %2";
inline constexpr std::string_view RpNumericalDerivative = "%1 (numerisch genähert)";
// A simplified derivative: %1 "f'(x) = ", %2 the formula, %3 the note.
inline constexpr std::string_view RpSimplified = "%1%2 %3";
inline constexpr std::string_view RpSimplifiedNote = "(vereinfacht)";

// Numbers and intervals: %1 a number; %1, %2 the bounds.
inline constexpr std::string_view RpEquals = "= %1";
inline constexpr std::string_view RpApprox = "≈ %1";
inline constexpr std::string_view RpClosedInterval = "[%1; %2]";
inline constexpr std::string_view RpNone = "keine";
// The steps of a receipt: %1 their number.
inline constexpr std::string_view RpStep = "%1 Schritt";
inline constexpr std::string_view RpSteps = "%1 Schritte";
// How a point was found: %1 the steps, %2 f, f' or f'', %3 the variable, %4 the residual.
inline constexpr std::string_view RpReceipt = "%1, |%2(%3)| = %4";

// Multiplicities and the kinds of points without one.
inline constexpr std::string_view RpSimple = "einfach";
inline constexpr std::string_view RpDouble = "doppelt";
inline constexpr std::string_view RpTriple = "dreifach";
inline constexpr std::string_view RpFourfold = "vierfach";
inline constexpr std::string_view RpManifold = "%1-fach";
inline constexpr std::string_view RpAtJump = "Sprungstelle";
inline constexpr std::string_view RpCusp = "Spitze";
inline constexpr std::string_view RpKink = "Knick";
// A root where the domain ends: no multiplicity, f has values on one side only.
inline constexpr std::string_view RpAtBound = "am Rand des Definitionsbereichs";

// Where the values go: %1 the limit.
inline constexpr std::string_view RpTowards = "gegen %1 (≈)";
inline constexpr std::string_view RpGrowsUp = "wächst unbeschränkt (gegen +∞)";
inline constexpr std::string_view RpGrowsDown = "fällt unbeschränkt (gegen −∞)";
inline constexpr std::string_view RpSwings = "schwingt";
inline constexpr std::string_view RpSwingsUnbounded = "schwingt unbeschränkt";
inline constexpr std::string_view RpUndefined = "nicht definiert";
inline constexpr std::string_view RpNoTrend = "kein Grenzwert erkennbar";

// The domain: %1 where (a point "x = 1", "ganz [a; b]" or a stretch "a < x ≤ b"); %1 the
// variable, %2 the place; %1 the interval, %2 the number of points checked.
inline constexpr std::string_view RpOverflowFor = "Überlauf (Werte zu groß) für %1 (≈)";
inline constexpr std::string_view RpUndefinedFor = "Nicht definiert für %1 (≈)";
inline constexpr std::string_view RpAtPoint = "%1 = %2";
inline constexpr std::string_view RpWhole = "ganz %1";
// %1 the lower bound, %2 "<" or "≤", %3 the variable, %4 "<" or "≤", %5 the upper bound.
inline constexpr std::string_view RpStretch = "%1 %2 %3 %4 %5";
inline constexpr std::string_view RpDomainGap = "Definitionslücke: %1 %2";
inline constexpr std::string_view RpDefinedEverywhere =
    "Definiert auf ganz %1 (an %2 Stellen geprüft)";

// Symmetry: %1 how it was shown; %1 the number of pairs.
inline constexpr std::string_view RpShownSymbolically = "symbolisch gezeigt";
inline constexpr std::string_view RpCheckedAtPairs = "numerisch an %1 Stellenpaaren geprüft";
inline constexpr std::string_view RpEven = "Achsensymmetrisch zur y-Achse: gerade (%1)";
inline constexpr std::string_view RpOdd = "Punktsymmetrisch zum Ursprung: ungerade (%1)";
inline constexpr std::string_view RpNeither = "Weder gerade noch ungerade (%1)";
inline constexpr std::string_view RpAsymmetricDomain =
    "keine Symmetrie (Definitionsbereich nicht symmetrisch)";
inline constexpr std::string_view RpNotCheckable = "Nicht prüfbar: zu wenige Stellen definiert";

// Too many places to list: %1 the section, %2 (%1) their least number.
inline constexpr std::string_view RpNotListed =
    "%1: nicht aufgeführt (mehr als %2 Pol- oder Sprungstellen im Intervall)";
inline constexpr std::string_view RpTooManyPlaces =
    "Pol- und Sprungstellen: mehr als %1 im Intervall, zu viele zum Auflisten";

// Points: %1 the variable, %2 "= 1" or "≈ 1,41", %3 the multiplicity or kind, %4 the receipt.
inline constexpr std::string_view RpRoot = "Nullstelle: %1 %2 (%3)";
inline constexpr std::string_view RpRootWithReceipt = "Nullstelle: %1 %2 (%3; %4)";
inline constexpr std::string_view RpRootsPileUp =
    "Nullstellen häufen sich bei %1 %2: unendlich viele, nicht alle aufgeführt";
// Points left out of a long list: %1 the section, %2 how many, %3 the variable, %4 and %5 the
// first and the last of them ("= 3" or "≈ 1,41").
inline constexpr std::string_view RpMoreNotListed =
    "%1: %2 weitere zwischen %3 %4 und %3 %5, zu viele zum Auflisten";
inline constexpr std::string_view RpMoreNearPileUp =
    "%1: %2 weitere gefunden zwischen %3 %4 und %3 %5, zu nah an der Häufungsstelle zum Auflisten";
inline constexpr std::string_view RpExtremaPileUp =
    "Extrempunkte häufen sich bei %1 %2: unendlich viele, nicht alle aufgeführt";
// %1 the name, %2 the variable, %3 its value, %4 y's value, %5 the kind or the receipt.
inline constexpr std::string_view RpPoint = "%1: %2 %3, y %4";
inline constexpr std::string_view RpPointWith = "%1: %2 %3, y %4 (%5)";
inline constexpr std::string_view RpMaximum = "Maximum";
inline constexpr std::string_view RpMinimum = "Minimum";
inline constexpr std::string_view RpInflection = "Wendepunkt";
inline constexpr std::string_view RpSaddle = "Sattelpunkt";
// A value approached, never taken: %1 the value.
inline constexpr std::string_view RpInfimum = "Infimum: y ≈ %1, nicht angenommen";
inline constexpr std::string_view RpSupremum = "Supremum: y ≈ %1, nicht angenommen";

// Gaps: %1 the variable, %2 "= 1" or "≈ 1,41", %3 the kind of pole or the limit, %4 the right
// limit.
inline constexpr std::string_view RpPole = "Polstelle: %1 %2 (%3)";
inline constexpr std::string_view RpOneSided = "einseitig";
inline constexpr std::string_view RpSignChange = "mit Vorzeichenwechsel";
inline constexpr std::string_view RpNoSignChange = "ohne Vorzeichenwechsel";
inline constexpr std::string_view RpHole = "Hebbare Lücke: %1 %2, Grenzwert y ≈ %3";
inline constexpr std::string_view RpJump = "Sprungstelle: %1 %2 (von %3 auf %4)";
inline constexpr std::string_view RpOscillation = "Unstetigkeit: %1 %2 (schwingt)";

// The edges: %1 the edge's name, %2 x, %3 f(x) or the variable, %4 "+" or "−", %5 the trend.
inline constexpr std::string_view RpLeftEdge = "Linker Rand";
inline constexpr std::string_view RpRightEdge = "Rechter Rand";
inline constexpr std::string_view RpEdgeValue = "%1: f(%2) = %3";
inline constexpr std::string_view RpEdgeUndefined = "%1: f(%2) nicht definiert";
inline constexpr std::string_view RpEdgeTrend = "%1: f(%2) nicht definiert, für %3 → %2%4 %5";
// Towards ±∞: %1 the variable, %2 "−∞" or "+∞", %3 the trend, %4 the farthest point; the
// asymptote: %3 its line.
inline constexpr std::string_view RpTowardsInfinity = "Für %1 → %2: %3";
inline constexpr std::string_view RpTowardsInfinityUpTo =
    "Für %1 → %2: %3, ausgewertet bis %1 = %4";
inline constexpr std::string_view RpAsymptoteApprox = "Asymptote für %1 → %2: y ≈ %3";
inline constexpr std::string_view RpAsymptote = "Asymptote für %1 → %2: %3";

// The facts of exact mathematics: %1 the variable, %2 the exact value, %3 the multiplicity.
inline constexpr std::string_view RpExactRoot = "Nullstelle exakt: %1 = %2";
inline constexpr std::string_view RpExactRootWith = "Nullstelle exakt: %1 = %2 (%3)";
// A numerical root's line followed by its exact line: %1 the exact line.
inline constexpr std::string_view RpWithExact = " — %1";
// %1 the variable, %2 x, %3 "= y" or "≈ y".
inline constexpr std::string_view RpCoordinates = "%1 = %2, y %3";
// %1 the point's name, %2 its coordinates.
inline constexpr std::string_view RpExactPoint = "%1 exakt: %2";
inline constexpr std::string_view RpYIntercept = "y-Achsenabschnitt: f(0) %1";
inline constexpr std::string_view RpVerticalAsymptote = "Senkrechte Asymptote: %1 = %2";
// %1 the variable, %2 the inflection point's x, %3 the tangent's equation.
inline constexpr std::string_view RpTangent = "Wendetangente bei %1 = %2: %3";
// %1 the kind, %2 the interval.
inline constexpr std::string_view RpOnInterval = "%1 auf %2";
inline constexpr std::string_view RpIncreasing = "streng monoton steigend";
inline constexpr std::string_view RpDecreasing = "streng monoton fallend";
inline constexpr std::string_view RpConstant = "konstant";
inline constexpr std::string_view RpConvex = "linksgekrümmt";
inline constexpr std::string_view RpConcave = "rechtsgekrümmt";
inline constexpr std::string_view RpStraight = "nicht gekrümmt";
// %1 the range, the least or the greatest value.
inline constexpr std::string_view RpRange = "W = %1";
// %1 "= y" or "≈ y".
inline constexpr std::string_view RpGlobalMinimum = "Globales Minimum: y %1";
inline constexpr std::string_view RpGlobalMaximum = "Globales Maximum: y %1";
// The limits at ±∞: %1 the variable, %2 "−∞" or "+∞", %3 the route, %4 the limit.
inline constexpr std::string_view RpLimit = "Grenzwert für %1 → %2 (%3): %4";
inline constexpr std::string_view RpLimitHospital =
    "Grenzwert für %1 → %2 (%3, mit l'Hospital): %4";
inline constexpr std::string_view RpNoLimitSwings = "kein Grenzwert (schwingt)";
inline constexpr std::string_view RpNoLimitPoles = "kein Grenzwert (Polstellen bis ins Unendliche)";

// A row of the value table: %1 x, %2 f(x).
inline constexpr std::string_view RpTableRow = "f(%1) = %2";

} // namespace kalmor
