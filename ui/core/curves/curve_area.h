// The area between two curves: the accurate integral of |f − g| over an interval, split at the
// curves' intersections, with its receipt and its report line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/extended.h"
#include "ui/core/curves/curve_analysis.h"
#include "ui/core/session/receipt.h"

namespace kalmor {

class Calculator;

struct CurveArea {
    Extended From = 0.0L;
    Extended To = 0.0L;
    Extended Value = 0.0L;        // never negative
    std::vector<Extended> Breaks; // the intersections inside (From, To), ascending
    CalcReceipt Receipt;          // the accurate integral's, summed over the pieces
    bool Exact = false;           // the error bound is 0
    bool Identical = false;       // the two curves are the same (the area 0)
    std::string Error;            // a formula that cannot be read, an interval not found, …
};

// The area between first and second (formulas of variable, read with the calculator's variables
// and own functions) over range; without a range, between the outermost intersections in
// search (there must be two). The calculator's input lines are kept.
CurveArea AreaBetween(Calculator& calculator, const std::string& first, const std::string& second,
                      std::string_view variable, std::optional<AnalysisRange> range,
                      AnalysisRange search = {});

// "Fläche ≈ 4.5 (x von -1 bis 2)", "=" where the bound is 0; numbers in format.
std::string AreaLine(const CurveArea& area, std::string_view variable, NumberFormat format);

} // namespace kalmor
