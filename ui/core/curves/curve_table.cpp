// The value table of a curve analysis: x and f(x) at even steps, and its CSV text.
#include "ui/core/curves/curve_table.h"

#include <cmath>

#include "engine/functions/tree_function.h"
#include "ui/core/input/number_edit.h"

namespace kalmor {

Extended DefaultTableStep(Extended from, Extended to) {
    const Extended width = std::fabs(to - from);
    if (width == 0.0L || !std::isfinite(width))
        return 1.0L;
    const Extended raw = width / 20.0L;
    const int exponent = static_cast<int>(std::floor(std::log10(raw)));
    // factor * 10^exponent, correctly rounded: a division for negative exponents.
    const auto scaled = [exponent](Extended factor) {
        return exponent < 0 ? factor / std::pow(10.0L, -exponent)
                            : factor * std::pow(10.0L, exponent);
    };
    for (const Extended factor : {1.0L, 2.0L, 5.0L, 10.0L})
        if (scaled(factor) >= raw * 0.999999L)
            return scaled(factor);
    return scaled(10.0L);
}

std::vector<TableRow> ValueTable(TKaMathTreeFunction& function, std::string_view variable,
                                 Extended from, Extended to, Extended step) {
    std::vector<TableRow> rows;
    if (!(step > 0.0L) || from > to)
        return rows;
    function.DeclareVariable(variable);
    const int index = function.VariableIndex(variable);
    for (int i = 0; i < MaxTableRows; ++i) {
        Extended x = from + step * i;
        if (x > to + step * 1e-9L)
            break;
        if (std::fabs(x) <= step * 1e-12L)
            x = 0.0L; // the grid's own zero, not a rounding remainder
        function.SetVariableValue(index, x);
        function.Evaluate();
        TableRow row;
        row.X = x;
        row.Defined = function.ErrorText.empty();
        row.Y = row.Defined ? function.Value : 0.0L;
        row.Value = row.Defined ? DisplayForm(function.Value) : function.ErrorText;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string TableCsv(const std::vector<TableRow>& rows, std::string_view variable) {
    std::string text;
    text += variable;
    text += ";f(";
    text += variable;
    text += ")\n";
    for (const TableRow& row : rows) {
        text += DisplayForm(row.X);
        text += ';';
        text += row.Value;
        text += '\n';
    }
    return text;
}

} // namespace kalmor
