// Expression printing: trees back to formula text with only the brackets the parser needs.
#include "engine/functions/printer.h"

#include <exception>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/functions/tree_function.h"
#include "engine/numtext/number_text.h"
#include "engine/tree/function_table.h"
#include "engine/tree/node_codes.h"
#include "engine/tree/operator_node.h"
#include "engine/values/single_variable.h"

namespace kalmor {

namespace {

// What the printer reads of a node, for both kinds of node it prints.
std::uint16_t CodeOf(const TKaOperatorNode& node) { return node.Code; }
std::uint16_t CodeOf(const TKaPrintNode& node) { return node.Code; }
int CountOf(const TKaOperatorNode& node) { return node.ChildCount(); }
int CountOf(const TKaPrintNode& node) { return node.ChildCount; }
const TKaOperatorNode* ChildOf(const TKaOperatorNode& node, int index) { return node.Child(index); }
const TKaPrintNode* ChildOf(const TKaPrintNode& node, int index) { return node.Children[index]; }
std::string_view NameOf(const TKaOperatorNode& node) { return node.Variable->Name(); }
std::string_view NameOf(const TKaPrintNode& node) { return node.Name; }

// The texts of the constants met while printing one tree: trees repeat few distinct numbers
// many times, and turning a number into text is the costly part of printing.
class ConstantTexts {
  public:
    template <class Node> const std::string& Of(const Node& constant) {
        Key_.assign(1, static_cast<char>(constant.DataType));
        Key_.append(reinterpret_cast<const char*>(constant.Data),
                    static_cast<std::size_t>(constant.ValueSize));
        const auto [at, added] = Texts_.try_emplace(Key_);
        if (added)
            at->second = ValueToStr(constant.Data, constant.DataType);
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

template <class Node> void Print(Printing& p, const Node& node, bool root);

template <class Node> const Node& Operand(const Node& node, int index) {
    if (index >= CountOf(node) || !ChildOf(node, index))
        throw EKaMathTreeFunction();
    return *ChildOf(node, index);
}

template <class Node> bool IsNegativeConstant(Printing& p, const Node& node) {
    return CodeOf(node) == nkConstant && p.Constants.Of(node).starts_with('-');
}

template <class Node>
bool NeedsBrackets(Printing& pr, const Node& parent, int index, const Node& child,
                   bool parentIsRoot) {
    const std::uint16_t p = CodeOf(parent);
    const std::uint16_t c = CodeOf(child);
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
template <class Node> void PrintInner(Printing& p, const Node& node, bool brackets) {
    if (brackets)
        p.Out += '(';
    Print(p, node, false);
    if (brackets)
        p.Out += ')';
}

template <class Node>
void PrintOperandInto(Printing& p, const Node& parent, int index, const Node& child,
                      bool parentIsRoot) {
    PrintInner(p, child, NeedsBrackets(p, parent, index, child, parentIsRoot));
}

template <class Node> void Print(Printing& p, const Node& node, bool root) {
    std::string& out = p.Out;
    const std::uint16_t code = CodeOf(node);
    switch (code) {
    case nkConstant:
        out += p.Constants.Of(node);
        return;
    case nkVariable:
        out += NameOf(node);
        return;
    case opAdd: {
        PrintOperandInto(p, node, 0, Operand(node, 0), root);
        for (int i = 1; i < CountOf(node); ++i) {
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
        const std::string_view text = NodeCodeText(code);
        PrintOperandInto(p, node, 0, Operand(node, 0), root);
        for (int i = 1; i < CountOf(node); ++i) {
            out += text;
            PrintOperandInto(p, node, i, Operand(node, i), root);
        }
        return;
    }
    case opNeg: {
        const Node& child = Operand(node, 0);
        const std::uint16_t c = CodeOf(child);
        out += '-';
        PrintInner(p, child, c == opAdd || c == opNeg || IsNegativeConstant(p, child));
        return;
    }
    case opFact: {
        const Node& child = Operand(node, 0);
        const bool leaf = CodeOf(child) == nkConstant || CodeOf(child) == nkVariable;
        PrintInner(p, child, !leaf || IsNegativeConstant(p, child));
        out += '!';
        return;
    }
    default: {
        const Node& first = Operand(node, 0);
        out += NodeCodeText(code);
        out += '(';
        Print(p, first, false);
        for (int i = 1; i < CountOf(node); ++i) {
            out += ", ";
            Print(p, Operand(node, i), false);
        }
        out += ')';
        return;
    }
    }
}

template <class Node> std::string PrintTree(const Node& node, bool root) {
    Printing p;
    Print(p, node, root);
    return std::move(p.Out);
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

std::string PrintNode(const TKaOperatorNode& node, bool root) { return PrintTree(node, root); }

std::string PrintNode(const TKaPrintNode& node, bool root) { return PrintTree(node, root); }

std::string PrintOperand(const TKaOperatorNode& parent, int index, const TKaOperatorNode& child,
                         bool parentIsRoot) {
    Printing p;
    PrintOperandInto(p, parent, index, child, parentIsRoot);
    return std::move(p.Out);
}

} // namespace kalmor
