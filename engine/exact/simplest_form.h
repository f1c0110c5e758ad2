// The simplest form of a rational function as a formula tree: a polynomial expanded in
// descending powers, a fraction with its numerator's content taken out and its denominator
// as a product of powers of square-free factors (6*x/(x^2-1)^2).
#pragma once

#include <optional>
#include <string_view>

#include "engine/exact/rational_function.h"
#include "engine/tree/operator_node.h"

namespace kalmor {

class TKaVarDepot;

// The tree of r in variable, its variable leaves bound in depot; null where the factors
// outgrow the exact integers.
NodePtr SimplestTree(const RationalFunction& r, std::string_view variable, TKaVarDepot& depot);

// p, an integer polynomial with coprime coefficients and a positive leading one, as the product
// of the powers of its square-free factors (x*(x^2+1)^2); null on overflow.
NodePtr FactoredTree(const Polynomial& p, std::string_view variable, TKaVarDepot& depot);

// The derivative of order (0: the function itself) of the formula under root in its simplest
// form, where the formula is a rational function of variable or a polynomial in one kernel
// e^(r·U) or ln U (engine/exact/kernel_form.h); null otherwise.
NodePtr SimplestDerivative(const TKaOperatorNode& root, std::string_view variable, int order,
                           TKaVarDepot& depot);

} // namespace kalmor
