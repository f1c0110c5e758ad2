// The evaluation of dtExtended nodes: the same results and messages as the routine-table
// evaluation, with values passed in registers from node to node.
#pragma once

#include <cstddef>

#include "engine/platform/extended.h"

namespace kalmor {

class TKaOperatorNode;

// Evaluate entry of a dtExtended node whose ExtendedRoutine is Routine: writes Routine's
// value to dest (one call less at the root than going through ExtendedRoutine).
template <Extended (*Routine)(TKaOperatorNode&)>
void EvaluateExtendedBy(TKaOperatorNode& node, std::byte* dest);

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
