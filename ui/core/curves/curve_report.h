// The German report of a curve analysis: one fact per line under its section headings.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/extended.h"
#include "engine/platform/number_format.h"

namespace kalmor {

struct CurveAnalysis;
struct ExactFacts;
struct TableRow;

struct ReportLine {
    std::string Text;
    bool Heading = false;
    // The point the line tells of, for marking it in a graph: X alone for a pole or a jump.
    std::optional<Extended> X;
    std::optional<Extended> Y;
    // The line with its formula typeset in HTML, for a rich-text view; empty: Text as it is.
    std::string Html;
};

// The sections Definitionsbereich, Symmetrie, Nullstellen, Polstellen, Extrempunkte,
// Wendepunkte, Verhalten am Rand, and Wertetabelle when rows are given.
std::vector<ReportLine> CurveReport(const CurveAnalysis& analysis,
                                    const std::vector<TableRow>& table);

// The same report with the facts of exact mathematics beside the numerical ones: each point
// also exactly where the formula yields it ("=" only there), the limits at ±∞ with the route
// that decided them (symbolisch or numerisch), the simplest derivatives, the y-intercept, the
// intervals of monotonicity and curvature, the range of values, the asymptotes as equations
// and the tangents at the inflection points.
std::vector<ReportLine> CurveReport(const CurveAnalysis& analysis,
                                    const std::vector<TableRow>& table, const ExactFacts& exact);

// The lines as plain text: headings in square brackets, every line ending with "\n".
std::string ReportText(const std::vector<ReportLine>& lines);

// "= 1" for an exact value, "≈ 1,4142135623731" for one found numerically (in format).
std::string EqualsText(Extended x, bool exact, NumberFormat format);
// "1 Schritt", "3 Schritte": the steps of a receipt.
std::string StepsText(int steps);

} // namespace kalmor
