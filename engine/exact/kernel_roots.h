// Exact zeros of formulas that are polynomials in one transcendental kernel, e^(r·U) or ln U
// for a polynomial U, with rational functions of x as coefficients: x·e^(−x) − e^(−x),
// ln(x) + 1, e^(2x)·2 − 4e^x. Each zero is checked in extended precision on the formula itself.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/exact/exact_value.h"

namespace kalmor {

class TKaOperatorNode;
class TKaVarDepot;

struct KernelRoots {
    std::vector<ExactValue> Roots; // ascending, each a zero of the formula
    bool Complete = false;         // every real zero is among them
};

// The zeros of the formula under root in variable, where its form allows them in closed form;
// nothing for other formulas. depot is the formula's store (for the check).
std::optional<KernelRoots> KernelZeros(TKaOperatorNode& root, std::string_view variable,
                                       TKaVarDepot& depot);

} // namespace kalmor
