// Binding of a node's typed routines and evaluation entry, by its Code and DataType.
#pragma once

namespace kalmor {

class TKaOperatorNode;

// Sets NegateRoutine, InfixRoutine, FunctionRoutine and EvaluateRoutine of a freshly made node
// from the routine tables (leaf copy for leaves, function, negation or operator evaluation).
void BindRoutines(TKaOperatorNode& node);

// Makes the routine evaluation (engine/tree/evaluation.h) the entry of every node of tree,
// dtExtended ones included: the reference that the faster forms are compared with.
void BindRoutineEvaluation(TKaOperatorNode& tree);

} // namespace kalmor
