// The variable-values dialog without widgets: its rows, cell checks, "Standard" and the apply
// step on "OK".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/number_format.h"

namespace kalmor {

class TKaMathTreeFunction;

// One data row of the grid: a name and its value as text.
struct VariableRow {
    std::string Name;
    std::string Value;
    bool operator==(const VariableRow&) const = default;
};

// The rows at showing: every variable in store order with the display form of its value.
std::vector<VariableRow> VariableRows(TKaMathTreeFunction& function, NumberFormat format);

// The warning for a name cell, or nothing when the first character is a letter or "_".
std::optional<std::string> CheckNameCell(std::string_view text);
// The warning for a value cell, or nothing when it is a number in format.
std::optional<std::string> CheckValueCell(std::string_view text, NumberFormat format);

// "Standard": Pi and e in the general float format with format's decimal separator.
std::vector<VariableRow> StandardRows(NumberFormat format);

// "OK": the store of function is emptied, then every row with a name is declared and set to
// its value read in format (0 when the text does not convert). The tree of function is
// discarded first, as it refers to the old variables.
void ApplyVariableRows(TKaMathTreeFunction& function, const std::vector<VariableRow>& rows,
                       NumberFormat format);

} // namespace kalmor
