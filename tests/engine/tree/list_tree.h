// Trees written as nested lists for tests: "(+ 2 (* 3 x))", "(sin x)", "(neg 1)", "(! 5)".
// Numbers are extended constants, "null" an empty child slot, "#N" the node code N, other
// words variables of the given depot; whole numbers of the integer types are taken exactly; every
// node is of dtExtended unless a type is given.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/tree/operator_node.h"
#include "engine/values/data_type.h"

namespace kalmor {

class TKaVarDepot;

NodePtr ListTree(std::string_view text, TKaVarDepot& depot, std::uint8_t dataType = dtExtended);

// The root's value (ten bytes) and its ErrorText after one evaluation.
struct EvaluationResult {
    Extended Value;
    std::string ErrorText;
    bool ValueIsZeroBytes;
};
EvaluationResult EvaluateTree(TKaOperatorNode& root);
// The same for a root of any type with a conversion; the value as Extended.
EvaluationResult EvaluateTypedTree(TKaOperatorNode& root);

} // namespace kalmor
