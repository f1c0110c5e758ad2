// The evaluation of dtExtended nodes: the same results and messages as the routine-table
// evaluation (engine/tree/evaluation.h), with values passed in registers from node to node.
// A speed form only, kept for the first evaluation of every tree and the flattened program's
// Node steps: through the byte blocks, routine pointers and scratch operands of the routine
// evaluation an arithmetic formula takes two to four times as long.
#pragma once

#include "engine/platform/extended.h"
#include "engine/tree/evaluation.h"

namespace kalmor {

class TKaOperatorNode;

// Binds ExtendedRoutine and, with that routine built in, EvaluateRoutine of a dtExtended node
// of that kind.
void BindExtendedEvaluation(TKaOperatorNode& node, NodeKind kind);

// ExtendedRoutine values, by node kind.
Extended ExtendedLeafValue(TKaOperatorNode& node);
Extended ExtendedSumValue(TKaOperatorNode& node);
Extended ExtendedProductValue(TKaOperatorNode& node);
Extended ExtendedQuotientValue(TKaOperatorNode& node);
Extended ExtendedPowerValue(TKaOperatorNode& node);
Extended ExtendedNegationValue(TKaOperatorNode& node);
Extended ExtendedFunctionNodeValue(TKaOperatorNode& node);
// Any other operator code: the routine-table evaluation through a scratch block.
Extended ExtendedValueByRoutines(TKaOperatorNode& node);

} // namespace kalmor
