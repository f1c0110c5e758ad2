// Where an evaluation of a tree failed: the subtree whose own operation refused.
#include "engine/functions/error_origin.h"

#include <exception>

#include "engine/functions/printer.h"
#include "engine/functions/random_numbers.h"
#include "engine/platform/text_case.h"
#include "engine/tree/node_codes.h"
#include "engine/tree/operator_node.h"

namespace kalmor {

namespace {

// Walks depth first and left to right, with one list shared by the whole recursion. Names are
// compared with SameText, and a repeated variable keeps the spelling and value of its first
// occurrence.
void CollectVariables(const TKaOperatorNode &node,
                      std::vector<std::pair<std::string, Extended>> &variables) {
    if (node.IsVariable()) {
        const std::string name = node.NodeText();
        for (const auto &known : variables)
            if (SameText(known.first, name))
                return;
        variables.emplace_back(name, node.LeafValue());
        return;
    }
    for (const TKaOperatorNode *child : node.Children)
        if (child)
            CollectVariables(*child, variables);
}

} // namespace

std::optional<TKaErrorOrigin> ErrorOrigin(TKaOperatorNode &root) {
    if (root.ErrorText.empty())
        return std::nullopt;
    TKaOperatorNode *origin = &root;
    // Steps down to the first operand with an error text until no operand has one. For 1/ln(x) at
    // x = −1, where both the quotient and ln carry a text, it stops at ln, because x has none.
    for (bool deeper = true; deeper;) {
        deeper = false;
        for (TKaOperatorNode *child : origin->Children)
            if (child && !child->ErrorText.empty()) {
                origin = child;
                deeper = true;
                break;
            }
    }
    TKaErrorOrigin result;
    try {
        result.Text = PrintNode(*origin, origin == &root);
    } catch (const std::exception &) {
        return std::nullopt;
    }
    // The argument is evaluated again below, so one that draws random numbers is left out: a new
    // draw would not give the value that failed.
    if (IsFunctionFamilyCode(origin->Code) && origin->ChildCount() == 1 && origin->Child(0) &&
        origin->Child(0)->ExtendedRoutine && !HasRandomNumbers(*origin->Child(0))) {
        TKaOperatorNode &argument = *origin->Child(0);
        const Extended value = argument.ExtendedRoutine(argument);
        // The argument is reported only if its own re-evaluation left no error text.
        if (argument.ErrorText.empty())
            result.Argument = value;
    }
    // Starts at the failing node, so variables elsewhere in the formula are not listed.
    CollectVariables(*origin, result.Variables);
    return result;
}

} // namespace kalmor
