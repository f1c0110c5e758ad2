// Building blocks shared by the derivative and antiderivative rules.
#pragma once

#include <cstdint>

#include "engine/platform/extended.h"
#include "engine/tree/operator_node.h"
#include "engine/tree/rule_pattern.h"

namespace kalmor {

// A constant of the value held in the given storage type.
NodePtr RuleConstant(std::uint8_t dataType, Extended value);
// An operator or function node with the given children.
NodePtr RuleUnary(std::uint16_t code, std::uint8_t dataType, NodePtr child);
NodePtr RuleBinary(std::uint16_t code, std::uint8_t dataType, NodePtr first, NodePtr second);
// The children after the first as one node (the divisors of a quotient, the exponents of a
// power): a copy of the only one, or the product of copies of all.
NodePtr RuleTailProduct(const TKaOperatorNode& node, TKaVarDepot& depot);
// A node of node's code and type: first, then copies of node's children after the first (a
// quotient with a new dividend and the same divisors).
NodePtr RuleWithTail(const TKaOperatorNode& node, NodePtr first, TKaVarDepot& depot);

// A constant of a whole value.
bool IsWholeConstant(const TKaOperatorNode& node);

// The tree of a rule pattern of the function table over copies of u, bound in depot.
NodePtr RuleFromPattern(const TKaRulePattern& pattern, std::uint8_t dataType,
                        const TKaOperatorNode& u, TKaVarDepot& depot);

} // namespace kalmor
