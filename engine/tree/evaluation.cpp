// Node evaluation over the typed routines: failures of a routine become the node's ErrorText.
#include "engine/tree/evaluation.h"

#include <cstring>
#include <exception>

#include "engine/tree/node_codes.h"
#include "engine/tree/operator_node.h"

namespace kalmor {

namespace {
// Evaluates one node into the caller's byte block, recursing through each child's own Evaluate.
// Success shows only as an empty ErrorText, so EvaluateChild reads the child's text after the call
// and copies a failure upwards, node by node. The node's typed routines then work in place on
// dest. When an infix or function routine refuses or throws, dest is zeroed; when a child fails,
// dest keeps what was written so far.
void ZeroValue(const TKaOperatorNode& node, std::byte* dest) {
    std::memset(dest, 0, static_cast<std::size_t>(node.ValueSize));
}

// Evaluates child into dest; true when it succeeded. The node takes over the child's text.
bool EvaluateChild(TKaOperatorNode& node, TKaOperatorNode& child, std::byte* dest) {
    child.Evaluate(dest);
    if (child.ErrorText.empty()) [[likely]] {
        // Drops a text left by an earlier evaluation, so a failure of the node itself must be
        // recorded after this call.
        node.ErrorText.clear();
        return true;
    }
    node.ErrorText = child.ErrorText;
    return false;
}
} // namespace

std::string_view RefusalMessage(unsigned code) {
    if (code == opDiv)
        return MsgDivisionByZero;
    if (code == opPow)
        return MsgForbiddenPower;
    return MsgForbiddenOperation;
}

// ErrorText is left alone: a text the leaf already carries reaches its parent as a failure.
void EvaluateLeaf(TKaOperatorNode& node, std::byte* dest) {
    if (node.Data != nullptr)
        std::memcpy(dest, node.Data, static_cast<std::size_t>(node.ValueSize));
    else
        ZeroValue(node, dest);
}

void EvaluateOperator(TKaOperatorNode& node, std::byte* dest) {
    const std::size_t count = node.Children.size();
    if (count == 0 || node.Children[0] == nullptr) {
        node.ErrorText = MsgMissingOperand;
        return;
    }
    if (!EvaluateChild(node, *node.Children[0], dest))
        return;
    // Scratch for one operand at a time, while dest carries the accumulator: 8 / 2 / 2 leaves 8,
    // then 4, then 2 there.
    std::byte* operand = node.ResultBuffer.Data();
    for (std::size_t i = 1; i < count; ++i) {
        TKaOperatorNode* child = node.Children[i];
        if (child == nullptr) {
            node.ErrorText = MsgMissingOperand;
            return;
        }
        if (!EvaluateChild(node, *child, operand))
            return;
        try {
            if (!node.InfixRoutine(dest, operand)) {
                node.ErrorText = RefusalMessage(node.Code);
                ZeroValue(node, dest);
                return;
            }
        } catch (const std::exception& e) {
            node.ErrorText = e.what();
            ZeroValue(node, dest);
            return;
        }
    }
}

void EvaluateNegation(TKaOperatorNode& node, std::byte* dest) {
    if (node.Children.empty() || node.Children[0] == nullptr) {
        node.ErrorText = MsgMissingOperand;
        return;
    }
    // The outcome is not tested: after a failed child dest is still negated, and the child's text
    // remains as the node's error.
    EvaluateChild(node, *node.Children[0], dest);
    node.NegateRoutine(dest);
}

void EvaluateFunction(TKaOperatorNode& node, std::byte* dest) {
    if (node.Children.empty() || node.Children[0] == nullptr) {
        ZeroValue(node, dest);
        node.ErrorText = MsgNoFunctionParameters;
        return;
    }
    if (!EvaluateChild(node, *node.Children[0], dest))
        return;
    try {
        // A plain refusal gets the general message, an exception its own text.
        if (!node.FunctionRoutine(node.Code, dest)) {
            ZeroValue(node, dest);
            node.ErrorText = MsgIllegalOperations;
        }
    } catch (const std::exception& e) {
        ZeroValue(node, dest);
        node.ErrorText = e.what();
    }
}

} // namespace kalmor
