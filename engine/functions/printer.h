// Expression printing: trees back to formula text with only the brackets the parser needs.
#pragma once

#include <string>

#include "engine/platform/exception.h"

namespace kalmor {

class TKaMathTreeFunction;
class TKaOperatorNode;

inline constexpr std::string_view MsgPrintFailed = "Fehler in Funktionsstringerstellung!";

class EKaMathTreeFunction : public Exception {
  public:
    EKaMathTreeFunction() : Exception(MsgPrintFailed) {}
};

// The text of the function's tree; empty without tree. Raises EKaMathTreeFunction when the
// tree cannot be printed (an operator or function node without its operand).
std::string FunctionText(const TKaMathTreeFunction& function);

// The text of a subtree; root is true only for the root of the whole tree. Raises
// EKaMathTreeFunction for a node that lacks an operand.
std::string PrintNode(const TKaOperatorNode& node, bool root);

// The text of child, the operand at index of parent, in brackets where the parser would read
// it otherwise; parentIsRoot says that parent is the root of the whole tree.
std::string PrintOperand(const TKaOperatorNode& parent, int index, const TKaOperatorNode& child,
                         bool parentIsRoot);

} // namespace kalmor
