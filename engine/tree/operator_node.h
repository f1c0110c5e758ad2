// Operator nodes: the tree every formula is made of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/extended.h"
#include "engine/tree/node_children.h"
#include "engine/values/sized_block.h"

namespace kalmor {

class TKaOperatorNode;
class TKaVarDepot;
class TKaSingleVariable;

// Typed routines, bound once when a node is created (by Code and DataType).
using TKaInfixRoutine = bool (*)(std::byte* acc, const std::byte* operand);
using TKaNegateRoutine = void (*)(std::byte* value);
using TKaFunctionRoutine = bool (*)(std::uint16_t code, std::byte* value);
// The node's evaluation entry: writes the node's value to dest and the outcome to ErrorText.
using TKaEvaluateRoutine = void (*)(TKaOperatorNode& node, std::byte* dest);
// The same evaluation for dtExtended nodes, returning the value that Evaluate writes to dest.
using TKaExtendedRoutine = Extended (*)(TKaOperatorNode& node);

using NodePtr = std::unique_ptr<TKaOperatorNode>;

// A node of a formula tree. A plain record of fields, as the engine's other parts read and
// rewrite them; nodes are made only by the factories below, each counted in NodeCount.
class TKaOperatorNode {
  public:
    // General node (operators, functions) with an empty child list.
    static NodePtr Create(std::uint8_t dataType, std::uint16_t code);
    // nkConstant leaf holding a copy of SizeOfDataType(dataType) bytes at value.
    static NodePtr CreateConstant(std::uint8_t dataType, const void* value);
    static NodePtr CreateExtendedConstant(Extended value);
    // nkVariable leaf bound to the variable name of depot (created there with value 0 first).
    static NodePtr CreateVariable(std::uint8_t dataType, std::string_view name, TKaVarDepot& depot);
    // nkVariable leaf bound to name of depot after value was assigned to it.
    static NodePtr CreateAssignedVariable(std::uint8_t dataType, std::string_view name,
                                          const void* value, TKaVarDepot& depot);
    // opAdd(minuend, opNeg(subtrahend)) with the minuend's DataType; takes both over.
    static NodePtr CreateDifference(NodePtr minuend, NodePtr subtrahend);

    ~TKaOperatorNode();
    TKaOperatorNode(const TKaOperatorNode&) = delete;
    // Node storage: a free list of node-sized blocks, or the global allocator in builds
    // whose sanitizers must see every node come and go.
    static void* operator new(std::size_t size);
    static void operator delete(void* block) noexcept;
    TKaOperatorNode& operator=(const TKaOperatorNode&) = delete;

    void Evaluate(std::byte* dest) { EvaluateRoutine(*this, dest); }

    // Nothing for a null child or a leaf; inserts before index when index >= 0, appends when
    // index < 0. The node takes the child over.
    void AddChild(int index, NodePtr child);
    // Destroys the child at index (whatever OwnsChildren says) and removes its slot.
    void DeleteChild(int index);
    int ChildCount() const { return static_cast<int>(Children.size()); }
    TKaOperatorNode* Child(int index) const { return Children[static_cast<std::size_t>(index)]; }
    // Takes the child at index out of the tree; its slot stays, holding null.
    NodePtr TakeChild(int index);
    // Takes the child at index out and removes its slot.
    NodePtr ExtractChild(int index);
    // Puts child into the slot at index, destroying a node still there.
    void SetChild(int index, NodePtr child);

    // True when a variable leaf of this subtree has the name (letter case ignored).
    bool ContainsVariable(std::string_view name) const;
    // Deep copy; variable leaves are assigned into depot, or into their own depot when null.
    NodePtr Clone(TKaVarDepot* depot) const;
    // Constant: its number text; variable: its name; otherwise the code's fixed text.
    std::string NodeText() const;
    void SetOwnsChildren(bool owns) { OwnsChildren = owns; }

    // The value of a leaf as Extended (constant or variable).
    Extended LeafValue() const;
    bool IsConstant() const { return Code == 1; }
    bool IsVariable() const { return Code == 2; }

    // Fields. Those every evaluation reads come first, within the node's first cache line.
    std::string ErrorText;                        // empty: the value is valid
    TKaExtendedRoutine ExtendedRoutine = nullptr; // dtExtended nodes only
    std::byte* Data = nullptr;                    // constant: ResultBuffer; variable: its value
    NodeChildren Children;                        // owned while OwnsChildren; slots may be null
    TKaEvaluateRoutine EvaluateRoutine = nullptr;
    std::uint16_t Code = 0;
    std::uint8_t DataType = 0;
    std::int16_t ValueSize = 0;
    bool OwnsChildren = true;
    // An operator's scratch for its second and later operands; a constant's own value (a node
    // is one or the other, so one block serves both).
    SizedBlock ResultBuffer;
    TKaVarDepot* VarDepot = nullptr;       // variable leaves only
    TKaSingleVariable* Variable = nullptr; // variable leaves only
    TKaNegateRoutine NegateRoutine = nullptr;
    TKaInfixRoutine InfixRoutine = nullptr;
    TKaFunctionRoutine FunctionRoutine = nullptr;

  private:
    TKaOperatorNode(std::uint8_t dataType, std::uint16_t code);

    // The variable a clone assigned last, and where.
    struct LastAssigned {
        const TKaSingleVariable* Source = nullptr;
        TKaVarDepot* Depot = nullptr;
        TKaSingleVariable* Target = nullptr;
        std::uint8_t DataType = 0;
    };
    NodePtr CloneInto(TKaVarDepot* depot, LastAssigned& last) const;
    // A variable leaf bound to variable of depot, without assigning it.
    static NodePtr BoundVariable(std::uint8_t dataType, TKaVarDepot& depot,
                                 TKaSingleVariable& variable);
};

} // namespace kalmor
