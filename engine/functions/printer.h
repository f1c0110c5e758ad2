// Expression printing: trees back to formula text with only the brackets the parser needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/platform/engine_messages.h"
#include "engine/platform/exception.h"

namespace kalmor {

class TKaMathTreeFunction;
class TKaOperatorNode;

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

// A node given by its parts alone, for trees held in another form than operator nodes: what
// the printer reads of a node.
struct TKaPrintNode {
    std::uint16_t Code = 0;
    std::uint8_t DataType = 0;
    const std::byte* Data = nullptr; // a constant's value bytes
    std::int16_t ValueSize = 0;
    std::string_view Name; // a variable's name
    const TKaPrintNode* const* Children = nullptr;
    int ChildCount = 0;
};

// The text of a tree of such nodes, as PrintNode gives it for operator nodes of the same parts.
std::string PrintNode(const TKaPrintNode& node, bool root);

// The text of child, the operand at index of parent, in brackets where the parser would read
// it otherwise; parentIsRoot says that parent is the root of the whole tree.
std::string PrintOperand(const TKaOperatorNode& parent, int index, const TKaOperatorNode& child,
                         bool parentIsRoot);

} // namespace kalmor
