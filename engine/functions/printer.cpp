// Expression printing: trees back to formula text with only the brackets the parser needs.
#include "engine/functions/printer.h"

#include <exception>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/functions/tree_function.h"
#include "engine/tree/node_codes.h"
#include "engine/tree/operator_node.h"

namespace kalmor {

namespace {

// The texts of the constants met while printing one tree: trees repeat few distinct numbers
// many times, and turning a number into text is the costly part of printing.
class ConstantTexts {
  public:
    const std::string& Of(const TKaOperatorNode& constant) {
        Key_.assign(1, static_cast<char>(constant.DataType));
        Key_.append(reinterpret_cast<const char*>(constant.Data),
                    static_cast<std::size_t>(constant.ValueSize));
        const auto [at, added] = Texts_.try_emplace(Key_);
        if (added)
            at->second = constant.NodeText();
        return at->second;
    }

  private:
    std::string Key_;
    std::unordered_map<std::string, std::string> Texts_;
};

// The text being written and the constant texts of one print.
struct Printing {
    std::string Out;
    ConstantTexts Constants;
};

void Print(Printing& p, const TKaOperatorNode& node, bool root);

const TKaOperatorNode& Operand(const TKaOperatorNode& node, int index) {
    if (index >= node.ChildCount() || !node.Child(index))
        throw EKaMathTreeFunction();
    return *node.Child(index);
}

bool IsNegativeConstant(Printing& p, const TKaOperatorNode& node) {
    return node.Code == nkConstant && p.Constants.Of(node).starts_with('-');
}

bool NeedsBrackets(Printing& pr, const TKaOperatorNode& parent, int index,
                   const TKaOperatorNode& child, bool parentIsRoot) {
    const std::uint16_t p = parent.Code;
    const std::uint16_t c = child.Code;
    const bool firstOfRoot = index == 0 && parentIsRoot;
    if (c == nkConstant) {
        if (p == opAdd || !IsNegativeConstant(pr, child))
            return false;
        // At the front of the whole formula the number's own "-" reads as a negation, which
        // only keeps the value where the negation may swallow the rest: not before "^".
        return !firstOfRoot || p == opPow;
    }
    switch (p) {
    case opAdd:
        return false;
    case opMul:
        return c == opAdd || (c == opNeg && !firstOfRoot);
    case opDiv:
        return c == opAdd || c == opNeg || ((c == opMul || c == opDiv) && index >= 1);
    case opPow:
        return c == opAdd || c == opMul || c == opDiv || c == opNeg || (c == opPow && index >= 1);
    default:
        return false;
    }
}

// The text of node, not the root of the whole tree, in brackets when asked for.
void PrintInner(Printing& p, const TKaOperatorNode& node, bool brackets) {
    if (brackets)
        p.Out += '(';
    Print(p, node, false);
    if (brackets)
        p.Out += ')';
}

void PrintOperandInto(Printing& p, const TKaOperatorNode& parent, int index,
                      const TKaOperatorNode& child, bool parentIsRoot) {
    PrintInner(p, child, NeedsBrackets(p, parent, index, child, parentIsRoot));
}

void Print(Printing& p, const TKaOperatorNode& node, bool root) {
    std::string& out = p.Out;
    switch (node.Code) {
    case nkConstant:
        out += p.Constants.Of(node);
        return;
    case nkVariable:
        out += node.NodeText();
        return;
    case opAdd: {
        PrintOperandInto(p, node, 0, Operand(node, 0), root);
        for (int i = 1; i < node.ChildCount(); ++i) {
            // A term that prints with its own leading "-" (a negation, a negative number, a
            // sum that starts with one) takes no "+".
            const std::size_t mark = out.size();
            out += '+';
            PrintOperandInto(p, node, i, Operand(node, i), root);
            if (out.size() > mark + 1 && out[mark + 1] == '-')
                out.erase(mark, 1);
        }
        return;
    }
    case opMul:
    case opDiv:
    case opPow: {
        const std::string_view text = NodeCodeText(node.Code);
        PrintOperandInto(p, node, 0, Operand(node, 0), root);
        for (int i = 1; i < node.ChildCount(); ++i) {
            out += text;
            PrintOperandInto(p, node, i, Operand(node, i), root);
        }
        return;
    }
    case opNeg: {
        const TKaOperatorNode& child = Operand(node, 0);
        out += '-';
        PrintInner(p, child,
                   child.Code == opAdd || child.Code == opNeg || IsNegativeConstant(p, child));
        return;
    }
    case opFact: {
        const TKaOperatorNode& child = Operand(node, 0);
        const bool leaf = child.Code == nkConstant || child.Code == nkVariable;
        PrintInner(p, child, !leaf || IsNegativeConstant(p, child));
        out += '!';
        return;
    }
    default: {
        const TKaOperatorNode& first = Operand(node, 0);
        out += NodeCodeText(node.Code);
        out += '(';
        Print(p, first, false);
        for (int i = 1; i < node.ChildCount(); ++i) {
            out += ", ";
            Print(p, Operand(node, i), false);
        }
        out += ')';
        return;
    }
    }
}

} // namespace

std::string FunctionText(const TKaMathTreeFunction& function) {
    const TKaOperatorNode* tree = function.Tree();
    if (!tree)
        return {};
    try {
        return PrintNode(*tree, true);
    } catch (const EKaMathTreeFunction&) {
        throw;
    } catch (const std::exception&) {
        throw EKaMathTreeFunction();
    }
}

std::string PrintNode(const TKaOperatorNode& node, bool root) {
    Printing p;
    Print(p, node, root);
    return std::move(p.Out);
}

std::string PrintOperand(const TKaOperatorNode& parent, int index, const TKaOperatorNode& child,
                         bool parentIsRoot) {
    Printing p;
    PrintOperandInto(p, parent, index, child, parentIsRoot);
    return std::move(p.Out);
}

} // namespace kalmor
