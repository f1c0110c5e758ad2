// Expression printing: trees back to formula text with only the brackets the parser needs.
#include "engine/functions/printer.h"

#include <exception>

#include "engine/functions/tree_function.h"
#include "engine/tree/node_codes.h"
#include "engine/tree/operator_node.h"

namespace kalmor {

namespace {

void Print(std::string& out, const TKaOperatorNode& node, bool root);

const TKaOperatorNode& Operand(const TKaOperatorNode& node, int index) {
    if (index >= node.ChildCount() || !node.Child(index))
        throw EKaMathTreeFunction();
    return *node.Child(index);
}

bool IsNegativeConstant(const TKaOperatorNode& node) {
    return node.Code == nkConstant && node.NodeText().starts_with('-');
}

bool NeedsBrackets(const TKaOperatorNode& parent, int index, const TKaOperatorNode& child,
                   bool parentIsRoot) {
    const std::uint16_t p = parent.Code;
    const std::uint16_t c = child.Code;
    const bool firstOfRoot = index == 0 && parentIsRoot;
    if (c == nkConstant) {
        if (!IsNegativeConstant(child) || p == opAdd)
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
void PrintInner(std::string& out, const TKaOperatorNode& node, bool brackets) {
    if (brackets)
        out += '(';
    Print(out, node, false);
    if (brackets)
        out += ')';
}

void PrintOperandInto(std::string& out, const TKaOperatorNode& parent, int index,
                      const TKaOperatorNode& child, bool parentIsRoot) {
    PrintInner(out, child, NeedsBrackets(parent, index, child, parentIsRoot));
}

void Print(std::string& out, const TKaOperatorNode& node, bool root) {
    switch (node.Code) {
    case nkConstant:
    case nkVariable:
        out += node.NodeText();
        return;
    case opAdd: {
        PrintOperandInto(out, node, 0, Operand(node, 0), root);
        for (int i = 1; i < node.ChildCount(); ++i) {
            // A term that prints with its own leading "-" (a negation, a negative number, a
            // sum that starts with one) takes no "+".
            const std::size_t mark = out.size();
            out += '+';
            PrintOperandInto(out, node, i, Operand(node, i), root);
            if (out.size() > mark + 1 && out[mark + 1] == '-')
                out.erase(mark, 1);
        }
        return;
    }
    case opMul:
    case opDiv:
    case opPow: {
        const std::string text = node.NodeText();
        PrintOperandInto(out, node, 0, Operand(node, 0), root);
        for (int i = 1; i < node.ChildCount(); ++i) {
            out += text;
            PrintOperandInto(out, node, i, Operand(node, i), root);
        }
        return;
    }
    case opNeg: {
        const TKaOperatorNode& child = Operand(node, 0);
        out += '-';
        PrintInner(out, child,
                   child.Code == opAdd || child.Code == opNeg || IsNegativeConstant(child));
        return;
    }
    case opFact: {
        const TKaOperatorNode& child = Operand(node, 0);
        const bool leaf = child.Code == nkConstant || child.Code == nkVariable;
        PrintInner(out, child, !leaf || IsNegativeConstant(child));
        out += '!';
        return;
    }
    default: {
        const TKaOperatorNode& first = Operand(node, 0);
        out += node.NodeText();
        out += '(';
        Print(out, first, false);
        for (int i = 1; i < node.ChildCount(); ++i) {
            out += ", ";
            Print(out, Operand(node, i), false);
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
    std::string out;
    Print(out, node, root);
    return out;
}

std::string PrintOperand(const TKaOperatorNode& parent, int index, const TKaOperatorNode& child,
                         bool parentIsRoot) {
    std::string out;
    PrintOperandInto(out, parent, index, child, parentIsRoot);
    return out;
}

} // namespace kalmor
