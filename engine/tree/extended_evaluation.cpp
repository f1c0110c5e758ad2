// The evaluation of dtExtended nodes. Leaves are read in place; every other child is asked
// for its value through its ExtendedRoutine; the checks of the checked arithmetic are made
// inline and their messages written directly.
#include "engine/tree/extended_evaluation.h"

#include <cassert>
#include <cmath>
#include <exception>

#include "engine/platform/math_error.h"
#include "engine/tree/evaluation.h"
#include "engine/tree/extended_bytes.h"
#include "engine/tree/extended_routines.h"
#include "engine/tree/node_codes.h"
#include "engine/tree/operator_node.h"

namespace kalmor {

namespace {
// Most evaluations find the text empty already: no store then.
inline void ClearErrorText(TKaOperatorNode& node) {
    if (!node.ErrorText.empty()) [[unlikely]]
        node.ErrorText.clear();
}

// Data of a leaf is a value block (a constant's own, a variable's storage).
inline Extended ChildValue(TKaOperatorNode& child) {
    if (child.Data != nullptr)
        return ReadBlockExtended(child.Data);
    // The negated leaf of every subtraction, without the call.
    if (child.ExtendedRoutine == ExtendedNegationValue && child.Children.size() == 1) {
        const TKaOperatorNode* operand = child.Children[0];
        if (operand != nullptr && operand->Data != nullptr) {
            ClearErrorText(child);
            return -ReadBlockExtended(operand->Data);
        }
    }
    assert(child.ExtendedRoutine != nullptr && "every node of a dtExtended tree is dtExtended");
    return child.ExtendedRoutine(child);
}

enum class StepResult { Ok, Refused, Failed };

// The left fold of the children with step; step writes acc or reports a failure.
template <typename Step>
inline Extended Fold(TKaOperatorNode& node, Step step) {
    TKaOperatorNode* const* children = node.Children.data();
    const std::size_t count = node.Children.size();
    if (count == 0 || children[0] == nullptr) [[unlikely]] {
        node.ErrorText = MsgMissingOperand;
        return 0.0L;
    }
    Extended acc = ChildValue(*children[0]);
    if (!children[0]->ErrorText.empty()) [[unlikely]] {
        node.ErrorText = children[0]->ErrorText;
        return acc;
    }
    ClearErrorText(node);
    for (std::size_t i = 1; i < count; ++i) {
        TKaOperatorNode* child = children[i];
        if (child == nullptr) [[unlikely]] {
            node.ErrorText = MsgMissingOperand;
            return acc;
        }
        const Extended b = ChildValue(*child);
        if (!child->ErrorText.empty()) [[unlikely]] {
            node.ErrorText = child->ErrorText;
            return acc;
        }
        if (step(node, acc, b) != StepResult::Ok) [[unlikely]]
            return 0.0L;
    }
    return acc;
}

// A result that is not finite: NaN is an invalid operation, infinity an overflow, as the
// checked arithmetic of the routine evaluation raises them.
inline StepResult NotFinite(TKaOperatorNode& node, Extended r) {
    node.ErrorText = std::isnan(r) ? MsgInvalidOp : MsgOverflow;
    return StepResult::Failed;
}

// Evaluate entry of a node whose ExtendedRoutine is Routine: writes Routine's value to dest
// (one call less at the root than going through ExtendedRoutine).
template <TKaExtendedRoutine Routine>
void EvaluateExtendedBy(TKaOperatorNode& node, std::byte* dest) {
    WriteExtended(dest, Routine(node));
}

template <TKaExtendedRoutine Routine> void BindExtended(TKaOperatorNode& node) {
    node.ExtendedRoutine = Routine;
    node.EvaluateRoutine = EvaluateExtendedBy<Routine>;
}
} // namespace

void BindExtendedEvaluation(TKaOperatorNode& node, NodeKind kind) {
    switch (kind) {
    case NodeKind::Leaf: BindExtended<ExtendedLeafValue>(node); return;
    case NodeKind::Function: BindExtended<ExtendedFunctionNodeValue>(node); return;
    case NodeKind::Negation: BindExtended<ExtendedNegationValue>(node); return;
    case NodeKind::Operator: break;
    }
    switch (node.Code) {
    case opAdd: BindExtended<ExtendedSumValue>(node); return;
    case opMul: BindExtended<ExtendedProductValue>(node); return;
    case opDiv: BindExtended<ExtendedQuotientValue>(node); return;
    case opPow: BindExtended<ExtendedPowerValue>(node); return;
    default: BindExtended<ExtendedValueByRoutines>(node); return;
    }
}

Extended ExtendedLeafValue(TKaOperatorNode& node) {
    return node.Data != nullptr ? ReadBlockExtended(node.Data) : 0.0L;
}

Extended ExtendedSumValue(TKaOperatorNode& node) {
    return Fold(node, [](TKaOperatorNode& n, Extended& acc, Extended b) {
        const Extended r = acc + b;
        if (!IsFiniteValue(r)) [[unlikely]]
            return NotFinite(n, r);
        acc = r;
        return StepResult::Ok;
    });
}

Extended ExtendedProductValue(TKaOperatorNode& node) {
    return Fold(node, [](TKaOperatorNode& n, Extended& acc, Extended b) {
        const Extended r = acc * b;
        if (!IsFiniteValue(r)) [[unlikely]]
            return NotFinite(n, r);
        acc = r;
        return StepResult::Ok;
    });
}

Extended ExtendedQuotientValue(TKaOperatorNode& node) {
    return Fold(node, [](TKaOperatorNode& n, Extended& acc, Extended b) {
        if (b == 0.0L) [[unlikely]] {
            n.ErrorText = MsgDivisionByZero;
            return StepResult::Refused;
        }
        const Extended r = acc / b;
        if (!IsFiniteValue(r)) [[unlikely]]
            return NotFinite(n, r);
        acc = r;
        return StepResult::Ok;
    });
}

Extended ExtendedPowerValue(TKaOperatorNode& node) {
    return Fold(node, [](TKaOperatorNode& n, Extended& acc, Extended b) {
        try {
            if (!ExtendedPower(acc, b)) {
                n.ErrorText = MsgForbiddenPower;
                return StepResult::Refused;
            }
        } catch (const std::exception& e) {
            n.ErrorText = e.what();
            return StepResult::Failed;
        }
        return StepResult::Ok;
    });
}

Extended ExtendedNegationValue(TKaOperatorNode& node) {
    if (node.Children.empty() || node.Children[0] == nullptr) [[unlikely]] {
        node.ErrorText = MsgMissingOperand;
        return 0.0L;
    }
    TKaOperatorNode& child = *node.Children[0];
    const Extended x = ChildValue(child);
    if (!child.ErrorText.empty()) [[unlikely]]
        node.ErrorText = child.ErrorText;
    else
        ClearErrorText(node);
    return -x;
}

Extended ExtendedFunctionNodeValue(TKaOperatorNode& node) {
    if (node.Children.empty() || node.Children[0] == nullptr) [[unlikely]] {
        node.ErrorText = MsgNoFunctionParameters;
        return 0.0L;
    }
    TKaOperatorNode& child = *node.Children[0];
    const Extended x = ChildValue(child);
    if (!child.ErrorText.empty()) [[unlikely]] {
        node.ErrorText = child.ErrorText;
        return x;
    }
    ClearErrorText(node);
    try {
        return ExtendedFunctionValue(node.Code, x);
    } catch (const std::exception& e) {
        node.ErrorText = e.what();
        return 0.0L;
    }
}

Extended ExtendedValueByRoutines(TKaOperatorNode& node) {
    alignas(16) std::byte value[sizeof(Extended)] = {};
    EvaluateOperator(node, value);
    return ReadBlockExtended(value);
}

} // namespace kalmor
