// Operator nodes: creation, children, copies and destruction under the live-node limit.
#include "engine/tree/operator_node.h"

#include <cassert>
#include <cstring>

#include "engine/numtext/number_text.h"
#include "engine/platform/text_case.h"
#include "engine/tree/function_table.h"
#include "engine/tree/node_codes.h"
#include "engine/tree/node_count.h"
#include "engine/tree/node_pool_option.h"
#include "engine/tree/routine_binding.h"
#include "engine/values/data_type.h"
#include "engine/values/single_variable.h"
#include "engine/values/type_conversion.h"
#include "engine/values/var_depot.h"
#include "engine/values/variable_errors.h"

namespace kalmor {

namespace {

// Free node-sized blocks, linked through their first bytes; blocks are cut from chunks that
// are kept for reuse, never given back.
union NodeBlock {
    // The link shares its bytes with the node, so it holds a meaning only while the block is free;
    // constructing a node there overwrites it.
    NodeBlock* Next;
    alignas(TKaOperatorNode) std::byte Bytes[sizeof(TKaOperatorNode)];
};

constexpr std::size_t BlocksPerChunk = 256;

struct NodeStore {
    NodeBlock* Free = nullptr;
};

// Called only from the pooled branches of operator new and operator delete, so a build without the
// pool never uses it.
[[maybe_unused]] NodeStore& Store() {
    static NodeStore store;
    return store;
}

[[maybe_unused]] void AddChunk(NodeStore& store) {
    auto* chunk = static_cast<NodeBlock*>(::operator new(sizeof(NodeBlock) * BlocksPerChunk));
    // Each block is pushed in front of the list, so blocks are handed out from the chunk's end:
    // chunk[255] first, chunk[0] last.
    for (std::size_t i = 0; i < BlocksPerChunk; ++i) {
        chunk[i].Next = store.Free;
        store.Free = &chunk[i];
    }
}

} // namespace

// Only storage is handled here; the live-node count belongs to the constructor and destructor.
// When the constructor throws, the language passes the block to operator delete, so it returns to
// the free list.
void* TKaOperatorNode::operator new(std::size_t size) {
    assert(size == sizeof(TKaOperatorNode) && "a node block holds one node");
    if constexpr (PooledNodes) {
        NodeStore& store = Store();
        if (!store.Free)
            AddChunk(store);
        NodeBlock* block = store.Free;
        store.Free = block->Next;
        return block;
    } else {
        return ::operator new(size);
    }
}

void TKaOperatorNode::operator delete(void* block) noexcept {
    if constexpr (PooledNodes) {
        if (!block)
            return;
        NodeStore& store = Store();
        // The node's destructor has already run, so its bytes may be overwritten by the link. The
        // block becomes the head of the list and is the next one handed out.
        auto* freed = static_cast<NodeBlock*>(block);
        freed->Next = store.Free;
        store.Free = freed;
    } else {
        ::operator delete(block);
    }
}

TKaOperatorNode::TKaOperatorNode(std::uint8_t dataType, std::uint16_t code) {
    const int size = SizeOfDataType(dataType);
    // An unknown type must be refused before the node is counted: a constructor that throws gets
    // no destructor call, so nothing would take the count back.
    if (size < 0)
        throw EWrongDataType();
    CountNewNode(); // last step that can fail: nothing is left behind when it does
    Code = code;
    DataType = dataType;
    ValueSize = static_cast<std::int16_t>(size);
    ResultBuffer.GetSizedMem(static_cast<std::uint16_t>(size));
}

TKaOperatorNode::~TKaOperatorNode() {
    // Deleting a child runs this destructor for its whole subtree. Null slots left by TakeChild
    // are harmless to delete, and with OwnsChildren off the children stay alive and counted.
    if (OwnsChildren)
        for (TKaOperatorNode* child : Children)
            delete child;
    UncountNode();
}

NodePtr TKaOperatorNode::Create(std::uint8_t dataType, std::uint16_t code) {
    // The node is held by a NodePtr before binding, so when BindRoutines refuses the type the node
    // is destroyed and uncounted again.
    NodePtr node(new TKaOperatorNode(dataType, code));
    BindRoutines(*node);
    return node;
}

NodePtr TKaOperatorNode::CreateConstant(std::uint8_t dataType, const void* value) {
    NodePtr node(new TKaOperatorNode(dataType, nkConstant));
    std::memcpy(node->ResultBuffer.Data(), value, static_cast<std::size_t>(node->ValueSize));
    // Data points into the node's own buffer, so a constant is read the same way as a variable and
    // does not depend on the caller's value afterwards.
    node->Data = node->ResultBuffer.Data();
    BindRoutines(*node);
    return node;
}

NodePtr TKaOperatorNode::CreateExtendedConstant(Extended value) {
    return CreateConstant(dtExtended, &value);
}

NodePtr TKaOperatorNode::CreateVariable(std::uint8_t dataType, std::string_view name,
                                        TKaVarDepot& depot) {
    NodePtr node(new TKaOperatorNode(dataType, nkVariable));
    node->VarDepot = &depot;
    node->Variable = depot.AddVariable(name, dataType);
    // The leaf keeps the address of the variable's value rather than a copy, so evaluation reads
    // whatever is stored there at that time.
    node->Data = node->Variable->Value();
    BindRoutines(*node);
    return node;
}

NodePtr TKaOperatorNode::CreateAssignedVariable(std::uint8_t dataType, std::string_view name,
                                                const void* value, TKaVarDepot& depot) {
    NodePtr node(new TKaOperatorNode(dataType, nkVariable));
    node->VarDepot = &depot;
    node->Variable = depot.AssignVariable(name, value, dataType);
    node->Data = node->Variable->Value();
    BindRoutines(*node);
    return node;
}

NodePtr TKaOperatorNode::CreateDifference(NodePtr minuend, NodePtr subtrahend) {
    // 7 - 3 is built as 7 + (-3). Both operator nodes are created before either operand is moved,
    // so if the second creation throws, the parameters still own and destroy the operands.
    NodePtr sum = Create(minuend->DataType, opAdd);
    NodePtr negation = Create(minuend->DataType, opNeg);
    negation->AddChild(-1, std::move(subtrahend));
    sum->AddChild(-1, std::move(minuend));
    sum->AddChild(-1, std::move(negation));
    return sum;
}

// A refused child is destroyed with the parameter on return. An index past the end appends: with
// two children, index 2 and index 5 both put the child last.
void TKaOperatorNode::AddChild(int index, NodePtr child) {
    if (!child || IsLeafCode(Code))
        return;
    if (index >= 0 && static_cast<std::size_t>(index) <= Children.size())
        Children.insert(Children.begin() + index, child.get());
    else
        Children.push_back(child.get());
    // Ownership is given up only once the slot holds the pointer; growing the slots can throw, and
    // the child would leak if released earlier.
    child.release();
}

void TKaOperatorNode::DeleteChild(int index) {
    if (Code < 10)
        return;
    assert(index >= 0 && index < ChildCount() && "DeleteChild: index out of range");
    delete Children[static_cast<std::size_t>(index)];
    Children.erase(Children.begin() + index);
}

NodePtr TKaOperatorNode::TakeChild(int index) {
    assert(index >= 0 && index < ChildCount() && "TakeChild: index out of range");
    NodePtr child(Children[static_cast<std::size_t>(index)]);
    // The null keeps the destructor from deleting the child a second time and keeps the other
    // children's indexes; SetChild can fill the slot again.
    Children[static_cast<std::size_t>(index)] = nullptr;
    return child;
}

NodePtr TKaOperatorNode::ExtractChild(int index) {
    NodePtr child = TakeChild(index);
    // Later children move down by one index.
    Children.erase(Children.begin() + index);
    return child;
}

void TKaOperatorNode::SetChild(int index, NodePtr child) {
    assert(index >= 0 && index < ChildCount() && "SetChild: index out of range");
    TKaOperatorNode*& slot = Children[static_cast<std::size_t>(index)];
    // Putting the same node back must not destroy it. Otherwise the old node goes, whatever
    // OwnsChildren says.
    if (slot != child.get())
        delete slot;
    slot = child.release();
}

bool TKaOperatorNode::ContainsVariable(std::string_view name) const {
    if (Code == nkVariable)
        return SameText(Variable->Name(), name);
    for (const TKaOperatorNode* child : Children)
        if (child && child->ContainsVariable(name))
            return true;
    return false;
}

NodePtr TKaOperatorNode::Clone(TKaVarDepot* depot) const {
    // One record serves the whole recursion, so leaves in different branches can share an
    // assignment.
    LastAssigned last;
    return CloneInto(depot, last);
}

NodePtr TKaOperatorNode::BoundVariable(std::uint8_t dataType, TKaVarDepot& depot,
                                       TKaSingleVariable& variable) {
    NodePtr node(new TKaOperatorNode(dataType, nkVariable));
    node->VarDepot = &depot;
    node->Variable = &variable;
    node->Data = variable.Value();
    BindRoutines(*node);
    return node;
}

NodePtr TKaOperatorNode::CloneInto(TKaVarDepot* depot, LastAssigned& last) const {
    if (Code == nkConstant)
        return CreateConstant(DataType, Data);
    if (Code == nkVariable) {
        TKaVarDepot& target = depot ? *depot : *VarDepot;
        // A leaf's type can differ from its variable's; then the value is assigned again under the
        // leaf's type, even in the same depot.
        if (&target == VarDepot && Variable->DataType() == DataType) {
            // Assigning the variable its own value would leave it as it is: bound directly.
            return BoundVariable(DataType, *VarDepot, *Variable);
        }
        // The same variable assigned again with nothing assigned in between changes nothing:
        // its leaves after the first are bound to the target directly (a lookup saved).
        if (last.Source == Variable && last.Depot == &target && last.DataType == DataType)
            return BoundVariable(DataType, target, *last.Target);
        // The value is copied first: assigning into the variable's own depot overwrites it.
        SizedBlock value(static_cast<std::uint16_t>(ValueSize));
        std::memcpy(value.Data(), Data, static_cast<std::size_t>(ValueSize));
        NodePtr node = CreateAssignedVariable(DataType, Variable->Name(), value.Data(), target);
        // Cloning x*x+y+x into another depot assigns the first x and binds the second directly; y
        // then replaces the record, so the last x is assigned again.
        last = {Variable, &target, node->Variable, DataType};
        return node;
    }
    // The copy owns its children even if this node does not. Null slots are dropped, so children
    // a, null, b become a, b with new indexes. If a node is refused midway, the NodePtrs destroy
    // the part already copied.
    NodePtr copy = Create(DataType, Code);
    copy->Children.reserve(Children.size());
    for (const TKaOperatorNode* child : Children)
        if (child)
            copy->AddChild(-1, child->CloneInto(depot, last));
    return copy;
}

std::string TKaOperatorNode::NodeText() const {
    if (Code == nkConstant)
        return ValueToStr(Data, DataType);
    if (Code == nkVariable)
        return Variable->Name();
    return std::string(NodeCodeText(Code));
}

Extended TKaOperatorNode::LeafValue() const {
    assert((Code == nkConstant || Code == nkVariable) && "LeafValue of a non-leaf");
    // Data is read at the call, so a variable leaf gives its present value.
    return ValueAsExtended(Data, DataType);
}

} // namespace kalmor
