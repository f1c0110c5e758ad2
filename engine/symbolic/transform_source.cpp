// The source of a symbolic transformation: its tree built on demand, and the variable the
// transformation works in.
#include "engine/symbolic/transform_source.h"

#include "engine/functions/tree_function.h"
#include "engine/parser/function_creator.h"

namespace kalmor {

std::string DefaultVariableOf(TKaMathTreeFunction& function) {
    if (function.VariableCount() == 0 || function.VariableIndex("x") >= 0)
        return "x";
    return function.VariableName(0);
}

bool PrepareSource(TKaMathTreeFunction& source, std::string& errorText) {
    if (!source.Tree() && source.Creator()) {
        TKaFunctionCreator& creator = *source.Creator();
        creator.Execute();
        source.ErrorText = creator.ErrorText;
    }
    if (!source.ErrorText.empty()) {
        errorText = source.ErrorText;
        return false;
    }
    return true;
}

} // namespace kalmor
