// Straight lines of a curve analysis as equations: the tangent at a point (the tangent at an
// inflection point), horizontal and oblique asymptotes, exact where the mathematics is.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/exact/asymptotic_series.h"
#include "engine/exact/rational_function.h"

namespace kalmor {

// y = Slope x + Offset.
struct CurveLine {
    Coefficient Slope;
    Coefficient Offset;
    bool Exact() const { return Slope.Exact.has_value() && Offset.Exact.has_value(); }
};

// The tangent through (x0, y0) with the slope, in extended precision.
CurveLine Tangent(Extended x0, Extended y0, Extended slope);

// A number as the report writes it (its format and decimal separator).
using NumberText = std::function<std::string(Extended)>;

// "y = 6x − 3" for an exact line, "y ≈ 0.5x + 1.25" otherwise; variable names the x.
std::string LineEquation(const CurveLine& line, std::string_view variable,
                         const NumberText& number);

// An exact value with its decimal: "√3 ≈ 1.7320508075689", "1/2 = 0.5", "2".
std::string ExactWithDecimal(const ExactValue& value, const NumberText& number);

} // namespace kalmor
