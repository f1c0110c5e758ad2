// Node evaluation: the leaf copy and the operator, negation and function evaluations over the
// typed routines, with the messages they leave in ErrorText. This is the one node-by-node
// evaluation of every data type and the reference of the faster forms (the value entries of
// dtExtended nodes, engine/tree/extended_evaluation.h, and the flattened program).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/platform/engine_messages.h"
#include "engine/tree/node_codes.h"
#include "engine/tree/operator_node.h"

namespace kalmor {

// How a node is evaluated, by its Code.
enum class NodeKind : std::uint8_t { Leaf, Function, Negation, Operator };

constexpr NodeKind NodeKindOf(std::uint16_t code) {
    if (IsLeafCode(code))
        return NodeKind::Leaf;
    if (IsFunctionFamilyCode(code))
        return NodeKind::Function;
    return code == opNeg ? NodeKind::Negation : NodeKind::Operator;
}

// The message of a refusing infix routine of an operator node with that code.
std::string_view RefusalMessage(unsigned code);

// Copies ValueSize bytes of Data to dest (zero bytes for a leaf without data).
void EvaluateLeaf(TKaOperatorNode& node, std::byte* dest);
// Child 0 into dest, every further child into ResultBuffer, folded with InfixRoutine.
void EvaluateOperator(TKaOperatorNode& node, std::byte* dest);
// Child 0 into dest, then NegateRoutine.
void EvaluateNegation(TKaOperatorNode& node, std::byte* dest);
// Child 0 into dest, then FunctionRoutine with Code.
void EvaluateFunction(TKaOperatorNode& node, std::byte* dest);

// The node-by-node entry of a node of that kind: one of the four above.
constexpr TKaEvaluateRoutine EvaluationOf(NodeKind kind) {
    switch (kind) {
    case NodeKind::Leaf: return EvaluateLeaf;
    case NodeKind::Function: return EvaluateFunction;
    case NodeKind::Negation: return EvaluateNegation;
    case NodeKind::Operator: return EvaluateOperator;
    }
    return EvaluateOperator;
}

} // namespace kalmor
