// The differencer: a function creator that gives a tree function the symbolic derivative of
// another tree function's formula.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/functions/function_creator.h"
#include "engine/numeric/progress.h"
#include "engine/tree/operator_node.h"

namespace kalmor {

class TKaMathTreeFunction;
class TKaVarDepot;

// The derivative of the tree under root by the variable v as a new tree bound in depot; the
// constant 0 (in root's DataType) when the derivative is zero. The tree is not changed.
// Raises EKaFunctionNotStetic for the piecewise functions and the factorial.
NodePtr DeriveSubtree(const TKaOperatorNode& root, std::string_view v, TKaVarDepot& depot);

// The node count of DeriveSubtree(root, v, depot), mostly without building the derivative:
// the parts that are not sums or products are built in depot and destroyed again. Raises
// what building those parts raises.
std::int64_t DerivativeSize(const TKaOperatorNode& root, std::string_view v, TKaVarDepot& depot);

class TKaMathDifferencer : public TKaFunctionCreator {
  public:
    explicit TKaMathDifferencer(TKaMathTreeFunction* function);

    void SetSourceFunction(TKaMathTreeFunction* source);
    TKaMathTreeFunction* SourceFunction() const { return SourceFunction_; }
    // An order below 1 raises EKaIllegalDiffLevel and changes nothing.
    void SetOrder(std::int32_t order);
    std::int32_t Order() const { return Order_; }

    void Execute() override;
    std::unique_ptr<TKaFunctionCreator> CreateCopy(TKaMathTreeFunction* function) const override;

    NodePtr DeriveTree(const TKaOperatorNode& root, std::string_view v, TKaVarDepot& depot);

    // Empty: Execute chooses the variable and keeps it; set: used as it is.
    std::string VarName;
    // Watches derivatives of order above 1, one unit per order; a stop request ends Execute
    // with "Berechnung abgebrochen".
    TKaProgressCallback Progress;

  private:
    // How the trees between the orders are kept small: not at all, by simplifying after
    // every order, or by simplifying a tree whose derivative does not fit and trying again.
    enum class DerivationWay : std::uint8_t { Plain, SimplifyEach, SimplifyWhenFull };
    // The derivative of Order_ of the source tree, order after order in a copy of the source,
    // bound in the store of MathFunction. Null when the way gives up (too much work, a tree
    // too deep, on the plain way a last derivative counted too large); running out of nodes,
    // also for the copy of the last derivative, raises ETooMuchInstances.
    NodePtr DeriveRepeated(DerivationWay way);
    // The three ways in turn; raises ETooMuchInstances when none gives a result.
    NodePtr DeriveBySpecifiedWays();
    // The derivative with like terms collected (collected_derivative.h), bound in the store
    // of MathFunction; null where that form does not apply.
    NodePtr DeriveCollected();

    // While set, an order whose tree outgrows the bound of the collecting form ends the
    // ways (TSizeBoundReached), and the collected derivative is made instead.
    bool SizeBound_ = true;

    TKaMathTreeFunction* SourceFunction_ = nullptr;
    std::int32_t Order_ = 1;
};

} // namespace kalmor
