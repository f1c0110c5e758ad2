// Node evaluation: the leaf copy and the operator, negation and function evaluations over the
// typed routines, with the messages they leave in ErrorText.
#pragma once

#include <cstddef>
#include <string_view>

namespace kalmor {

class TKaOperatorNode;

inline constexpr std::string_view MsgMissingOperand = "Fehlender Operand";
inline constexpr std::string_view MsgDivisionByZero = "Division durch 0";
inline constexpr std::string_view MsgForbiddenPower = "Nicht erlaubte Potenzierung";
inline constexpr std::string_view MsgForbiddenOperation = "Unerlaubte Operation";
inline constexpr std::string_view MsgNoFunctionParameters = "Keine Funktionsparameter";
inline constexpr std::string_view MsgIllegalOperations = "Illegale Operationen";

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
