// Curves added in the graph window beside the input's formulas: the source of all of them.
#pragma once

#include <string>
#include <string_view>

#include "ui/core/curves/graph_source.h"

namespace kalmor {

class Calculator;

// The graph source of the calculator's formulas followed by the added ones (separated by ";"
// outside brackets; empty: the input alone, with its mode's result curve). The calculator's
// input lines are kept.
GraphSource GraphSourceWithAdded(Calculator& calculator, std::string_view added);

} // namespace kalmor
