// The structure of a tree as a key (equal keys mean equal trees), its print signature, and
// its text printed from the key.
#pragma once

#include <string>
#include <string_view>

namespace kalmor {

class TKaOperatorNode;

// Writes the key of the tree under root into key; false (key incomplete) when the tree has
// more than maxNodes nodes.
bool StructureKey(const TKaOperatorNode& root, std::string& key, int maxNodes);

// Appends the key's entry of node alone (code, type, value or name, and the count of its
// child slots); a key is each node's entry followed by the keys of its children.
void AppendNodeEntry(const TKaOperatorNode& node, std::string& key);

// The printed text of the tree a complete key describes (PrintNode of the root), read from
// the key without building the tree. Raises EKaMathTreeFunction where PrintNode does.
std::string TextOfKey(std::string_view key);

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
