// The structure of a tree as a key (equal keys mean equal trees), and its print signature.
#pragma once

#include <string>
#include <string_view>

#include "engine/tree/operator_node.h"

namespace kalmor {

class TKaOperatorNode;
class TKaVarDepot;

// Writes the key of the tree under root into key; false (key incomplete) when the tree has
// more than maxNodes nodes.
bool StructureKey(const TKaOperatorNode& root, std::string& key, int maxNodes);

// The tree a complete key describes, its variable leaves bound in depot.
NodePtr TreeOfKey(std::string_view key, TKaVarDepot& depot);

// The tokens the printed text of the tree shows, in their printed order, without the digits
// of numbers, brackets and the signs + and -: variable names, function names, a mark for each
// number and the signs *, /, ^ and !. Trees whose texts are equal have equal signatures, so
// different signatures prove different texts without printing.
void PrintSignature(const TKaOperatorNode& root, std::string& signature);

// Nodes of the tree under root.
int TreeSize(const TKaOperatorNode& root);

} // namespace kalmor
