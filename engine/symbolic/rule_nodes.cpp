// Building blocks shared by the derivative and antiderivative rules.
#include "engine/symbolic/rule_nodes.h"

#include <cassert>
#include <cmath>
#include <utility>

#include "engine/tree/node_codes.h"
#include "engine/values/data_type.h"
#include "engine/values/sized_block.h"
#include "engine/values/type_conversion.h"

namespace kalmor {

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

NodePtr RuleBinary(std::uint16_t code, std::uint8_t dataType, NodePtr first, NodePtr second) {
    NodePtr node = TKaOperatorNode::Create(dataType, code);
    node->AddChild(-1, std::move(first));
    node->AddChild(-1, std::move(second));
    return node;
}

NodePtr RuleLogarithmByLn(std::uint8_t dataType, NodePtr argument, Extended base) {
    return RuleBinary(opDiv, dataType, RuleUnary(fnLn, dataType, std::move(argument)),
                      RuleUnary(fnLn, dataType, RuleConstant(dataType, base)));
}

NodePtr RuleTailProduct(const TKaOperatorNode& node, TKaVarDepot& depot) {
    assert(node.ChildCount() >= 2 && "a quotient or power has at least two children");
    if (node.ChildCount() == 2)
        return node.Child(1)->Clone(&depot);
    NodePtr product = TKaOperatorNode::Create(node.DataType, opMul);
    for (int i = 1; i < node.ChildCount(); ++i)
        product->AddChild(-1, node.Child(i)->Clone(&depot));
    return product;
}

NodePtr RuleWithTail(const TKaOperatorNode& node, NodePtr first, TKaVarDepot& depot) {
    NodePtr result = TKaOperatorNode::Create(node.DataType, node.Code);
    result->AddChild(-1, std::move(first));
    for (int i = 1; i < node.ChildCount(); ++i)
        result->AddChild(-1, node.Child(i)->Clone(&depot));
    return result;
}

bool IsWholeConstant(const TKaOperatorNode& node) {
    if (!node.IsConstant())
        return false;
    const Extended value = node.LeafValue();
    return std::truncl(value) == value;
}

bool IsNotContinuous(std::uint16_t code) {
    switch (code) {
    case fnTrunc:
    case fnRound:
    case fnFrac:
    case fnSgn:
    case fnAbs:
    case fnZero:
    case fnHeav:
    case fnCeil:
    case fnFloor:
    case fnPhase:
    case fnRnd:
        return true;
    default:
        return false;
    }
}

} // namespace kalmor
