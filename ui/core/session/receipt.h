// The receipt of a calculation: how its result came about, as "Name: Wert" items and a summary.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/numeric/numeric_receipt.h"
#include "engine/platform/number_format.h"

namespace kalmor {

struct ReceiptItem {
    std::string Name;
    std::string Value;
};

struct CalcReceipt {
    std::vector<ReceiptItem> Items;
    // One line for the result box's tooltip; empty when there is nothing to say.
    std::string Summary;

    bool Empty() const { return Items.empty(); }
    void Add(std::string_view name, std::string value);
    // Adds the value to the summary, separated by ", ".
    void Summarise(std::string_view text);
    // "Name: Wert" lines, each with the prefix in front.
    std::string Lines(std::string_view prefix) const;
    // The values of the "Warnung" items: what the user should see without asking.
    std::vector<std::string> Warnings() const;
};

struct TKaErrorOrigin;

// The receipts write their numbers in format.

// "1/(x-1) bei x = 1", "ln(x) mit Argument -2 bei x = -2".
std::string OriginText(const TKaErrorOrigin& origin, NumberFormat format);
// "Sprung bei x = 0.2537": a place a method found, as the receipts name it.
std::string FeatureText(const TKaFeaturePlace& place, std::string_view variable,
                        NumberFormat format);

CalcReceipt NewtonReceipt(const TKaNewtonReceipt& receipt, NumberFormat format);
// variable names the places of what a survey of the integrand found.
CalcReceipt SimpsonReceipt(const TKaSimpsonReceipt& receipt, NumberFormat format, bool failed,
                           std::string_view error, std::string_view variable = "x");
// symbolic: whether a symbolic derivative exists (the warning then points to it).
CalcReceipt DiffNumReceipt(const TKaDiffNumReceipt& receipt, NumberFormat format, bool failed,
                           std::string_view error, bool symbolic = true);
// The accurate methods ("genau").
CalcReceipt PreciseIntegralReceipt(const TKaPreciseIntegralReceipt& receipt, NumberFormat format,
                                   bool failed, std::string_view error, std::string_view variable);
CalcReceipt PreciseDiffReceipt(const TKaPreciseDiffReceipt& receipt, NumberFormat format,
                               bool failed, std::string_view error);

} // namespace kalmor
