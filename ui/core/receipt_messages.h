// The texts of the receipts that say how far a numerical result can be trusted, and of the
// accurate methods ("genau").
#pragma once

#include <string_view>

namespace kalmor {

// Item names beside those of core_messages.h.
inline constexpr std::string_view RcPieces = "Teilstücke";
// The interval is cut at such places, so that each piece can be treated by itself.
inline constexpr std::string_view RcBreakPoints = "Trennstellen";
inline constexpr std::string_view RcNoise = "Auswertungsrauschen";
inline constexpr std::string_view RcRiddersEstimate = "Fehlerschätzung nach Ridders";
inline constexpr std::string_view RcDerivativeWay = "Ableitung";

// The accurate methods.
inline constexpr std::string_view RcPrecise = "genau";
// A 61-point Kronrod rule contains the 30-point Gauss rule, so both sums come from the same 61
// evaluations and their difference serves as the error estimate.
inline constexpr std::string_view RcKronrod = "Gauß-Kronrod adaptiv (61 Punkte)";
// The substitution crowds its points towards the ends of the interval, which suits integrands that
// are singular there.
inline constexpr std::string_view RcTanhSinh = "doppelt-exponentielle Regel (tanh-sinh)";
// The blanks belong to the text, as it joins two names.
inline constexpr std::string_view RcAnd = " und ";
inline constexpr std::string_view RcRidders = "Ridders-Extrapolation zentraler Differenzen";
inline constexpr std::string_view RcSymbolicEvaluated = "symbolische Ableitung, ausgewertet";
inline constexpr std::string_view RcRiddersMoreAccurate =
    "Ridders-Extrapolation (genauer als die symbolische Ableitung an dieser Stelle)";
inline constexpr std::string_view RcNewtonSymbolic = "Newton mit symbolischer Ableitung";
inline constexpr std::string_view RcNewtonCentral = "Newton mit zentraler Differenz";
// Enclosing a root needs two points with values of opposite sign: x^2-2 has -1 at 1 and 2 at 2,
// whereas x^2 has no such pair.
inline constexpr std::string_view RcBracketed =
    "Newton scheiterte; die Nullstelle im Vorzeichenwechsel eingeschlossen (TOMS 748)";

// What a survey of the integrand found: "Sprung bei x = 0.2537".
inline constexpr std::string_view RcFeatureJump = "Sprung";
inline constexpr std::string_view RcFeaturePole = "Polstelle";
inline constexpr std::string_view RcFeatureKink = "Knick";
inline constexpr std::string_view RcFeatureEdge = "Singularität am Rand";
// Begins with a colon because it continues a feature text: "Sprung bei x = 0.2537: die
// Fehlerschätzung ist unzuverlässig".
inline constexpr std::string_view RcFeatureUnreliable = ": die Fehlerschätzung ist unzuverlässig";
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
// "keine" stands where the estimate would be, with the reason in brackets.
inline constexpr std::string_view RcNoneTooFew = "keine (zu wenige Intervalle)";

// Newton.
inline constexpr std::string_view RcRanAway =
    "die Schritte wuchsen davor: das Verfahren lief davon";
inline constexpr std::string_view RcStepAsLargeAsRoot =
    "der Differenzenschritt ist so groß wie die Nullstelle: nur wenige Stellen sind richtig";
// With x = 1e30 and a step of 1e-10 the sum rounds back to x, so both function values agree and
// their difference is 0. A step in proportion to |x| avoids this.
inline constexpr std::string_view RcScaledStep =
    "der Differenzenschritt verschwand gegen x: der Quotient mit einem zu |x| passenden Schritt";

} // namespace kalmor
