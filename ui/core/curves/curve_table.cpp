// The value table of a curve analysis: x and f(x) at even steps, and its CSV text.
#include "ui/core/curves/curve_table.h"

#include <algorithm>
#include <cmath>

#include "engine/functions/tree_function.h"
#include "engine/platform/thread_pool.h"
#include "engine/values/data_type.h"
#include "engine/values/single_variable.h"
#include "engine/values/var_depot.h"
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

namespace {

// Rows whose texts one chunk of the thread pool writes.
constexpr std::size_t TextChunk = 64;

// f at the rows' x, the values of the flattened form on the thread pool where it gives them,
// node by node (with the error text) elsewhere.
void Evaluate(TKaMathTreeFunction& function, int index, std::vector<TableRow>& rows) {
    const std::size_t n = rows.size();
    std::vector<Extended> xs(n), values(n);
    std::vector<ExtendedProgram::PointRun> runs(n, ExtendedProgram::PointRun::Unknown);
    for (std::size_t i = 0; i < n; ++i)
        xs[i] = rows[i].X;
    TKaSingleVariable* stored = function.VarDepot().VariableAt(index);
    std::byte* slot =
        stored != nullptr && stored->DataType() == dtExtended ? stored->Value() : nullptr;
    const auto byNodes = [&](std::size_t i) {
        function.SetVariableValue(index, xs[i]);
        function.Evaluate();
        rows[i].Defined = function.ErrorText.empty();
        rows[i].Y = rows[i].Defined ? function.Value : 0.0L;
        if (!rows[i].Defined)
            rows[i].Value = function.ErrorText;
    };
    std::size_t done = 0;
    // Node by node until the flattened form is built.
    while (done < n &&
           (slot == nullptr || !function.EvaluateEach(slot, xs.data() + done, values.data() + done,
                                                      runs.data() + done, n - done, true)))
        byNodes(done++);
    for (std::size_t i = done; i < n; ++i) {
        if (runs[i] == ExtendedProgram::PointRun::Value) {
            rows[i].Defined = true;
            rows[i].Y = values[i];
        } else {
            byNodes(i);
        }
    }
    // The function is left as after the last row.
    if (done < n && runs[n - 1] == ExtendedProgram::PointRun::Value)
        byNodes(n - 1);
}

} // namespace

std::vector<TableRow> ValueTable(TKaMathTreeFunction& function, std::string_view variable,
                                 Extended from, Extended to, Extended step, NumberFormat format) {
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
        rows.push_back({x, {}, 0.0L, false});
    }
    Evaluate(function, index, rows);
    ThreadPool::Shared().ParallelFor((rows.size() + TextChunk - 1) / TextChunk, [&](std::size_t c) {
        for (std::size_t i = c * TextChunk; i < std::min(rows.size(), (c + 1) * TextChunk); ++i)
            if (rows[i].Defined)
                rows[i].Value = DisplayForm(rows[i].Y, format);
    });
    return rows;
}

std::string TableCsv(const std::vector<TableRow>& rows, std::string_view variable,
                     NumberFormat format) {
    std::string text;
    text += variable;
    text += ";f(";
    text += variable;
    text += ")\n";
    for (const TableRow& row : rows) {
        text += DisplayForm(row.X, format);
        text += ';';
        text += row.Value;
        text += '\n';
    }
    return text;
}

} // namespace kalmor
