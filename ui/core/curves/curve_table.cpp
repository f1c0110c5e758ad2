// The value table of a curve analysis: x and f(x) at even steps, and its CSV text.
#include "ui/core/curves/curve_table.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "curve/curve_function.h"
#include "engine/functions/tree_function.h"
#include "engine/platform/thread_pool.h"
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

// f at the rows' x, each once: the values of the flattened form on the thread pool where it
// gives them, node by node (with the error text) elsewhere. A copy of the function is
// evaluated, so the function itself stays as it is.
void Evaluate(TKaMathTreeFunction& function, std::string_view variable,
              std::vector<TableRow>& rows) {
    const std::size_t n = rows.size();
    std::vector<Extended> xs(n), values(n);
    std::vector<std::uint8_t> defined(n);
    std::vector<std::string> texts(n);
    for (std::size_t i = 0; i < n; ++i)
        xs[i] = rows[i].X;
    auto copy = std::make_unique<TKaMathTreeFunction>();
    function.AssignTo(*copy);
    copy->SetCreator(nullptr);
    copy->DeclareVariable(variable);
    CurveOrder f;
    f.Bind(std::move(copy), variable);
    f.AtMany(xs.data(), values.data(), defined.data(), n, texts.data());
    for (std::size_t i = 0; i < n; ++i) {
        rows[i].Defined = defined[i] != 0;
        rows[i].Y = values[i];
        if (!rows[i].Defined)
            rows[i].Value = std::move(texts[i]);
    }
}

} // namespace

std::vector<TableRow> ValueTable(TKaMathTreeFunction& function, std::string_view variable,
                                 Extended from, Extended to, Extended step, NumberFormat format) {
    std::vector<TableRow> rows;
    if (!(step > 0.0L) || from > to)
        return rows;
    for (int i = 0; i < MaxTableRows; ++i) {
        Extended x = from + step * i;
        if (x > to + step * 1e-9L)
            break;
        if (std::fabs(x) <= step * 1e-12L)
            x = 0.0L; // the grid's own zero, not a rounding remainder
        rows.push_back({x, {}, 0.0L, false});
    }
    Evaluate(function, variable, rows);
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
