// The symbolic derivative of a formula as a function to evaluate, for the accurate methods.
#include "engine/numerics/symbolic_derivative.h"

#include <string>

#include "engine/functions/tree_function.h"
#include "engine/numeric/numeric_errors.h"
#include "engine/symbolic/differencer.h"
#include "engine/symbolic/simplifier.h"

namespace kalmor {

// Hands a differencer the source and an empty tree function to fill, then simplifies the resulting
// tree and gives its variables their current values from source.
std::unique_ptr<TKaMathTreeFunction> SymbolicDerivative(TKaMathTreeFunction& source,
                                                        std::string_view variable,
                                                        std::int32_t order,
                                                        const TKaProgressCallback& progress) {
    // Orders 0 and 9 both end here, before anything is allocated.
    if (order < 1 || order > MaxSymbolicOrder || source.Tree() == nullptr)
        return nullptr;
    auto result = std::make_unique<TKaMathTreeFunction>();
    auto owned = std::make_unique<TKaMathDifferencer>(result.get());
    TKaMathDifferencer& differencer = *owned;
    // release() gives up the pointer, so the reference taken above is what configures and runs the
    // differencer from here on.
    result->SetCreator(owned.release());
    differencer.SetSourceFunction(&source);
    differencer.SetOrder(order);
    result->DeclareVariable(variable);
    differencer.VarName = std::string(variable);
    differencer.Progress = progress;
    differencer.Execute();
    // A stop arrives as error text, so it must be tested before the general failure below, which
    // would turn it into a plain null.
    if (differencer.ErrorText == MsgCancelled)
        throw EKaCancelled();
    if (!differencer.ErrorText.empty() || result->Tree() == nullptr)
        return nullptr;
    Simplify(*result);
    // Matched by name, since an index in one function need not fit the other. The values are
    // copied once: later changes in source don't reach the result.
    for (int i = 0; i < result->VariableCount(); ++i) {
        const int index = source.VariableIndex(result->VariableName(i));
        if (index >= 0)
            result->SetVariableValue(i, source.VariableValue(index));
    }
    return result;
}

} // namespace kalmor
