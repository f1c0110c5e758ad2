// Node evaluation: the leaf copy and the operator, negation and function evaluations over the
// typed routines, with the messages they leave in ErrorText.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/platform/engine_messages.h"

namespace kalmor {

class TKaOperatorNode;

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

} // namespace kalmor
