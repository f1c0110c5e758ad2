// Curves added in the graph window beside the input's formulas: the source of all of them.
#include "ui/core/curves/graph_added_curves.h"

#include <vector>

#include "ui/core/curves/curve_intersections.h"
#include "ui/core/session/calculator.h"
#include "ui/core/session/input_restorer.h"

namespace kalmor {

GraphSource GraphSourceWithAdded(Calculator& calculator, std::string_view added) {
    const std::vector<std::string> extra = SplitFormulas(added);
    if (extra.empty())
        return GraphSourceOf(calculator);
    std::string all;
    for (const std::string& formula : SplitFormulas(calculator.Formula()))
        all += formula + "; ";
    for (const std::string& formula : extra)
        all += formula + "; ";
    const InputRestorer restore(calculator);
    calculator.SetInputText(all);
    return GraphSourceOf(calculator);
}

} // namespace kalmor
