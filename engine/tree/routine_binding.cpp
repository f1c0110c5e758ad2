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

// A dtExtended node's value routine and the byte entry with it built in.
template <TKaExtendedRoutine Routine> void BindExtended(TKaOperatorNode& node) {
    node.ExtendedRoutine = Routine;
    node.EvaluateRoutine = EvaluateExtendedBy<Routine>;
}

void BindExtendedOperator(TKaOperatorNode& node) {
    switch (node.Code) {
    case opAdd: BindExtended<ExtendedSumValue>(node); return;
    case opMul: BindExtended<ExtendedProductValue>(node); return;
    case opDiv: BindExtended<ExtendedQuotientValue>(node); return;
    case opPow: BindExtended<ExtendedPowerValue>(node); return;
    default: BindExtended<ExtendedValueByRoutines>(node); return;
    }
}
} // namespace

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
    node.NegateRoutine = nullptr;
    node.InfixRoutine = nullptr;
    node.FunctionRoutine = nullptr;
    node.ExtendedRoutine = nullptr;
    const bool extended = node.DataType == dtExtended;
    if (IsLeafCode(node.Code)) {
        // A leaf only copies bytes: every storage type can be read.
        if (extended)
            BindExtended<ExtendedLeafValue>(node);
        else
            node.EvaluateRoutine = EvaluateLeaf;
        return;
    }
    const TKaTypeRoutines* routines = RoutinesOfType(node.DataType);
    if (routines == nullptr)
        throw EWrongDataType(); // no arithmetic for this type: refused at creation
    if (IsFunctionFamilyCode(node.Code)) {
        node.FunctionRoutine = routines->Function;
        node.EvaluateRoutine = EvaluateFunction;
        if (extended)
            BindExtended<ExtendedFunctionNodeValue>(node);
    } else if (node.Code == opNeg) {
        node.NegateRoutine = routines->Negate;
        node.EvaluateRoutine = EvaluateNegation;
        if (extended)
            BindExtended<ExtendedNegationValue>(node);
    } else {
        node.InfixRoutine = InfixRoutineOf(*routines, node.Code);
        node.EvaluateRoutine = EvaluateOperator;
        if (extended)
            BindExtendedOperator(node);
    }
}

} // namespace kalmor
