// The console's graph: --plot writes the formula's graph as SVG or PNG, --table prints a value
// table; both over the calculator core's graph sampler.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/extended.h"
#include "engine/platform/number_format.h"

namespace kalmor {

class Calculator;

struct PlotRequest {
    std::string File;                   // --plot: the picture's file
    std::optional<Extended> XMin, XMax; // --range
    std::optional<Extended> YMin, YMax; // --yrange
    int Width = 800;                    // --size
    int Height = 600;
    std::optional<Extended> TableFrom, TableTo, TableStep; // --table
};

// Takes the graph options out of words (the rest go to formulaWords; the options with their
// values, as given, to optionWords; numbers in format or with "."). Returns the exit status of a
// usage error (its message written to err), or nothing. The file "-" is standard output.
std::optional<int> TakePlotOptions(const std::vector<std::string>& words, NumberFormat format,
                                   std::vector<std::string>& formulaWords,
                                   std::optional<PlotRequest>& request,
                                   std::vector<std::string>& optionWords, std::FILE* err);

// Writes the picture or the table of the calculator's input (with \D or \I the table of the
// result; with \N or \M a table is refused). Silent on success (the table goes to out);
// returns the exit status: 1 when the formula is refused or has no value to draw, 130 after
// Ctrl+C (no file written).
int RunPlot(Calculator& calculator, const PlotRequest& request, std::FILE* out, std::FILE* err);

} // namespace kalmor
