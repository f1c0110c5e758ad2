// The pieces the exact modules build formula trees of: whole-number constants and operator
// nodes of one or two operands, in extended precision.
#pragma once

#include <cstdint>
#include <utility>

#include "engine/tree/operator_node.h"
#include "engine/values/data_type.h"

namespace kalmor {

inline NodePtr NumberNode(std::int64_t n) {
    return TKaOperatorNode::CreateExtendedConstant(static_cast<Extended>(n));
}

// code(a) or code(a, b).
inline NodePtr OperatorNode(std::uint16_t code, NodePtr a, NodePtr b = nullptr) {
    NodePtr node = TKaOperatorNode::Create(dtExtended, code);
    node->AddChild(-1, std::move(a));
    if (b != nullptr)
        node->AddChild(-1, std::move(b));
    return node;
}

} // namespace kalmor
