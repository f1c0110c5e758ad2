// The integrator: a function creator that gives a tree function an antiderivative of another
// tree function's formula.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/functions/function_creator.h"
#include "engine/tree/operator_node.h"

namespace kalmor {

class TKaMathTreeFunction;
class TKaVarDepot;

class TKaMathIntegrator : public TKaFunctionCreator {
  public:
    explicit TKaMathIntegrator(TKaMathTreeFunction* function);

    void SetSourceFunction(TKaMathTreeFunction* source);
    TKaMathTreeFunction* SourceFunction() const { return SourceFunction_; }

    void Execute() override;
    std::unique_ptr<TKaFunctionCreator> CreateCopy(TKaMathTreeFunction* function) const override;

    // An antiderivative of the tree under root by v as a new tree bound in depot, or null when
    // the rules find none. The tree is not changed. Raises EKaMathIntegrator for a substitution
    // that is not linear and EKaFunctionNotStetic for the piecewise functions.
    NodePtr IntegrateTree(const TKaOperatorNode& root, std::string_view v, TKaVarDepot& depot);

    // Completes the antiderivative outer = F(u) of a function of inner = u: outer alone when u
    // is v, else outer divided by the derivative of u, which must be free of v. Takes outer.
    static NodePtr LinearSubstitution(NodePtr outer, const TKaOperatorNode& inner,
                                      std::string_view v, TKaVarDepot& depot);

    // Empty: Execute chooses the variable and keeps it; set: used as it is.
    std::string VarName;

  private:
    TKaMathTreeFunction* SourceFunction_ = nullptr;
};

} // namespace kalmor
