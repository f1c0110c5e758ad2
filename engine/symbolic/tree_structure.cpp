// Tree structure keys and print signatures, the printing of a tree from its key, and sizes.
#include "engine/symbolic/tree_structure.h"

#include <cassert>
#include <cstdint>
#include <vector>

#include "engine/functions/printer.h"

#include "engine/tree/node_codes.h"
#include "engine/tree/operator_node.h"
#include "engine/values/data_type.h"
#include "engine/values/single_variable.h"
#include "engine/values/sized_block.h"

namespace kalmor {

namespace {

// Walks the tree in preorder, parent before children, which is the order ReadPrintNode and
// AppendSignatureOfKey rely on to read a key front to back without offsets. The budget is shared
// by the whole walk through the reference and drops by one per node.
void AppendStructure(const TKaOperatorNode& node, std::string& key, int& budget) {
    // Once the budget is below zero it stays there, so the remaining siblings return at once and
    // add nothing. The negative value is also what tells StructureKey that the key is incomplete.
    if (--budget < 0)
        return;
    AppendNodeEntry(node, key);
    for (const TKaOperatorNode* child : node.Children)
        if (child)
            AppendStructure(*child, key, budget);
}

// Low byte first, as AppendNodeEntry writes it. The casts to unsigned char keep a byte such as
// 0x80 from being sign-extended into the high bits.
std::uint16_t ReadWord(std::string_view key, std::size_t& at) {
    const auto low = static_cast<unsigned char>(key[at]);
    const auto high = static_cast<unsigned char>(key[at + 1]);
    at += 2;
    return static_cast<std::uint16_t>(low | (high << 8));
}

// The node whose key starts at at, its children read after it into nodes and children,
// whose room is reserved beforehand so that the nodes stay where they are.
const TKaPrintNode& ReadPrintNode(std::string_view key, std::size_t& at,
                                  std::vector<TKaPrintNode>& nodes,
                                  std::vector<const TKaPrintNode*>& children) {
    assert(nodes.size() < nodes.capacity() && "room reserved for every node");
    TKaPrintNode& node = nodes.emplace_back();
    node.Code = ReadWord(key, at);
    node.DataType = static_cast<std::uint8_t>(key[at++]);
    if (node.Code == nkConstant) {
        // The key doesn't store a constant's size; it follows from the data type. It must equal
        // the ValueSize that AppendNodeEntry wrote, or everything read afterwards is shifted.
        node.ValueSize = static_cast<std::int16_t>(SizeOfDataType(node.DataType));
        // Points into the key itself, at whatever alignment the offset gives, so the key must
        // outlive the nodes.
        node.Data = reinterpret_cast<const std::byte*>(key.data() + at);
        at += static_cast<std::size_t>(node.ValueSize);
    } else if (node.Code == nkVariable) {
        std::size_t length = 0;
        for (int shift = 0; shift < 32; shift += 8)
            length |= static_cast<std::size_t>(static_cast<unsigned char>(key[at++])) << shift;
        node.Name = key.substr(at, length);
        at += length;
    }
    node.ChildCount = ReadWord(key, at);
    // The slots of this node are claimed before any child is read, so they stay contiguous while
    // the descendants' slots go behind them. A root with two children takes slots 0 and 1; if its
    // first child also has two, those get 2 and 3.
    const std::size_t first = children.size();
    children.resize(first + static_cast<std::size_t>(node.ChildCount));
    node.Children = children.data() + first;
    for (int i = 0; i < node.ChildCount; ++i)
        children[first + static_cast<std::size_t>(i)] = &ReadPrintNode(key, at, nodes, children);
    return node;
}

// Infix signs go between operands, a function's mark before its arguments and the factorial's
// after its operand. The product of 2 and x gives "#", the low byte of opMul, then "x" and its
// zero byte.
void AppendSignature(const TKaOperatorNode& node, std::string& signature) {
    if (node.IsConstant()) {
        signature.push_back('#'); // one number, whatever its digits
        return;
    }
    if (node.IsVariable()) {
        signature.append(node.Variable->Name());
        // The end mark keeps neighbouring names apart: without it "a" next to "bc" would read like
        // "ab" next to "c".
        signature.push_back('\0');
        return;
    }
    const bool infix = node.Code == opMul || node.Code == opDiv || node.Code == opPow;
    // Sums and negations leave no mark of their own, so x + 2 gives just the name x, its end mark
    // and "#".
    if (!infix && node.Code != opAdd && node.Code != opNeg && node.Code != opFact) {
        // A function: its name comes before its arguments.
        signature.push_back('\1');
        signature.push_back(static_cast<char>(node.Code & 0xFF));
    }
    bool first = true;
    for (const TKaOperatorNode* child : node.Children) {
        if (!child)
            continue;
        // Depends on the operands already written, not on the slot index, so an empty first slot
        // doesn't produce a leading sign.
        if (infix && !first)
            signature.push_back(static_cast<char>(node.Code & 0xFF));
        first = false;
        AppendSignature(*child, signature);
    }
    if (node.Code == opFact)
        signature.push_back('!');
}

// The signature of the subtree whose key starts at at, read from the key as AppendSignature
// writes it from the tree.
void AppendSignatureOfKey(std::string_view key, std::size_t& at, std::string& signature) {
    // Any change to the marks in AppendSignature has to be made here too, since signatures from
    // both routes are meant to be comparable.
    const std::uint16_t code = ReadWord(key, at);
    const auto dataType = static_cast<std::uint8_t>(key[at++]);
    if (code == nkConstant) {
        at += static_cast<std::size_t>(SizeOfDataType(dataType));
        at += 2; // no children
        signature.push_back('#');
        return;
    }
    if (code == nkVariable) {
        std::size_t length = 0;
        for (int shift = 0; shift < 32; shift += 8)
            length |= static_cast<std::size_t>(static_cast<unsigned char>(key[at++])) << shift;
        signature.append(key.substr(at, length));
        signature.push_back('\0');
        // Skips the name and the two bytes of its child count, leaving the position at the next
        // sibling's entry.
        at += length + 2;
        return;
    }
    const bool infix = code == opMul || code == opDiv || code == opPow;
    if (!infix && code != opAdd && code != opNeg && code != opFact) {
        signature.push_back('\1');
        signature.push_back(static_cast<char>(code & 0xFF));
    }
    const std::uint16_t children = ReadWord(key, at);
    for (int i = 0; i < children; ++i) {
        if (infix && i != 0)
            signature.push_back(static_cast<char>(code & 0xFF));
        AppendSignatureOfKey(key, at, signature);
    }
    if (code == opFact)
        signature.push_back('!');
}

} // namespace

void AppendNodeEntry(const TKaOperatorNode& node, std::string& key) {
    // The fixed-size parts are gathered here and appended at once.
    char entry[3 + SizedBlock::Capacity + 4];
    std::size_t length = 0;
    entry[length++] = static_cast<char>(node.Code & 0xFF);
    entry[length++] = static_cast<char>(node.Code >> 8);
    entry[length++] = static_cast<char>(node.DataType);
    if (node.IsConstant()) {
        for (int i = 0; i < node.ValueSize; ++i)
            entry[length++] = static_cast<char>(node.Data[i]);
    } else if (node.IsVariable()) {
        // The name goes with its length: a name may hold any byte, "\0" included.
        const std::string& name = node.Variable->Name();
        for (int shift = 0; shift < 32; shift += 8)
            entry[length++] = static_cast<char>((name.size() >> shift) & 0xFF);
        // A name can be longer than the buffer, so the gathered bytes are flushed and the name
        // appended directly. Resetting the length lets the child count start again at the buffer's
        // front.
        key.append(entry, length);
        key.append(name);
        length = 0;
    }
    entry[length++] = static_cast<char>(node.ChildCount() & 0xFF);
    entry[length++] = static_cast<char>(node.ChildCount() >> 8);
    key.append(entry, length);
}

void SignatureOfKey(std::string_view key, std::string& signature) {
    signature.clear();
    std::size_t at = 0;
    AppendSignatureOfKey(key, at, signature);
}

// The smallest entry is two bytes of code, one of type and two of child count. A 28-byte key
// therefore reserves room for 28 / 5 + 1 = 6 nodes. Child slots need no more, because every node
// but the root fills one.
std::string TextOfKey(std::string_view key) {
    // Every entry takes at least five bytes of the key.
    const std::size_t most = key.size() / 5 + 1;
    std::vector<TKaPrintNode> nodes;
    nodes.reserve(most);
    std::vector<const TKaPrintNode*> children;
    children.reserve(most);
    std::size_t at = 0;
    return PrintNode(ReadPrintNode(key, at, nodes, children), true);
}

void PrintSignature(const TKaOperatorNode& root, std::string& signature) {
    signature.clear();
    AppendSignature(root, signature);
}

// The budget may end at exactly zero: a three-node tree passes with maxNodes 3, while with 2 the
// third node takes it to -1 and the key holds only the first two entries.
bool StructureKey(const TKaOperatorNode& root, std::string& key, int maxNodes) {
    key.clear();
    int budget = maxNodes;
    AppendStructure(root, key, budget);
    return budget >= 0;
}

// Counts the root itself, so the result is at least 1; empty child slots add nothing.
int TreeSize(const TKaOperatorNode& root) {
    int size = 1;
    for (const TKaOperatorNode* child : root.Children)
        if (child)
            size += TreeSize(*child);
    return size;
}

} // namespace kalmor
