// The value table of a curve analysis: x and f(x) at even steps, and its CSV text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/extended.h"
#include "engine/platform/number_format.h"

namespace kalmor {

class TKaMathTreeFunction;

struct TableRow {
    Extended X = 0.0L;
    std::string Value; // the display form of f(x), or the error text
    Extended Y = 0.0L; // f(x) when Defined
    bool Defined = false;
};

// The most rows a table holds.
inline constexpr int MaxTableRows = 10001;

// A step of 1, 2 or 5 times a power of ten that gives about 20 rows over [from, to].
Extended DefaultTableStep(Extended from, Extended to);

// f at from, from + step, ... up to to (at most MaxTableRows rows; none for a step not
// above 0), the values written in format. The function itself is left as it is.
std::vector<TableRow> ValueTable(TKaMathTreeFunction& function, std::string_view variable,
                                 Extended from, Extended to, Extended step, NumberFormat format);

// "x;f(x)" and one line per row, numbers in the display form in format; lines end with "\n".
std::string TableCsv(const std::vector<TableRow>& rows, std::string_view variable,
                     NumberFormat format);

} // namespace kalmor
