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

TKaExtendedRoutine ExtendedOperatorRoutine(std::uint16_t code) {
    switch (code) {
    case opAdd: return ExtendedSumValue;
    case opMul: return ExtendedProductValue;
    case opDiv: return ExtendedQuotientValue;
    case opPow: return ExtendedPowerValue;
    default: return ExtendedValueByRoutines;
    }
}
// The byte entry of a dtExtended node with its value routine built in.
TKaEvaluateRoutine ExtendedEntry(TKaExtendedRoutine routine) {
    if (routine == ExtendedSumValue)
        return EvaluateExtendedBy<ExtendedSumValue>;
    if (routine == ExtendedProductValue)
        return EvaluateExtendedBy<ExtendedProductValue>;
    if (routine == ExtendedQuotientValue)
        return EvaluateExtendedBy<ExtendedQuotientValue>;
    if (routine == ExtendedPowerValue)
        return EvaluateExtendedBy<ExtendedPowerValue>;
    if (routine == ExtendedNegationValue)
        return EvaluateExtendedBy<ExtendedNegationValue>;
    if (routine == ExtendedFunctionNodeValue)
        return EvaluateExtendedBy<ExtendedFunctionNodeValue>;
    return EvaluateExtended;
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
        node.EvaluateRoutine = extended ? EvaluateExtendedLeaf : EvaluateLeaf;
        if (extended)
            node.ExtendedRoutine = ExtendedLeafValue;
        return;
    }
    const TKaTypeRoutines* routines = RoutinesOfType(node.DataType);
    if (routines == nullptr)
        throw EWrongDataType(); // no arithmetic for this type: refused at creation
    if (IsFunctionFamilyCode(node.Code)) {
        node.FunctionRoutine = routines->Function;
        node.EvaluateRoutine = EvaluateFunction;
        if (extended)
            node.ExtendedRoutine = ExtendedFunctionNodeValue;
    } else if (node.Code == opNeg) {
        node.NegateRoutine = routines->Negate;
        node.EvaluateRoutine = EvaluateNegation;
        if (extended)
            node.ExtendedRoutine = ExtendedNegationValue;
    } else {
        node.InfixRoutine = InfixRoutineOf(*routines, node.Code);
        node.EvaluateRoutine = EvaluateOperator;
        if (extended)
            node.ExtendedRoutine = ExtendedOperatorRoutine(node.Code);
    }
    if (extended)
        node.EvaluateRoutine = ExtendedEntry(node.ExtendedRoutine);
}

} // namespace kalmor
