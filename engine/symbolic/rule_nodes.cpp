// Building blocks shared by the derivative and antiderivative rules.
#include "engine/symbolic/rule_nodes.h"

#include <array>
#include <cassert>
#include <cmath>
#include <utility>

#include "engine/tree/node_codes.h"
#include "engine/values/data_type.h"
#include "engine/values/sized_block.h"
#include "engine/values/type_conversion.h"

namespace kalmor {

// The value is converted to dataType's storage form before the node is made, so the constant holds
// what that type can represent of it.
NodePtr RuleConstant(std::uint8_t dataType, Extended value) {
    SizedBlock block(static_cast<std::uint16_t>(SizeOfDataType(dataType)));
    StoreExtended(block.Data(), dataType, value);
    return TKaOperatorNode::CreateConstant(dataType, block.Data());
}

NodePtr RuleUnary(std::uint16_t code, std::uint8_t dataType, NodePtr child) {
    NodePtr node = TKaOperatorNode::Create(dataType, code);
    node->AddChild(-1, std::move(child));
    return node;
}

// Order matters for quotients and powers: first becomes child 0, the dividend or base, and second
// the divisor or exponent. Both trees are taken over.
NodePtr RuleBinary(std::uint16_t code, std::uint8_t dataType, NodePtr first, NodePtr second) {
    NodePtr node = TKaOperatorNode::Create(dataType, code);
    node->AddChild(-1, std::move(first));
    node->AddChild(-1, std::move(second));
    return node;
}

// Rests on a/b/c = a/(b*c) and (a^b)^c = a^(b*c): for x/2/3 the result is 2*3. The caller must
// know that merging exponents is valid, as IntegratePower checks first.
NodePtr RuleTailProduct(const TKaOperatorNode& node, TKaVarDepot& depot) {
    assert(node.ChildCount() >= 2 && "a quotient or power has at least two children");
    // A single divisor or exponent is copied as it is, which avoids a product with one factor.
    if (node.ChildCount() == 2)
        return node.Child(1)->Clone(&depot);
    NodePtr product = TKaOperatorNode::Create(node.DataType, opMul);
    for (int i = 1; i < node.ChildCount(); ++i)
        product->AddChild(-1, node.Child(i)->Clone(&depot));
    return product;
}

// Child 0 of node is left out: for x/2/3 and a new dividend F the result is F/2/3.
NodePtr RuleWithTail(const TKaOperatorNode& node, NodePtr first, TKaVarDepot& depot) {
    NodePtr result = TKaOperatorNode::Create(node.DataType, node.Code);
    result->AddChild(-1, std::move(first));
    for (int i = 1; i < node.ChildCount(); ++i)
        result->AddChild(-1, node.Child(i)->Clone(&depot));
    return result;
}

// Judges the node's form, not a computed value: 1+2 or a negation over the constant 3 gives false.
bool IsWholeConstant(const TKaOperatorNode& node) {
    if (!node.IsConstant())
        return false;
    const Extended value = node.LeafValue();
    return std::truncl(value) == value;
}

// Runs the pattern as a postfix program. Argument, Constant 2, Binary opPow takes top through 1,
// 2, 1 and leaves u^2 in stack[0].
NodePtr RuleFromPattern(const TKaRulePattern& pattern, std::uint8_t dataType,
                        const TKaOperatorNode& u, TKaVarDepot& depot) {
    // Applies to the constants and operators made here; the copies of u keep their own types.
    const std::uint8_t dt = pattern.InExtended ? std::uint8_t{dtExtended} : dataType;
    std::array<NodePtr, TKaRulePattern::MaxSteps> stack;
    std::size_t top = 0;
    for (int i = 0; i < pattern.Count; ++i) {
        const TKaPatternStep& step = pattern.Steps[static_cast<std::size_t>(i)];
        switch (step.What) {
        case TKaPatternStep::Argument:
            stack[top++] = u.Clone(&depot);
            break;
        case TKaPatternStep::Constant:
            stack[top++] = RuleConstant(dt, step.Value);
            break;
        case TKaPatternStep::Unary:
            stack[top - 1] = RuleUnary(step.Code, dt, std::move(stack[top - 1]));
            break;
        case TKaPatternStep::Binary:
            // The right operand was pushed last, so it lies at the lowered top and the left one
            // just below.
            --top;
            stack[top - 1] =
                RuleBinary(step.Code, dt, std::move(stack[top - 1]), std::move(stack[top]));
            break;
        case TKaPatternStep::Difference:
            --top;
            stack[top - 1] =
                TKaOperatorNode::CreateDifference(std::move(stack[top - 1]), std::move(stack[top]));
            break;
        }
    }
    assert(top == 1 && "a rule pattern leaves one tree");
    return std::move(stack[0]);
}

} // namespace kalmor
