// Binding of a node's typed routines and evaluation entry when it is created.
#include "engine/tree/routine_binding.h"

#include "engine/tree/evaluation.h"
#include "engine/tree/extended_evaluation.h"
#include "engine/tree/node_codes.h"
#include "engine/tree/operator_node.h"
#include "engine/tree/typed_routines.h"
#include "engine/values/data_type.h"
#include "engine/values/variable_errors.h"

namespace kalmor {

namespace {
// Answers false and leaves the accumulator untouched, as the integer division does for a zero
// divisor. Binding it keeps InfixRoutine non-null for every node of the operator kind.
bool RefuseOperation(std::byte*, const std::byte*) { return false; }

TKaInfixRoutine InfixRoutineOf(const TKaTypeRoutines& routines, std::uint16_t code) {
    switch (code) {
    case opAdd: return routines.Add;
    case opMul: return routines.Mul;
    case opDiv: return routines.Div;
    case opPow: return routines.Pow;
    default: return RefuseOperation; // an operator code without an operation
    }
}
} // namespace

// Null means the type has no arithmetic; BindRoutines turns that into EWrongDataType for operators
// and functions, while leaves never ask.
const TKaTypeRoutines* RoutinesOfType(std::uint8_t dataType) {
    switch (dataType) {
    case dtWord: return &WordRoutines();
    case dtInteger: return &IntegerRoutines();
    case dtLongInt: return &LongIntRoutines();
    case dtComp: return &CompRoutines();
    case dtSingle: return &SingleRoutines();
    case dtReal48: return &Real48Routines();
    case dtDouble: return &DoubleRoutines();
    case dtExtended: return &ExtendedRoutines();
    default: return nullptr;
    }
}

void BindRoutines(TKaOperatorNode& node) {
    // Code and DataType must be set before this call. Clearing all the routines first leaves a
    // node with just those of its kind, so a negation has no infix or function routine.
    node.NegateRoutine = nullptr;
    node.InfixRoutine = nullptr;
    node.FunctionRoutine = nullptr;
    node.ExtendedRoutine = nullptr;
    const NodeKind kind = NodeKindOf(node.Code);
    // A leaf only copies bytes: every storage type can be read.
    if (kind != NodeKind::Leaf) {
        const TKaTypeRoutines* routines = RoutinesOfType(node.DataType);
        if (routines == nullptr)
            throw EWrongDataType(); // no arithmetic for this type: refused at creation
        switch (kind) {
        case NodeKind::Function: node.FunctionRoutine = routines->Function; break;
        case NodeKind::Negation: node.NegateRoutine = routines->Negate; break;
        case NodeKind::Operator: node.InfixRoutine = InfixRoutineOf(*routines, node.Code); break;
        case NodeKind::Leaf: break;
        }
    }
    // Extended nodes have a second entry that returns the value directly, so their evaluation is
    // bound separately.
    if (node.DataType == dtExtended)
        BindExtendedEvaluation(node, kind);
    else
        node.EvaluateRoutine = EvaluationOf(kind);
}

// Switches a whole subtree to the evaluation entries chosen by kind alone, dtExtended nodes
// included, and drops their value-returning entry. The negate, infix and function routines stay as
// bound at creation. Slots emptied by TakeChild are skipped.
void BindRoutineEvaluation(TKaOperatorNode& tree) {
    tree.ExtendedRoutine = nullptr;
    tree.EvaluateRoutine = EvaluationOf(NodeKindOf(tree.Code));
    for (TKaOperatorNode* child : tree.Children)
        if (child != nullptr)
            BindRoutineEvaluation(*child);
}

} // namespace kalmor
