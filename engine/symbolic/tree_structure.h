// The structure of a tree as a key (equal keys mean equal trees), and its print signature.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tree/operator_node.h"
#include "engine/values/var_depot.h"

namespace kalmor {

class TKaOperatorNode;

// Writes the key of the tree under root into key; false (key incomplete) when the tree has
// more than maxNodes nodes.
bool StructureKey(const TKaOperatorNode& root, std::string& key, int maxNodes);

// Appends the key's entry of node alone (code, type, value or name, and the count of its
// child slots); a key is each node's entry followed by the keys of its children.
void AppendNodeEntry(const TKaOperatorNode& node, std::string& key);

// A tree rebuilt from its key, with stores of its own that hold each variable under its exact
// name (names that differ only in letter case go to different stores).
struct TKaRebuiltTree {
    std::vector<std::unique_ptr<TKaVarDepot>> Stores;
    NodePtr Root; // destroyed before the stores
};

// The tree a complete key describes.
TKaRebuiltTree TreeOfKey(std::string_view key);

// The tokens the printed text of the tree shows, in their printed order, without the digits
// of numbers, brackets and the signs + and -: variable names, function names, a mark for each
// number and the signs *, /, ^ and !. Trees whose texts are equal have equal signatures, so
// different signatures prove different texts without printing.
void PrintSignature(const TKaOperatorNode& root, std::string& signature);

// The print signature of the tree a complete key describes, read from the key alone.
void SignatureOfKey(std::string_view key, std::string& signature);

// Nodes of the tree under root.
int TreeSize(const TKaOperatorNode& root);

} // namespace kalmor
