// The variable-values dialog without widgets: its rows, cell checks, "Standard" and the apply
// step on "OK".
#include "ui/core/input/variable_grid.h"

#include <cmath>

#include "engine/functions/tree_function.h"
#include "engine/numtext/decimal_text.h"
#include "engine/values/var_depot.h"
#include "ui/core/common/core_messages.h"
#include "ui/core/common/text_encoding.h"
#include "ui/core/input/default_variables.h"
#include "ui/core/input/number_edit.h"

namespace kalmor {

// Turns a function's variables into editable text rows and puts edited rows back. The two cell
// checks judge one text each and change nothing, while ApplyVariableRows rebuilds the whole store,
// so a variable whose row is missing is gone afterwards. No state is kept between calls. The same
// NumberFormat has to be used for writing and reading the rows, since a value is split at that
// format's decimal separator.
std::vector<VariableRow> VariableRows(TKaMathTreeFunction& function, NumberFormat format) {
    std::vector<VariableRow> rows;
    const int count = function.VariableCount();
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        rows.push_back({function.VariableName(i), DisplayForm(function.VariableValue(i), format)});
    return rows;
}

std::optional<std::string> CheckNameCell(std::string_view text) {
    // front() of an empty view is undefined, so an empty text is given a NUL, which fails every
    // range below and yields the warning.
    const auto first = text.empty() ? '\0' : text.front();
    const bool valid =
        (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z') || first == '_';
    if (valid)
        return std::nullopt;
    return CutToChars(FillMessage(MsgBadVarName, {text}), MaxMessageChars);
}

std::optional<std::string> CheckValueCell(std::string_view text, NumberFormat format) {
    // This tests whether a number was found, not the number itself, so "0" passes.
    if (TextToExtended(text, format.DecimalSeparator))
        return std::nullopt;
    return CutToChars(FillMessage(MsgBadVarValue, {text}), MaxMessageChars);
}

std::vector<VariableRow> StandardRows(NumberFormat format) {
    std::vector<VariableRow> rows;
    for (const DefaultVariable& variable : DefaultVariables())
        rows.push_back({std::string(variable.Name), GeneralFloatText(variable.Value, format)});
    return rows;
}

void ApplyVariableRows(TKaMathTreeFunction& function, const std::vector<VariableRow>& rows,
                       NumberFormat format) {
    // A tree refers to the variables about to go; the next calculation parses again.
    function.SetTree(nullptr);
    function.VarDepot().Clear();
    for (const VariableRow& row : rows) {
        // A row without a name is skipped, whatever its value cell holds.
        if (row.Name.empty())
            continue;
        function.DeclareVariable(row.Name);
        function.SetVariable(row.Name,
                             TextToExtended(row.Value, format.DecimalSeparator).value_or(0.0L));
    }
}

} // namespace kalmor
