// The differencer: derivative rules for every node kind, with the chain rule, and the creator
// that applies them order after order.
#include "engine/symbolic/differencer.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/functions/numeric_errors.h"
#include "engine/functions/tree_function.h"
#include "engine/parser/creator_errors.h"
#include "engine/parser/nesting_limit.h"
#include "engine/platform/text_case.h"
#include "engine/symbolic/rule_nodes.h"
#include "engine/symbolic/symbolic_errors.h"
#include "engine/symbolic/transform_source.h"
#include "engine/symbolic/tree_structure.h"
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
            return DeriveSum(n);
        case opNeg:
            return RuleUnary(opNeg, dt, Derive(*n.Child(0)));
        case opMul:
            return DeriveProduct(n);
        case opDiv:
            return DeriveQuotient(n);
        case opPow:
            return DerivePower(n);
        case fnExp:
            return ChainFactor(RuleUnary(fnExp, dt, Copy(U(n))), U(n));
        case fnLn:
            return ChainFactor(RuleBinary(opDiv, dtExtended, RuleConstant(dtExtended, 1.0L), Copy(U(n))),
                               U(n));
        case fnLog:
            return DeriveVia(RuleLogarithmByLn(dt, Copy(U(n)), 10.0L));
        case fnLd:
            return DeriveVia(RuleLogarithmByLn(dt, Copy(U(n)), 2.0L));
        case fnSqr:
            return DeriveVia(RuleBinary(opPow, dt, Copy(U(n)), RuleConstant(dt, 2.0L)));
        case fnSqrt:
            return DeriveVia(RuleBinary(opPow, dt, Copy(U(n)), RuleConstant(dt, 0.5L)));
        case fnSin:
            return ChainFactor(RuleUnary(fnCos, dt, Copy(U(n))), U(n));
        case fnCos:
            return RuleUnary(opNeg, dt, ChainFactor(RuleUnary(fnSin, dt, Copy(U(n))), U(n)));
        case fnTan:
            return DeriveVia(RuleBinary(opDiv, dt, RuleUnary(fnSin, dt, Copy(U(n))),
                                    RuleUnary(fnCos, dt, Copy(U(n)))));
        case fnCot:
            return DeriveVia(RuleBinary(opDiv, dt, RuleUnary(fnCos, dt, Copy(U(n))),
                                    RuleUnary(fnSin, dt, Copy(U(n)))));
        case fnArcSin:
        case fnArcCos:
            return ChainFactor(
                RuleBinary(opDiv, dt, RuleConstant(dt, n.Code == fnArcSin ? 1.0L : -1.0L),
                       RuleUnary(fnSqrt, dt, OneMinusSquare(n))),
                U(n));
        case fnArcTan:
            return ChainFactor(RuleBinary(opDiv, dt, RuleConstant(dt, 1.0L),
                                      RuleBinary(opAdd, dt, RuleConstant(dt, 1.0L),
                                             RuleUnary(fnSqr, dt, Copy(U(n))))),
                               U(n));
        case fnArcCot:
            return RuleUnary(opNeg, dt, DeriveVia(RuleUnary(fnArcTan, dt, Copy(U(n)))));
        case fnSinh:
            return ChainFactor(RuleUnary(fnCosh, dt, Copy(U(n))), U(n));
        case fnCosh:
            return ChainFactor(RuleUnary(fnSinh, dt, Copy(U(n))), U(n));
        case fnTanh:
            return ChainFactor(RuleBinary(opDiv, dt, RuleConstant(dt, 1.0L),
                                      RuleUnary(fnSqr, dt, RuleUnary(fnCosh, dt, Copy(U(n))))),
                               U(n));
        case fnCoth:
            return ChainFactor(RuleBinary(opDiv, dt, RuleConstant(dt, -1.0L),
                                      RuleUnary(fnSqr, dt, RuleUnary(fnSinh, dt, Copy(U(n))))),
                               U(n));
        case fnArcSinh:
            return ChainFactor(
                RuleBinary(opDiv, dt, RuleConstant(dt, 1.0L),
                       RuleUnary(fnSqrt, dt,
                             RuleBinary(opAdd, dt, RuleUnary(fnSqr, dt, Copy(U(n))),
                                    RuleConstant(dt, 1.0L)))),
                U(n));
        case fnArcCosh:
            return ChainFactor(
                RuleBinary(opDiv, dt, RuleConstant(dt, 1.0L),
                       RuleUnary(fnSqrt, dt,
                             TKaOperatorNode::CreateDifference(RuleUnary(fnSqr, dt, Copy(U(n))),
                                                               RuleConstant(dt, 1.0L)))),
                U(n));
        case fnArcTanh:
        case fnArcCoth:
            return ChainFactor(RuleBinary(opDiv, dt, RuleConstant(dt, 1.0L), OneMinusSquare(n)), U(n));
        default:
            break;
        }
        // The piecewise functions and the factorial have no derivative.
        if (IsNotContinuous(n.Code) || n.Code == opFact)
            throw EKaFunctionNotStetic(n.NodeText() + std::string(MsgNotContinuous));
        return nullptr;
    }

    // The nodes of Derive(n), 0 for none. Sums and products, which copy their operands into
    // the derivative, are counted without building it; the other nodes are derived.
    std::int64_t Size(const TKaOperatorNode& n) {
        if (!Contains(n))
            return 0;
        if (n.Code == opAdd) {
            std::int64_t total = 0;
            int terms = 0;
            for (const TKaOperatorNode* term : n.Children)
                if (const std::int64_t size = Size(*term); size != 0) {
                    total += size;
                    ++terms;
                }
            return terms == 1 ? total : 1 + total;
        }
        if (n.Code == opMul)
            return ProductSize(n);
        const NodePtr derivative = Derive(n);
        return derivative ? TreeSize(*derivative) : 0;
    }

  private:
    static const TKaOperatorNode& U(const TKaOperatorNode& n) { return *n.Child(0); }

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

    // The nodes DeriveProduct makes, counted the way it builds them.
    std::int64_t ProductSize(const TKaOperatorNode& n) {
        const std::vector<int> varying = VaryingFactors(n);
        std::vector<std::int64_t> factors;
        if (varying.size() == 1) {
            const int k = varying.front();
            for (int i = 0; i < n.ChildCount(); ++i)
                if (i != k)
                    factors.push_back(TreeSize(*n.Child(i)));
            if (!IsV(*n.Child(k)))
                factors.push_back(Size(*n.Child(k)));
            return ProductSize(factors);
        }
        std::int64_t sum = 1;
        for (const int ki : varying) {
            std::vector<std::int64_t> term;
            for (const int j : varying) {
                const TKaOperatorNode& factor = *n.Child(j);
                if (j != ki)
                    term.push_back(TreeSize(factor));
                else if (!IsV(factor))
                    term.push_back(Size(factor));
            }
            sum += ProductSize(term);
        }
        if (static_cast<int>(varying.size()) == n.ChildCount())
            return sum;
        for (int i = 0; i < n.ChildCount(); ++i)
            if (!Contains(*n.Child(i)))
                factors.push_back(TreeSize(*n.Child(i)));
        factors.push_back(sum);
        return ProductSize(factors);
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

    // 1 - sqr(u)
    NodePtr OneMinusSquare(const TKaOperatorNode& n) {
        const std::uint8_t dt = n.DataType;
        return TKaOperatorNode::CreateDifference(RuleConstant(dt, 1.0L),
                                                 RuleUnary(fnSqr, dt, Copy(U(n))));
    }

    NodePtr DeriveSum(const TKaOperatorNode& n) {
        std::vector<NodePtr> terms;
        for (const TKaOperatorNode* term : n.Children)
            if (NodePtr d = Derive(*term))
                terms.push_back(std::move(d));
        if (terms.size() == 1)
            return std::move(terms.front());
        NodePtr sum = TKaOperatorNode::Create(n.DataType, opAdd);
        for (NodePtr& term : terms)
            sum->AddChild(-1, std::move(term));
        return sum;
    }

    NodePtr DeriveProduct(const TKaOperatorNode& n) {
        const std::vector<int> varying = VaryingFactors(n);
        std::vector<NodePtr> factors;
        if (varying.size() == 1) {
            const int k = varying.front();
            for (int i = 0; i < n.ChildCount(); ++i)
                if (i != k)
                    factors.push_back(Copy(*n.Child(i)));
            if (!IsV(*n.Child(k)))
                factors.push_back(Derive(*n.Child(k)));
            return ProductOf(n.DataType, factors);
        }
        // Product rule over the varying factors; the constant factors stand in front.
        NodePtr sum = TKaOperatorNode::Create(n.DataType, opAdd);
        for (const int ki : varying) {
            std::vector<NodePtr> term;
            for (const int j : varying) {
                const TKaOperatorNode& factor = *n.Child(j);
                if (j != ki)
                    term.push_back(Copy(factor));
                else if (!IsV(factor))
                    term.push_back(Derive(factor));
            }
            sum->AddChild(-1, ProductOf(n.DataType, term));
        }
        if (static_cast<int>(varying.size()) == n.ChildCount())
            return sum;
        for (int i = 0; i < n.ChildCount(); ++i)
            if (!Contains(*n.Child(i)))
                factors.push_back(Copy(*n.Child(i)));
        factors.push_back(std::move(sum));
        return ProductOf(n.DataType, factors);
    }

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
            NodePtr square = RuleBinary(opPow, dtExtended, std::move(d), RuleConstant(dtExtended, 2.0L));
            return RuleUnary(opNeg, dtExtended,
                         RuleBinary(opDiv, dtExtended, std::move(p), std::move(square)));
        }
        NodePtr left = RuleBinary(opMul, dt, Derive(a), Copy(*d));
        NodePtr right = RuleBinary(opMul, dt, Copy(a), Derive(*d));
        NodePtr numerator =
            TKaOperatorNode::CreateDifference(std::move(left), std::move(right));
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

// Whether the derivative of root cannot end the plain way: the copy of a derivative of size
// nodes in place of root, and the copy of it that follows, do not fit within the live-node
// limit. Its size is counted, not built, where that is possible; any failure of the count
// leaves the question to the derivation itself.
// growth is how many times its tree the derivative before grew, 0 when not known.
bool LastDerivativeCannotFit(const TKaOperatorNode& root, std::string_view v,
                             TKaVarDepot& depot, double growth) {
    const std::int64_t alive = NodeCount();
    const std::int64_t rootSize = TreeSize(root);
    // A derivative that would have to outgrow its tree many times over, or twice as much as
    // the one before, is not counted: the count costs about as much as the derivation.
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

} // namespace

std::int64_t DerivativeSize(const TKaOperatorNode& root, std::string_view v,
                            TKaVarDepot& depot) {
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
        throw EKaIllegalDiffLevel(std::string(MsgNoDerivativePrefix) + std::to_string(order) +
                                  std::string(MsgNoDerivativeSuffix));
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
    std::int64_t effort = 0;
    std::int64_t size = 0;         // of the work tree, once derived
    std::int64_t previousSize = 0; // of the one before
    std::unordered_map<std::string, std::int32_t> seen;
    std::string key;
    std::int32_t last = Order_;
    TKaProgressMeter meter(Progress, static_cast<std::uint64_t>(Order_));
    const bool whenFull = way == DerivationWay::SimplifyWhenFull;
    for (std::int32_t order = 1; order <= last; ++order) {
        meter.Step();
        // The last derivative of the plain way is counted first: when it cannot fit, neither
        // its building nor the copy below can end this way.
        if (way == DerivationWay::Plain && order == last && order > 1 &&
            LastDerivativeCannotFit(*work.Tree(), VarName, work.VarDepot(),
                                    previousSize > 0 ? static_cast<double>(size) /
                                                           static_cast<double>(previousSize)
                                                     : 0.0))
            return nullptr;
        if (whenFull) {
            // The last derivative goes straight into the result's store, without a copy; a
            // derivative that does not fit is tried once more from the simplified tree.
            TKaVarDepot& depot = order == last ? MathFunction->VarDepot() : work.VarDepot();
            NodePtr derivative;
            try {
                derivative = DeriveTree(*work.Tree(), VarName, depot);
            } catch (const ETooMuchInstances&) {
                work.Simplify();
                derivative = DeriveTree(*work.Tree(), VarName, depot);
            }
            if (order == last)
                return derivative;
            work.SetTree(std::move(derivative));
        } else {
            work.SetTree(DeriveTree(*work.Tree(), VarName, work.VarDepot()));
        }
        if (way == DerivationWay::SimplifyEach)
            work.Simplify();
        if (order == last)
            break;
        // Free of the variable: every further derivative is the constant 0.
        if (!work.Tree()->ContainsVariable(VarName)) {
            work.SetTree(DeriveTree(*work.Tree(), VarName, work.VarDepot()));
            break;
        }
        previousSize = size;
        size = TreeSize(*work.Tree());
        effort += size;
        if (effort > MaxRepeatEffort || NestingExceeds(*work.Tree(), 1, MaxRepeatDepth))
            return nullptr;
        // A tree met before: the derivatives repeat with that period from here on.
        if (last == Order_ && StructureKey(*work.Tree(), key, MaxRememberedSize)) {
            const auto [at, added] = seen.emplace(key, order);
            if (!added)
                last = order + (Order_ - order) % (order - at->second);
        }
    }
    // The copy into the result's store needs as many nodes again; when they are not left, the
    // way ends here as the copy would.
    if (NodeCount() + TreeSize(*work.Tree()) > MaxNodeCount())
        throw ETooMuchInstances();
    return work.Tree()->Clone(&MathFunction->VarDepot());
}

void TKaMathDifferencer::Execute() {
    if (!StartTransformation(SourceFunction_, *MathFunction, VarName, ErrorText, MsgDifferencingFailed))
        return;
    try {
        if (!SourceFunction_->Tree())
            throw EKaMathDifferencer(std::string(MsgDifferencingFailed));
        if (Order_ == 1) {
            MathFunction->SetTree(
                DeriveTree(*SourceFunction_->Tree(), VarName, MathFunction->VarDepot()));
        } else {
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
