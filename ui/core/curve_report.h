// The German report of a curve analysis: one fact per line under its section headings.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/extended.h"

namespace kalmor {

struct CurveAnalysis;
struct TableRow;

struct ReportLine {
    std::string Text;
    bool Heading = false;
    // The point the line tells of, for marking it in a graph: X alone for a pole or a jump.
    std::optional<Extended> X;
    std::optional<Extended> Y;
};

// The sections Definitionsbereich, Symmetrie, Nullstellen, Polstellen, Extrempunkte,
// Wendepunkte, Verhalten am Rand, and Wertetabelle when rows are given.
std::vector<ReportLine> CurveReport(const CurveAnalysis& analysis,
                                    const std::vector<TableRow>& table);

// The lines as plain text: headings in square brackets, every line ending with "\n".
std::string ReportText(const std::vector<ReportLine>& lines);

} // namespace kalmor
