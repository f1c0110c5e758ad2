// The structure of a tree as a key, and its size.
#include "engine/symbolic/tree_structure.h"

#include "engine/tree/node_codes.h"
#include "engine/tree/operator_node.h"

namespace kalmor {

namespace {

void AppendStructure(const TKaOperatorNode& node, std::string& key, int& budget) {
    if (--budget < 0)
        return;
    key.push_back(static_cast<char>(node.Code & 0xFF));
    key.push_back(static_cast<char>(node.Code >> 8));
    key.push_back(static_cast<char>(node.DataType));
    if (node.IsConstant()) {
        for (int i = 0; i < node.ValueSize; ++i)
            key.push_back(static_cast<char>(node.Data[i]));
    } else if (node.IsVariable()) {
        key.append(node.NodeText());
        key.push_back('\0');
    }
    key.push_back(static_cast<char>(node.ChildCount() & 0xFF));
    key.push_back(static_cast<char>(node.ChildCount() >> 8));
    for (const TKaOperatorNode* child : node.Children)
        if (child)
            AppendStructure(*child, key, budget);
}

void AppendSignature(const TKaOperatorNode& node, std::string& signature) {
    if (node.IsConstant())
        return;
    if (node.IsVariable()) {
        signature.append(node.NodeText());
        signature.push_back('\0');
        return;
    }
    const bool infix = node.Code == opMul || node.Code == opDiv || node.Code == opPow;
    if (!infix && node.Code != opAdd && node.Code != opNeg && node.Code != opFact) {
        // A function: its name comes before its arguments.
        signature.push_back('\1');
        signature.push_back(static_cast<char>(node.Code & 0xFF));
    }
    bool first = true;
    for (const TKaOperatorNode* child : node.Children) {
        if (!child)
            continue;
        if (infix && !first)
            signature.push_back(static_cast<char>(node.Code & 0xFF));
        first = false;
        AppendSignature(*child, signature);
    }
    if (node.Code == opFact)
        signature.push_back('!');
}

} // namespace

void PrintSignature(const TKaOperatorNode& root, std::string& signature) {
    signature.clear();
    AppendSignature(root, signature);
}

bool StructureKey(const TKaOperatorNode& root, std::string& key, int maxNodes) {
    key.clear();
    int budget = maxNodes;
    AppendStructure(root, key, budget);
    return budget >= 0;
}

int TreeSize(const TKaOperatorNode& root) {
    int size = 1;
    for (const TKaOperatorNode* child : root.Children)
        if (child)
            size += TreeSize(*child);
    return size;
}

} // namespace kalmor
