// The differencer: derivative rules for every node kind, with the chain rule, and the creator
// that applies them order after order.
#include "engine/symbolic/differencer.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/functions/creator_errors.h"
#include "engine/functions/tree_function.h"
#include "engine/numeric/numeric_errors.h"
#include "engine/parser/nesting_limit.h"
#include "engine/platform/text_case.h"
#include "engine/symbolic/collected_derivative.h"
#include "engine/symbolic/rule_nodes.h"
#include "engine/symbolic/simplifier.h"
#include "engine/symbolic/symbolic_errors.h"
#include "engine/symbolic/transform_source.h"
#include "engine/symbolic/tree_structure.h"
#include "engine/tree/function_table.h"
#include "engine/tree/node_codes.h"
#include "engine/tree/node_count.h"
#include "engine/tree/node_errors.h"
#include "engine/values/data_type.h"
#include "engine/values/var_depot.h"

namespace kalmor {

namespace {

// A product of the factors; a single factor stands alone, none gives the constant 1.
NodePtr ProductOf(std::uint8_t dataType, std::vector<NodePtr>& factors) {
    if (factors.size() == 1)
        return std::move(factors.front());
    if (factors.empty())
        return RuleConstant(dataType, 1.0L);
    NodePtr product = TKaOperatorNode::Create(dataType, opMul);
    for (NodePtr& factor : factors)
        product->AddChild(-1, std::move(factor));
    return product;
}

// The work of repeated derivation, counted in nodes of the derivatives made, after which
// the plain way gives up (in about a second) as if the node limit had been reached.
constexpr std::int64_t MaxRepeatEffort = 2000000;
// The depth at which repeated derivation gives up as well: every walk over a tree recurses.
constexpr int MaxRepeatDepth = 2 * MaxNestingDepth;
// Trees up to this size are remembered to find derivatives that repeat.
constexpr int MaxRememberedSize = 256;
// How many times its tree a derivative grows at most, as far as it pays to count its nodes
// before building it (a product's derivative grows about threefold).
constexpr double MaxLikelyGrowth = 8.0;

// Beyond this tree size after an order, repeated derivation goes over to the collecting form:
// the rules' trees then grow severalfold with every order while the collected form stays
// small. Derivatives whose trees stay within it are made the specified ways, as ever.
constexpr std::int64_t MaxSpecifiedSize = 20000;
// The terms the collecting form may have, in one derivative and over all orders (well below a
// second of work), before it gives up.
constexpr int MaxCollectedTerms = 20000;
constexpr std::int64_t MaxCollectedWork = 200000;

// Raised by repeated derivation when an order's tree outgrows MaxSpecifiedSize.
struct TSizeBoundReached {};

// The rule routine with the variable and the store of one DeriveSubtree call.
class TDeriver {
  public:
    TDeriver(std::string_view v, TKaVarDepot& depot) : V_(v), Depot_(depot) {}

    // Null for a zero derivative (the node does not contain the variable).
    NodePtr Derive(const TKaOperatorNode& n) {
        if (!Contains(n))
            return nullptr;
        const std::uint8_t dt = n.DataType;
        switch (n.Code) {
        case nkVariable:
            return RuleConstant(dt, 1.0L);
        case opAdd:
            return SumRule<NodePtr>(n, TBuildRules{*this, n.DataType});
        case opNeg:
            return RuleUnary(opNeg, dt, Derive(*n.Child(0)));
        case opMul:
            return ProductRule<NodePtr>(n, TBuildRules{*this, n.DataType});
        case opDiv:
            return DeriveQuotient(n);
        case opPow:
            return DerivePower(n);
        default:
            return DeriveFunction(n, FunctionRow(n.Code));
        }
    }

    // The nodes of Derive(n), 0 for none; sums and products are counted without building them.
    std::int64_t Size(const TKaOperatorNode& n) {
        if (!Contains(n))
            return 0;
        if (n.Code == opAdd)
            return SumRule<std::int64_t>(n, TCountRules{*this});
        if (n.Code == opMul)
            return ProductRule<std::int64_t>(n, TCountRules{*this});
        const NodePtr derivative = Derive(n);
        return derivative ? TreeSize(*derivative) : 0;
    }

  private:
    static const TKaOperatorNode& U(const TKaOperatorNode& n) { return *n.Child(0); }

    // f(u) by the derivative rule of f's row.
    NodePtr DeriveFunction(const TKaOperatorNode& n, const TKaFunctionRow& row) {
        const TKaDerivativeRule& rule = row.Derivative;
        if (rule.What == TKaDerivativeRule::NotDifferentiable)
            throw EKaFunctionNotStetic(FillMessage(MsgNotContinuous, {n.NodeText()}));
        NodePtr tree = RuleFromPattern(rule.Pattern, n.DataType, U(n), Depot_);
        switch (rule.What) {
        case TKaDerivativeRule::Chain:
            return ChainFactor(std::move(tree), U(n));
        case TKaDerivativeRule::NegatedChain:
            return RuleUnary(opNeg, n.DataType, ChainFactor(std::move(tree), U(n)));
        case TKaDerivativeRule::Via:
            return DeriveVia(std::move(tree));
        case TKaDerivativeRule::NegatedVia:
            return RuleUnary(opNeg, n.DataType, DeriveVia(std::move(tree)));
        case TKaDerivativeRule::NotDifferentiable:
            break;
        }
        return nullptr;
    }

    // The nodes of ProductOf over factors of the given sizes, 0 standing for a null factor.
    static std::int64_t ProductSize(const std::vector<std::int64_t>& factors) {
        if (factors.size() == 1)
            return factors.front();
        std::int64_t total = 1; // the product node, or the constant 1 for no factor
        for (const std::int64_t size : factors)
            total += size;
        return total;
    }

    // The indices of the factors of n that contain the variable.
    std::vector<int> VaryingFactors(const TKaOperatorNode& n) {
        std::vector<int> varying;
        for (int i = 0; i < n.ChildCount(); ++i)
            if (Contains(*n.Child(i)))
                varying.push_back(i);
        return varying;
    }

    // The parts of the sum and product rules: trees for the derivative, node counts for its
    // size (sums and products copy their operands into the derivative, so their count needs
    // no tree; the other nodes are derived and counted).
    struct TBuildRules {
        TDeriver& D;
        std::uint8_t DataType;
        NodePtr Copy(const TKaOperatorNode& node) const { return D.Copy(node); }
        NodePtr Derive(const TKaOperatorNode& node) const { return D.Derive(node); }
        NodePtr Product(std::vector<NodePtr>& factors) const {
            return ProductOf(DataType, factors);
        }
        NodePtr EmptySum() const { return TKaOperatorNode::Create(DataType, opAdd); }
        void AddTerm(NodePtr& sum, NodePtr term) const { sum->AddChild(-1, std::move(term)); }
    };
    struct TCountRules {
        TDeriver& D;
        std::int64_t Copy(const TKaOperatorNode& node) const { return TreeSize(node); }
        std::int64_t Derive(const TKaOperatorNode& node) const { return D.Size(node); }
        std::int64_t Product(const std::vector<std::int64_t>& factors) const {
            return ProductSize(factors);
        }
        std::int64_t EmptySum() const { return 1; } // the sum node
        void AddTerm(std::int64_t& sum, std::int64_t term) const { sum += term; }
    };

    // The sum rule: the sum of the terms' derivatives that are not zero, a single one alone.
    template <typename Part, typename Rules>
    Part SumRule(const TKaOperatorNode& n, const Rules& rules) {
        std::vector<Part> terms;
        for (const TKaOperatorNode* term : n.Children)
            if (Part d = rules.Derive(*term))
                terms.push_back(std::move(d));
        if (terms.size() == 1)
            return std::move(terms.front());
        Part sum = rules.EmptySum();
        for (Part& term : terms)
            rules.AddTerm(sum, std::move(term));
        return sum;
    }

    // The product rule over the varying factors of n, the constant factors in front.
    template <typename Part, typename Rules>
    Part ProductRule(const TKaOperatorNode& n, const Rules& rules) {
        const std::vector<int> varying = VaryingFactors(n);
        std::vector<Part> factors;
        if (varying.size() == 1) {
            const int k = varying.front();
            for (int i = 0; i < n.ChildCount(); ++i)
                if (i != k)
                    factors.push_back(rules.Copy(*n.Child(i)));
            if (!IsV(*n.Child(k)))
                factors.push_back(rules.Derive(*n.Child(k)));
            return rules.Product(factors);
        }
        Part sum = rules.EmptySum();
        for (const int ki : varying) {
            std::vector<Part> term;
            for (const int j : varying) {
                const TKaOperatorNode& factor = *n.Child(j);
                if (j != ki)
                    term.push_back(rules.Copy(factor));
                else if (!IsV(factor))
                    term.push_back(rules.Derive(factor));
            }
            rules.AddTerm(sum, rules.Product(term));
        }
        if (static_cast<int>(varying.size()) == n.ChildCount())
            return sum;
        for (int i = 0; i < n.ChildCount(); ++i)
            if (!Contains(*n.Child(i)))
                factors.push_back(rules.Copy(*n.Child(i)));
        factors.push_back(std::move(sum));
        return rules.Product(factors);
    }

    NodePtr Copy(const TKaOperatorNode& node) { return node.Clone(&Depot_); }

    bool IsV(const TKaOperatorNode& node) { return node.IsVariable() && IsVariableV(node); }

    // The tree of the template {0}*{1}.
    static NodePtr Product(NodePtr first, NodePtr second) {
        return RuleBinary(opMul, dtExtended, std::move(first), std::move(second));
    }

    // A leaf of the variable, decided once per variable of the store.
    bool IsVariableV(const TKaOperatorNode& leaf) {
        for (const auto& [variable, matches] : Seen_)
            if (variable == leaf.Variable)
                return matches;
        const bool matches = SameText(leaf.NodeText(), V_);
        Seen_.emplace_back(leaf.Variable, matches);
        return matches;
    }

    bool Contains(const TKaOperatorNode& node) {
        if (node.IsVariable())
            return IsVariableV(node);
        // The variable among the children first: beside a deep operand (a Horner step) it
        // is found without descending.
        for (const TKaOperatorNode* child : node.Children)
            if (child && child->IsVariable() && IsVariableV(*child))
                return true;
        for (const TKaOperatorNode* child : node.Children)
            if (child && child->ChildCount() != 0 && Contains(*child))
                return true;
        return false;
    }

    // outer alone when inner is the variable, else outer times the derivative of inner.
    NodePtr ChainFactor(NodePtr outer, const TKaOperatorNode& inner) {
        if (IsV(inner))
            return outer;
        NodePtr innerDerivative = Derive(inner);
        if (!innerDerivative)
            return nullptr;
        return Product(std::move(outer), std::move(innerDerivative));
    }

    // The derivative of an intermediate tree, which is destroyed afterwards.
    NodePtr DeriveVia(NodePtr intermediate) { return Derive(*intermediate); }

    NodePtr DeriveQuotient(const TKaOperatorNode& n) {
        const std::uint8_t dt = n.DataType;
        const TKaOperatorNode& a = *n.Child(0);
        bool divisorVaries = false;
        for (int i = 1; i < n.ChildCount(); ++i)
            divisorVaries = divisorVaries || Contains(*n.Child(i));
        if (!divisorVaries)
            return RuleWithTail(n, Derive(a), Depot_);
        NodePtr d = RuleTailProduct(n, Depot_);
        if (!Contains(a)) {
            NodePtr p = a.NodeText() == "1" ? Derive(*d) : Product(Copy(a), Derive(*d));
            // -{0}/{1}^2
            NodePtr square =
                RuleBinary(opPow, dtExtended, std::move(d), RuleConstant(dtExtended, 2.0L));
            return RuleUnary(opNeg, dtExtended,
                             RuleBinary(opDiv, dtExtended, std::move(p), std::move(square)));
        }
        NodePtr left = RuleBinary(opMul, dt, Derive(a), Copy(*d));
        NodePtr right = RuleBinary(opMul, dt, Copy(a), Derive(*d));
        NodePtr numerator = TKaOperatorNode::CreateDifference(std::move(left), std::move(right));
        NodePtr square = RuleBinary(opPow, dt, std::move(d), RuleConstant(dt, 2.0L));
        return RuleBinary(opDiv, dt, std::move(numerator), std::move(square));
    }

    NodePtr DerivePower(const TKaOperatorNode& n) {
        const std::uint8_t dt = n.DataType;
        const int last = n.ChildCount() - 1;
        // (b^e1)^e2 is b^(e1*e2) only for whole e2: otherwise derive the nested power.
        bool merged = true;
        for (int i = 2; i <= last; ++i)
            merged = merged && IsWholeConstant(*n.Child(i));
        if (!merged) {
            NodePtr inner = TKaOperatorNode::Create(dt, opPow);
            for (int i = 0; i < last; ++i)
                inner->AddChild(-1, Copy(*n.Child(i)));
            return DeriveVia(RuleBinary(opPow, dt, std::move(inner), Copy(*n.Child(last))));
        }
        const TKaOperatorNode& b = *n.Child(0);
        bool exponentVaries = false;
        for (int i = 1; i <= last; ++i)
            exponentVaries = exponentVaries || Contains(*n.Child(i));
        if (exponentVaries) // exp({0}*ln({1}))
            return DeriveVia(RuleUnary(fnExp, dtExtended,
                                       RuleBinary(opMul, dtExtended, RuleTailProduct(n, Depot_),
                                                  RuleUnary(fnLn, dtExtended, Copy(b)))));
        // {0}*{1}^({0}-1)
        NodePtr e = RuleTailProduct(n, Depot_);
        NodePtr lowered =
            TKaOperatorNode::CreateDifference(e->Clone(&Depot_), RuleConstant(dtExtended, 1.0L));
        NodePtr r = RuleBinary(opMul, dtExtended, std::move(e),
                               RuleBinary(opPow, dtExtended, Copy(b), std::move(lowered)));
        NodePtr db = Derive(b);
        if (!(db->IsConstant() && db->LeafValue() == 1.0L))
            r->AddChild(-1, std::move(db));
        return r;
    }

    std::string_view V_;
    TKaVarDepot& Depot_;
    std::vector<std::pair<const TKaSingleVariable*, bool>> Seen_;
};

// The order policy of repeated derivation, asked before and after every order: when the
// plain way (no simplification between the orders) gives up, so that the derivation is made
// again with simplification after each order, and where the derivatives repeat.
class TOrderPolicy {
  public:
    explicit TOrderPolicy(std::int32_t order) : Order_(order), Last_(order) {}

    // The order the derivation ends at: Order_, or an earlier one with the same derivative.
    std::int32_t Last() const { return Last_; }

    // Rule "node limit", before the last order of the plain way: its derivative, counted
    // before it is built, and the copy of it that follows cannot fit within the live-node
    // limit.
    bool LastCannotFit(std::int32_t order, const TKaOperatorNode& tree, std::string_view v,
                       TKaVarDepot& depot) const {
        if (order != Last_ || order == 1)
            return false;
        const double growth = PreviousSize_ > 0
                                  ? static_cast<double>(Size_) / static_cast<double>(PreviousSize_)
                                  : 0.0;
        return LastDerivativeCannotFit(tree, v, depot, growth);
    }

    // After an order below Last(): false when the plain way gives up (rules "effort" and
    // "depth"); the rule "period" moves Last() to the order with the same derivative when the
    // tree was met before.
    bool ContinuesAfter(std::int32_t order, const TKaOperatorNode& tree) {
        PreviousSize_ = Size_;
        Size_ = TreeSize(tree);
        Effort_ += Size_;
        if (Effort_ > MaxRepeatEffort || NestingExceeds(tree, 1, MaxRepeatDepth))
            return false;
        if (Last_ == Order_ && StructureKey(tree, Key_, MaxRememberedSize)) {
            const auto [at, added] = Seen_.emplace(Key_, order);
            if (!added)
                Last_ = order + (Order_ - order) % (order - at->second);
        }
        return true;
    }

    // Rule "copy", at the end: the copy into the result's store needs as many nodes again;
    // when they are not left, the way ends as the copy would.
    static bool CopyCannotFit(const TKaOperatorNode& tree) {
        return NodeCount() + TreeSize(tree) > MaxNodeCount();
    }

  private:
    // Whether the derivative of root cannot end the plain way: the copy of a derivative of
    // size nodes in place of root, and the copy of it that follows, do not fit within the
    // live-node limit. Its size is counted, not built, where that is possible; any failure of
    // the count leaves the question to the derivation itself. growth is how many times its
    // tree the derivative before grew, 0 when not known.
    static bool LastDerivativeCannotFit(const TKaOperatorNode& root, std::string_view v,
                                        TKaVarDepot& depot, double growth) {
        const std::int64_t alive = NodeCount();
        const std::int64_t rootSize = TreeSize(root);
        // A derivative that would have to outgrow its tree many times over, or twice as much
        // as the one before, is not counted: the count costs about as much as the derivation.
        const double needed = static_cast<double>(MaxNodeCount() - alive + rootSize) /
                              (2.0 * static_cast<double>(rootSize));
        const double likely =
            growth > 0.0 ? std::min(2.0 * growth, MaxLikelyGrowth) : MaxLikelyGrowth;
        if (needed > likely)
            return false;
        std::int64_t size = 0;
        try {
            size = DerivativeSize(root, v, depot);
        } catch (const std::exception&) {
            return false;
        }
        return alive + size > MaxNodeCount() || alive - rootSize + 2 * size > MaxNodeCount();
    }

    const std::int32_t Order_;
    std::int32_t Last_;
    std::int64_t Effort_ = 0;
    std::int64_t Size_ = 0;         // of the tree after the last order
    std::int64_t PreviousSize_ = 0; // of the one before
    std::unordered_map<std::string, std::int32_t> Seen_;
    std::string Key_;
};

} // namespace

std::int64_t DerivativeSize(const TKaOperatorNode& root, std::string_view v, TKaVarDepot& depot) {
    TDeriver deriver(v, depot);
    const std::int64_t size = deriver.Size(root);
    return size != 0 ? size : 1;
}

NodePtr DeriveSubtree(const TKaOperatorNode& root, std::string_view v, TKaVarDepot& depot) {
    TDeriver deriver(v, depot);
    if (NodePtr derivative = deriver.Derive(root))
        return derivative;
    return RuleConstant(root.DataType, 0.0L);
}

TKaMathDifferencer::TKaMathDifferencer(TKaMathTreeFunction* function)
    : TKaFunctionCreator(function) {}

void TKaMathDifferencer::SetSourceFunction(TKaMathTreeFunction* source) {
    if (MathFunction)
        MathFunction->SetTree(nullptr);
    SourceFunction_ = source;
}

void TKaMathDifferencer::SetOrder(std::int32_t order) {
    if (order < 1)
        throw EKaIllegalDiffLevel(FillMessage(MsgNoDerivative, {std::to_string(order)}));
    if (order == Order_)
        return;
    if (MathFunction)
        MathFunction->SetTree(nullptr);
    Order_ = order;
}

NodePtr TKaMathDifferencer::DeriveTree(const TKaOperatorNode& root, std::string_view v,
                                       TKaVarDepot& depot) {
    return DeriveSubtree(root, v, depot);
}

NodePtr TKaMathDifferencer::DeriveRepeated(DerivationWay way) {
    TKaMathTreeFunction work;
    work.Assign(*SourceFunction_);
    TOrderPolicy policy(Order_);
    TKaProgressMeter meter(Progress, static_cast<std::uint64_t>(Order_));
    const bool whenFull = way == DerivationWay::SimplifyWhenFull;
    for (std::int32_t order = 1; order <= policy.Last(); ++order) {
        meter.Step();
        if (way == DerivationWay::Plain &&
            policy.LastCannotFit(order, *work.Tree(), VarName, work.VarDepot()))
            return nullptr;
        const bool lastOrder = order == policy.Last();
        if (whenFull) {
            // The last derivative goes straight into the result's store, without a copy; a
            // derivative that does not fit is tried once more from the simplified tree.
            TKaVarDepot& depot = lastOrder ? MathFunction->VarDepot() : work.VarDepot();
            NodePtr derivative;
            try {
                derivative = DeriveTree(*work.Tree(), VarName, depot);
            } catch (const ETooMuchInstances&) {
                Simplify(work);
                derivative = DeriveTree(*work.Tree(), VarName, depot);
            }
            if (lastOrder)
                return derivative;
            work.SetTree(std::move(derivative));
        } else {
            work.SetTree(DeriveTree(*work.Tree(), VarName, work.VarDepot()));
        }
        if (way == DerivationWay::SimplifyEach)
            Simplify(work);
        if (lastOrder)
            break;
        // Free of the variable: every further derivative is the constant 0.
        if (!work.Tree()->ContainsVariable(VarName)) {
            work.SetTree(DeriveTree(*work.Tree(), VarName, work.VarDepot()));
            break;
        }
        if (SizeBound_ && TreeSize(*work.Tree()) > MaxSpecifiedSize)
            throw TSizeBoundReached{};
        if (!policy.ContinuesAfter(order, *work.Tree()))
            return nullptr;
    }
    if (TOrderPolicy::CopyCannotFit(*work.Tree()))
        throw ETooMuchInstances();
    return work.Tree()->Clone(&MathFunction->VarDepot());
}

NodePtr TKaMathDifferencer::DeriveBySpecifiedWays() {
    NodePtr result;
    try {
        result = DeriveRepeated(DerivationWay::Plain);
    } catch (const ETooMuchInstances&) {
        result = nullptr;
    }
    // The unsimplified trees grow with every order; then simplify after each one.
    // Simplified order by order a tree can be larger than the plain one simplified
    // once, and either way's copy of the last derivative needs as many nodes again:
    // when the nodes run out, the third way goes on.
    if (!result) {
        try {
            result = DeriveRepeated(DerivationWay::SimplifyEach);
        } catch (const ETooMuchInstances&) {
            result = DeriveRepeated(DerivationWay::SimplifyWhenFull);
        }
    }
    if (!result)
        throw ETooMuchInstances();
    return result;
}

NodePtr TKaMathDifferencer::DeriveCollected() {
    TKaProgressMeter meter(Progress, static_cast<std::uint64_t>(Order_));
    return CollectedDerivative(*SourceFunction_->Tree(), VarName, Order_, MathFunction->VarDepot(),
                               MaxCollectedTerms, MaxCollectedWork, [&meter] { meter.Step(); });
}

void TKaMathDifferencer::Execute() {
    if (!StartTransformation(SourceFunction_, *MathFunction, VarName, ErrorText,
                             MsgDifferencingFailed))
        return;
    try {
        if (!SourceFunction_->Tree())
            throw EKaMathDifferencer(std::string(MsgDifferencingFailed));
        if (Order_ == 1) {
            MathFunction->SetTree(
                DeriveTree(*SourceFunction_->Tree(), VarName, MathFunction->VarDepot()));
        } else {
            // Where the specified ways fail or outgrow the size bound, the collecting form;
            // where that does not apply after the bound, the specified ways without it.
            NodePtr result;
            SizeBound_ = true;
            bool bounded = false;
            try {
                result = DeriveBySpecifiedWays();
            } catch (const TSizeBoundReached&) {
                bounded = true;
            } catch (const ETooMuchInstances&) {
                result = DeriveCollected();
                if (!result)
                    throw;
            }
            if (bounded) {
                result = DeriveCollected();
                if (!result) {
                    SizeBound_ = false;
                    result = DeriveBySpecifiedWays();
                }
            }
            MathFunction->SetTree(std::move(result));
        }
        ErrorText.clear();
    } catch (const EKaCancelled& stop) {
        MathFunction->SetTree(nullptr);
        ErrorText = stop.Message();
    } catch (const std::exception&) {
        MathFunction->SetTree(nullptr);
        ErrorText = MsgDifferencingFailed;
    }
}

std::unique_ptr<TKaFunctionCreator>
TKaMathDifferencer::CreateCopy(TKaMathTreeFunction* function) const {
    auto copy = std::make_unique<TKaMathDifferencer>(function);
    copy->Shared = Shared;
    copy->SetOrder(Order_);
    copy->SetSourceFunction(SourceFunction_);
    return copy;
}

} // namespace kalmor
