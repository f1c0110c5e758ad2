// What the graph shows of the calculator: the formula of the input in the panel's variable over
// the integration interval, and in derivative or antiderivative mode also the result's curve.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/extended.h"
#include "ui/core/curves/graph_function.h"
#include "ui/core/curves/graph_scene.h"

namespace kalmor {

class Calculator;

inline constexpr std::string_view GraphFormulaLabel = "Formel";
inline constexpr std::string_view GraphDerivativeLabel = "Ableitung";
inline constexpr std::string_view GraphAntiderivativeLabel = "Stammfunktion";

struct GraphSource {
    std::vector<std::unique_ptr<GraphFunction>> Functions;
    std::vector<std::string> Labels; // legend texts: the kind and the formula
    Extended XMin = -10.0L;
    Extended XMax = 10.0L;
    std::string Variable;
    // The parser's message when the input is no formula (then there are no functions).
    std::string Error;
    // In derivative or antiderivative mode, the mode's message when its result could not be
    // built (then only the formula's curve is there).
    std::string ModeError;
    // The formulas of an input of several separated by ";" outside brackets, a curve each
    // (then without a mode's result curve); empty for one formula.
    std::vector<std::string> Formulas;
};

// Reads the input of calculator into its main function (the result stays as it is) and builds
// the curves: the formula in the differentiation variable ("x" when empty), and in derivative
// or antiderivative mode the result of that mode. The interval is "von" .. "bis" of the
// numerical integration, [-10, 10] when they are equal or no numbers.
// Several formulas separated by ";" outside brackets give a curve each.
GraphSource GraphSourceOf(Calculator& calculator);

// Where the curves of the source's formulas meet between from and to.
std::vector<GraphDataPoint> IntersectionPoints(Calculator& calculator, const GraphSource& source,
                                               Extended from, Extended to);

} // namespace kalmor
