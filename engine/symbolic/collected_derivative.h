// Higher derivatives with like terms collected: the formula taken as a sum of terms, each a
// coefficient times powers of atoms (the variable, other variables, functions of such sums,
// sums raised to a power), derived order after order in that form. Where the rules of the
// differencer repeat the same factors again and again, this form keeps the result's size
// about linear in the order for products of exponentials, sines and powers.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/tree/operator_node.h"

namespace kalmor {

// The order-th derivative of root by v as a tree bound in depot; null when the tree holds what
// the form does not cover (another type than extended, functions other than exp, ln, sqr,
// sqrt, sin, cos, arctan, sinh, cosh, exponents that vary), when a derivative would have more
// than maxTerms terms, the terms of all orders together more than maxWork, or a coefficient
// would leave the range. step is called once per order (a progress meter may raise from it).
NodePtr CollectedDerivative(const TKaOperatorNode& root, std::string_view v, std::int32_t order,
                            TKaVarDepot& depot, int maxTerms, std::int64_t maxWork,
                            const std::function<void()>& step);

} // namespace kalmor
