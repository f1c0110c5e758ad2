// Straight lines of a curve analysis as equations.
#include "engine/exact/curve_lines.h"

#include <cmath>

namespace kalmor {

// Turns a slope and an offset into the text of a line, and an exact value into its text with a
// decimal. Tangent gives numeric coefficients only, so LineEquation writes its lines with "≈"; it
// joins SlopeTerm and OffsetText, and numbers without an exact form go through the caller's
// NumberText.
CurveLine Tangent(Extended x0, Extended y0, Extended slope) {
    return {{slope, std::nullopt}, {y0 - slope * x0, std::nullopt}};
}

namespace {

// The exact form decides when there is one; a numeric value must be exactly 0, so 1e-18 is still
// written.
bool IsZero(const Coefficient& c) { return c.Exact ? c.Exact->IsZero() : c.Value == 0.0L; }

// The slope times the variable: "x", "−x", "6x", "−3x/2", "(2 + √2)x", "√3·x".
std::string SlopeTerm(const Coefficient& c, std::string_view variable, const NumberText& number) {
    const std::string x(variable);
    if (!c.Exact)
        return number(c.Value) + x;
    if (const std::optional<Rational> r = c.Exact->AsRational()) {
        const std::string sign = r->Sign() < 0 ? "−" : "";
        // The sign is split off so that a magnitude of 1 can be dropped: −3/2 gives "−3x/2" and
        // 1/2 gives "x/2".
        const std::int64_t n = r->Num() < 0 ? -r->Num() : r->Num();
        const std::string term = (n == 1 ? "" : std::to_string(n)) + x;
        return sign + (r->IsInteger() ? term : term + "/" + std::to_string(r->Den()));
    }
    const std::string text = c.Exact->Text(TextStyle::Unicode);
    // Only an operator with spaces around it marks a sum, so a leading minus needs no brackets:
    // "−√3·x".
    const bool sum = text.find(" + ") != std::string::npos || text.find(" − ") != std::string::npos;
    return sum ? "(" + text + ")" + x : text + "·" + x;
}

std::string OffsetText(const Coefficient& c, const NumberText& number, bool alone) {
    std::string text = c.Exact ? c.Exact->Text(TextStyle::Unicode) : number(c.Value);
    if (alone)
        return text;
    const bool negative = text.rfind("−", 0) == 0 || text.rfind("-", 0) == 0;
    if (!negative)
        return " + " + text;
    // The Unicode minus takes several bytes in UTF-8, so its length is measured; "−3" becomes " −
    // 3".
    const std::size_t sign = text.rfind("−", 0) == 0 ? std::string_view("−").size() : 1;
    return " − " + text.substr(sign);
}

} // namespace

std::string LineEquation(const CurveLine& line, std::string_view variable,
                         const NumberText& number) {
    std::string text = line.Exact() ? "y = " : "y ≈ ";
    if (IsZero(line.Slope))
        return text + OffsetText(line.Offset, number, true);
    text += SlopeTerm(line.Slope, variable, number);
    if (!IsZero(line.Offset))
        text += OffsetText(line.Offset, number, false);
    return text;
}

std::string ExactWithDecimal(const ExactValue& value, const NumberText& number) {
    const std::string exact = value.Text(TextStyle::Unicode);
    if (const std::optional<Rational> r = value.AsRational()) {
        if (r->IsInteger())
            return exact;
        // A denominator of 2s and 5s ends: its decimal is the value itself.
        std::int64_t d = r->Den();
        // 40 falls to 5 and then to 1, giving "="; 6 stops at 3, giving "≈".
        while (d % 2 == 0)
            d /= 2;
        while (d % 5 == 0)
            d /= 5;
        return exact + (d == 1 ? " = " : " ≈ ") + number(value.Value());
    }
    return exact + " ≈ " + number(value.Value());
}

} // namespace kalmor
