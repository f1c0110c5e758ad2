// The simplifier: local rewrite rules for constants, negations, sums, products, quotients and
// powers, repeated until the printed text of the tree is stable.
#include "engine/symbolic/simplifier.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/functions/printer.h"
#include "engine/functions/tree_function.h"
#include "engine/platform/math_error.h"
#include "engine/platform/text_case.h"
#include "engine/symbolic/rule_nodes.h"
#include "engine/symbolic/tree_structure.h"
#include "engine/tree/node_codes.h"
#include "engine/tree/node_count.h"
#include "engine/tree/operator_node.h"
#include "engine/values/data_type.h"

namespace kalmor {

namespace {

// Passes after which Simplify gives up even without a repeated text.
constexpr int MaxSimplifyPasses = 1000;

bool IsConst(const TKaOperatorNode* node) { return node->Code == nkConstant; }
bool IsVar(const TKaOperatorNode* node) { return node->Code == nkVariable; }

bool IsNegOf(const TKaOperatorNode* node, bool (*inner)(const TKaOperatorNode*)) {
    return node->Code == opNeg && node->ChildCount() == 1 && inner(node->Child(0));
}

bool IsConstValue(const TKaOperatorNode* node, Extended value) {
    return IsConst(node) && node->LeafValue() == value;
}

NodePtr NewConstant(Extended value) {
    if (value == 0.0L)
        value = 0.0L; // no negative zero
    return TKaOperatorNode::CreateExtendedConstant(value);
}

// Replaces parent's child at index by its own child at inner (taken out first).
void ReplaceByChild(TKaOperatorNode& parent, int index, int inner) {
    NodePtr kept = parent.Child(index)->TakeChild(inner);
    parent.SetChild(index, std::move(kept));
}

// What a pass did to the tree. Dissolving a sum into a sum, a power base into a power and a
// product into a product leaves the printed text and the print signature as they were
// (the operands need no brackets either way), except for the first factor of a product at
// the root: there a leading negation loses its brackets. Only the other changes count.
struct PassChanges {
    bool Rewritten = false;
};

// The structure key entry of a child dissolved by Flatten, and where it goes among the
// entries of the node's children as they are now.
struct DissolvedEntry {
    int Index = 0; // of the first child it gave up (of the child after it, when none)
    int Count = 0; // the children it gave up
    std::string Entry;
};

// Phase A: children of the same code (the base only, for a power) give up their children.
// With before set, the dissolved children's entries are returned in it, in the order of the
// children.
void Flatten(TKaOperatorNode& node, bool atRoot, PassChanges& changes,
             std::vector<DissolvedEntry>* before) {
    const bool power = node.Code == opPow;
    for (int i = node.ChildCount() - 1; i >= 0; --i) {
        if (power && i != 0)
            continue;
        if (node.Child(i)->Code != node.Code)
            continue;
        if (node.Code == opMul && atRoot && i == 0)
            changes.Rewritten = true;
        NodePtr dissolved = node.ExtractChild(i);
        const int count = dissolved->ChildCount();
        if (before) {
            DissolvedEntry& waiting = before->emplace_back();
            waiting.Index = i;
            waiting.Count = count;
            AppendNodeEntry(*dissolved, waiting.Entry);
        }
        for (int k = 0; k < count; ++k)
            node.AddChild(i + k, dissolved->TakeChild(k));
    }
    if (!before || before->empty())
        return;
    // In the order of the children, each at the index of its first child: moved on by the
    // children the dissolved ones before it gave up in their places.
    std::reverse(before->begin(), before->end());
    int shift = 0;
    for (DissolvedEntry& waiting : *before) {
        waiting.Index += shift;
        shift += waiting.Count - 1;
    }
}

// The rules below return whether they changed the subtree.

bool SimplifyConstant(TKaOperatorNode& parent, int index) {
    const Extended value = parent.Child(index)->LeafValue();
    if (!(value < 0.0L))
        return false;
    parent.SetChild(index, RuleUnary(opNeg, dtExtended, NewConstant(-value)));
    return true;
}

bool SimplifyNegation(TKaOperatorNode& parent, int index) {
    TKaOperatorNode* node = parent.Child(index);
    TKaOperatorNode* child = node->Child(0);
    if (child->Code == opNeg) {
        NodePtr grandchild = child->TakeChild(0);
        parent.SetChild(index, std::move(grandchild));
        return true;
    }
    if (IsConst(child) && child->LeafValue() <= 0.0L) {
        parent.SetChild(index, NewConstant(-child->LeafValue()));
        return true;
    }
    return false;
}

// A name of the sum rule's list with its occurrence count.
struct NameCount {
    std::string Name;
    int Count;
};

void CountName(std::vector<NameCount>& names, const std::string& name) {
    auto at = std::lower_bound(names.begin(), names.end(), name,
                               [](const NameCount& entry, const std::string& key) {
                                   return CompareText(entry.Name, key) < 0;
                               });
    if (at != names.end() && SameText(at->Name, name))
        ++at->Count;
    else
        names.insert(at, NameCount{name, 1});
}

// Combines the variables of one name (exact match) into one term appended to the sum. The
// new nodes are made before the tree is touched, so the node limit leaves the sum unchanged.
void CombineName(TKaOperatorNode& sum, const std::string& name) {
    const auto signOf = [&name](const TKaOperatorNode* child) {
        if (IsVar(child))
            return child->NodeText() == name ? 1 : 0;
        if (IsNegOf(child, IsVar))
            return child->Child(0)->NodeText() == name ? -1 : 0;
        return 0;
    };
    int net = 0;
    for (int i = sum.ChildCount() - 1; i >= 0; --i)
        net += signOf(sum.Child(i));
    NodePtr term;
    if (net == -1)
        term = TKaOperatorNode::Create(dtExtended, opNeg);
    else if (net != 0) {
        term = TKaOperatorNode::Create(dtExtended, opMul);
        term->AddChild(-1, NewConstant(static_cast<Extended>(net)));
    }
    NodePtr kept;
    for (int i = sum.ChildCount() - 1; i >= 0; --i) {
        TKaOperatorNode* child = sum.Child(i);
        const int sign = signOf(child);
        if (sign == 0)
            continue;
        if (!kept)
            kept = sign > 0 ? sum.TakeChild(i) : child->TakeChild(0);
        sum.DeleteChild(i);
    }
    if (term) {
        term->AddChild(-1, std::move(kept));
        sum.AddChild(-1, std::move(term));
    }
}

bool IsSumConstant(const TKaOperatorNode* node) { return IsConst(node) || IsNegOf(node, IsConst); }

// The end of the sum and product rules on the node at parent's child index: with more than
// one constant (those isFolded finds) they give way to folded, appended or alone; a single
// remaining child replaces the node, and no child at all the identity.
bool EndFold(TKaOperatorNode& parent, int index, int constants, Extended folded,
             bool (*isFolded)(const TKaOperatorNode*), Extended identity) {
    TKaOperatorNode& node = *parent.Child(index);
    if (constants > 1) {
        for (int i = node.ChildCount() - 1; i >= 0; --i)
            if (isFolded(node.Child(i)))
                node.DeleteChild(i);
        NodePtr constant = NewConstant(folded);
        if (node.ChildCount() == 0)
            parent.SetChild(index, std::move(constant));
        else
            node.AddChild(-1, std::move(constant));
    } else if (node.ChildCount() == 1) {
        ReplaceByChild(parent, index, 0);
    } else if (node.ChildCount() == 0) {
        parent.SetChild(index, NewConstant(identity));
    } else {
        return false;
    }
    return true;
}

bool SimplifySum(TKaOperatorNode& parent, int index) {
    TKaOperatorNode& node = *parent.Child(index);
    bool changed = false;
    int constants = 0;
    Extended total = 0.0L;
    std::vector<NameCount> names;
    for (int i = node.ChildCount() - 1; i >= 0; --i) {
        TKaOperatorNode* child = node.Child(i);
        if (IsConst(child)) {
            const Extended value = child->LeafValue();
            if (value == 0.0L) {
                node.DeleteChild(i);
                changed = true;
                continue;
            }
            ++constants;
            total = CheckedAdd(total, value);
        } else if (IsNegOf(child, IsConst)) {
            const Extended value = child->Child(0)->LeafValue();
            if (value == 0.0L) {
                node.DeleteChild(i);
                changed = true;
                continue;
            }
            ++constants;
            total = CheckedSub(total, value);
        } else if (IsVar(child)) {
            CountName(names, child->NodeText());
        } else if (IsNegOf(child, IsVar)) {
            CountName(names, child->Child(0)->NodeText());
        }
    }
    for (int i = static_cast<int>(names.size()) - 1; i >= 0; --i)
        if (names[static_cast<std::size_t>(i)].Count == 1)
            names.erase(names.begin() + i);
    for (const NameCount& entry : names)
        CombineName(node, entry.Name); // two or more of the name: they become one term
    changed = changed || !names.empty();

    return EndFold(parent, index, constants, total, IsSumConstant, 0.0L) || changed;
}

bool SimplifyProduct(TKaOperatorNode& parent, int index) {
    TKaOperatorNode& node = *parent.Child(index);
    bool changed = false;
    int negations = 0;
    for (int i = 1; i < node.ChildCount(); ++i) {
        if (node.Child(i)->Code != opNeg)
            continue;
        NodePtr inner = node.Child(i)->TakeChild(0);
        node.SetChild(i, std::move(inner));
        ++negations;
    }
    changed = negations != 0;
    if (negations % 2 != 0) {
        if (node.Child(0)->Code == opNeg)
            ReplaceByChild(node, 0, 0);
        else {
            NodePtr negation = TKaOperatorNode::Create(node.DataType, opNeg);
            negation->AddChild(-1, node.TakeChild(0));
            node.SetChild(0, std::move(negation));
        }
    }

    int constants = 0;
    Extended product = 1.0L;
    for (int i = node.ChildCount() - 1; i >= 0; --i) {
        TKaOperatorNode* child = node.Child(i);
        if (!IsConst(child))
            continue;
        const Extended value = child->LeafValue();
        if (value == 0.0L) {
            parent.SetChild(index, NewConstant(0.0L));
            return true;
        }
        if (value == 1.0L) {
            node.DeleteChild(i);
            changed = true;
            continue;
        }
        ++constants;
        product = CheckedMul(product, value);
    }
    return EndFold(parent, index, constants, product, IsConst, 1.0L) || changed;
}

// The constants among the children after the first (divisors, exponents): drops the 1s
// (setting changed), multiplies the others into product and returns how many those are.
int FoldTailConstants(TKaOperatorNode& node, Extended& product, bool& changed) {
    int constants = 0;
    for (int i = node.ChildCount() - 1; i >= 1; --i) {
        TKaOperatorNode* child = node.Child(i);
        if (!IsConst(child))
            continue;
        if (child->LeafValue() == 1.0L) {
            node.DeleteChild(i);
            changed = true;
            continue;
        }
        ++constants;
        product = CheckedMul(product, child->LeafValue());
    }
    return constants;
}

// Removes the constants among the children after the first, once they are folded.
void DeleteTailConstants(TKaOperatorNode& node) {
    for (int i = node.ChildCount() - 1; i >= 1; --i)
        if (IsConst(node.Child(i)))
            node.DeleteChild(i);
}

bool SimplifyQuotient(TKaOperatorNode& parent, int index) {
    TKaOperatorNode& node = *parent.Child(index);
    for (int i = node.ChildCount() - 1; i >= 1; --i)
        if (IsConstValue(node.Child(i), 0.0L))
            return false; // left for evaluation to report
    if (IsConstValue(node.Child(0), 0.0L)) {
        parent.SetChild(index, NewConstant(0.0L));
        return true;
    }
    Extended product = 1.0L;
    bool changed = false;
    const int constants = FoldTailConstants(node, product, changed);
    if (constants > 1) {
        DeleteTailConstants(node);
        node.AddChild(1, NewConstant(product));
    } else if (node.ChildCount() == 1) {
        ReplaceByChild(parent, index, 0);
    } else {
        return changed;
    }
    return true;
}

bool SimplifyPower(TKaOperatorNode& parent, int index) {
    TKaOperatorNode& node = *parent.Child(index);
    for (int i = node.ChildCount() - 1; i >= 1; --i)
        if (IsConstValue(node.Child(i), 0.0L)) {
            parent.SetChild(index, NewConstant(1.0L));
            return true;
        }
    if (IsConstValue(node.Child(0), 1.0L)) {
        parent.SetChild(index, NewConstant(1.0L));
        return true;
    }
    Extended product = 1.0L;
    bool changed = false;
    const int constants = FoldTailConstants(node, product, changed);
    // (a^b)^n is a^(b*n) for whole n only: (x^2)^0.5 is abs(x), not x.
    bool mergeable = constants > 1;
    for (int i = 2; mergeable && i < node.ChildCount(); ++i)
        mergeable = IsWholeConstant(*node.Child(i));
    if (mergeable) {
        DeleteTailConstants(node);
        node.AddChild(-1, NewConstant(product));
        changed = true;
    } else if (node.ChildCount() == 1) {
        ReplaceByChild(parent, index, 0);
        return true;
    }
    if (node.ChildCount() == 2 && IsConst(node.Child(0)) && IsConst(node.Child(1)) &&
        node.Child(0)->LeafValue() == 0.0L && node.Child(1)->LeafValue() > 0.0L) {
        parent.SetChild(index, NewConstant(0.0L));
        return true;
    }
    return changed;
}

// One bottom-up pass over the subtree at parent's child index; atRoot says that it is the
// whole tree. With before set, the subtree's key as it was is appended to it.
void SimplifySubtree(TKaOperatorNode& parent, int index, bool atRoot, PassChanges& changes,
                     std::string* before) {
    TKaOperatorNode& node = *parent.Child(index);
    const bool flattens = node.Code == opAdd || node.Code == opMul || node.Code == opPow;
    if (!before) {
        if (flattens)
            Flatten(node, atRoot, changes, nullptr);
        for (int i = 0; i < node.ChildCount(); ++i)
            SimplifySubtree(node, i, false, changes, nullptr);
    } else {
        AppendNodeEntry(node, *before);
        std::vector<DissolvedEntry> dissolved;
        if (flattens)
            Flatten(node, atRoot, changes, &dissolved);
        auto next = dissolved.begin();
        for (int i = 0; i < node.ChildCount(); ++i) {
            for (; next != dissolved.end() && next->Index == i; ++next)
                before->append(next->Entry);
            SimplifySubtree(node, i, false, changes, before);
        }
        for (; next != dissolved.end(); ++next)
            before->append(next->Entry); // dissolved children that had none
    }
    bool changed = false;
    switch (node.Code) {
    case nkConstant:
        changed = SimplifyConstant(parent, index);
        break;
    case opNeg:
        changed = SimplifyNegation(parent, index);
        break;
    case opAdd:
        changed = SimplifySum(parent, index);
        break;
    case opMul:
        changed = SimplifyProduct(parent, index);
        break;
    case opDiv:
        changed = SimplifyQuotient(parent, index);
        break;
    case opPow:
        changed = SimplifyPower(parent, index);
        break;
    default:
        break;
    }
    changes.Rewritten = changes.Rewritten || changed;
}

// One pass over the function's tree, which must exist; with before set, the structure key
// of the tree as it was is written to it.
PassChanges SimplifyTree(TKaMathTreeFunction& function, std::string* before) {
    PassChanges changes;
    if (before)
        before->clear();
    NodePtr holder = TKaOperatorNode::Create(dtExtended, opNeg);
    holder->AddChild(-1, function.TakeTree());
    try {
        SimplifySubtree(*holder, 0, true, changes, before);
    } catch (...) {
        function.SetTree(holder->TakeChild(0));
        throw;
    }
    function.SetTree(holder->TakeChild(0));
    return changes;
}

} // namespace

void SimplifyNode(TKaOperatorNode& parent, int index) {
    PassChanges changes;
    SimplifySubtree(parent, index, false, changes, nullptr);
}

namespace {
// The stopping rule of repeated passes, asked after every pass. Printing is the costly part,
// so a pass is judged without it where that is certain; only a pass that keeps the print
// signature has both texts printed, the one before the pass from its structure key.
class TSimplifyStop {
  public:
    // Where the first pass writes the key of the tree it starts from.
    std::string* FirstKey() { return &Key_; }

    bool AfterPass(const TKaMathTreeFunction& function, const PassChanges& changes, int pass) {
        if (NothingRewritten(changes))
            return true;
        if (pass == 0)
            SignatureOfKey(Key_, Signature_);
        Seen_.insert(Key_);
        StructureKey(*function.Tree(), NextKey_, NodeCount());
        if (SameTree() || TreeSeenBefore())
            return true;
        SignatureOfKey(NextKey_, NextSignature_);
        if (SameText(function))
            return true;
        Key_.swap(NextKey_); // later passes start from the tree of the last key
        Signature_.swap(NextSignature_);
        return false;
    }

  private:
    // The pass changed nothing, or only dissolved nodes into their like: the text stays.
    static bool NothingRewritten(const PassChanges& changes) { return !changes.Rewritten; }
    // An unchanged tree has an unchanged text.
    bool SameTree() const { return NextKey_ == Key_; }
    // A tree that comes back after several passes: the rules would cycle.
    bool TreeSeenBefore() const { return Seen_.count(NextKey_) != 0; }
    // The printed text is the one before the pass; a changed print signature is a changed text.
    bool SameText(const TKaMathTreeFunction& function) {
        if (NextSignature_ != Signature_) {
            TextKnown_ = false;
            return false;
        }
        if (!TextKnown_)
            Text_ = TextOfKey(Key_);
        std::string next = FunctionText(function);
        if (next == Text_)
            return true;
        Text_ = std::move(next);
        TextKnown_ = true;
        return false;
    }

    std::unordered_set<std::string> Seen_;
    std::string Key_;
    std::string Signature_;
    std::string NextKey_;
    std::string NextSignature_;
    std::string Text_; // the text before the pass, when TextKnown_
    bool TextKnown_ = false;
};
} // namespace

void SimplifyOnce(TKaMathTreeFunction& function) {
    if (function.Tree())
        SimplifyTree(function, nullptr);
}

void Simplify(TKaMathTreeFunction& function) {
    // Passes until the stopping rule ends them, at most MaxSimplifyPasses.
    if (!function.Tree())
        return;
    TSimplifyStop stop;
    for (int pass = 0; pass < MaxSimplifyPasses; ++pass)
        if (stop.AfterPass(function, SimplifyTree(function, pass == 0 ? stop.FirstKey() : nullptr),
                           pass))
            return;
}

} // namespace kalmor
