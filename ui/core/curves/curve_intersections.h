// Where curves meet: the intersections of every pair of formulas, found as the roots of their
// difference by the curve engine, and their report lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "curve/root_finder.h"
#include "engine/platform/extended.h"
#include "ui/core/curves/curve_analysis.h"

namespace kalmor {

class Calculator;
class CurveFunction;

struct CurveIntersection {
    std::size_t First = 0; // the formulas' indexes, First < Second
    std::size_t Second = 0;
    Extended X = 0.0L;
    Extended Y = 0.0L;  // the first formula's value at X
    bool Exact = false; // the difference is exactly 0 at X
    RootReceipt Receipt;
};

// The formulas of text, split at ";" outside brackets, each trimmed; empty ones left out.
std::vector<std::string> SplitFormulas(std::string_view text);

struct IntersectionSearch {
    std::vector<CurveIntersection> Points; // by pair, then ascending in x
    // The pairs (First < Second) whose difference is 0 wherever sampled in the range: the
    // same curve, no points of their own.
    std::vector<std::pair<std::size_t, std::size_t>> Identical;
    std::string Error; // the parser's text for a formula that cannot be read
};

// The intersections of every pair of formulas in variable over range, read with the
// calculator's variables and own functions (its input is left holding the last formula).
// curves: the formulas' functions in variable when the caller has them (one for each), else
// empty.
IntersectionSearch FindIntersections(Calculator& calculator,
                                     const std::vector<std::string>& formulas,
                                     std::string_view variable, AnalysisRange range,
                                     const std::vector<CurveFunction*>& curves = {});

// "Schnittpunkt: x = -1, y = 1", found numerically with "≈" and its receipt; with more than two
// formulas the pair is named by the formulas' numbers; a line for each pair of identical curves.
// Numbers in format.
std::vector<std::string> IntersectionLines(const IntersectionSearch& search,
                                           std::size_t formulaCount, std::string_view variable,
                                           NumberFormat format);

} // namespace kalmor
