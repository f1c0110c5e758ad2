// The source of a symbolic transformation: its tree built on demand, and the variable the
// transformation works in.
#include "engine/symbolic/transform_source.h"

#include "engine/functions/function_creator.h"
#include "engine/functions/tree_function.h"

namespace kalmor {

namespace {

// The variable a symbolic transformation of function works in when no caller named one.
std::string DefaultVariableOf(TKaMathTreeFunction& function) {
    if (function.VariableCount() == 0 || function.VariableIndex("x") >= 0)
        return "x";
    return function.VariableName(0);
}

// Builds the source's tree through its creator when it has none; false (with the source's
// error text copied into errorText) when the source cannot give a tree.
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

} // namespace

bool StartTransformation(TKaMathTreeFunction* source, TKaMathTreeFunction& target,
                         std::string& varName, std::string& errorText,
                         std::string_view failedText) {
    if (!source) {
        target.SetTree(nullptr);
        errorText = failedText;
        return false;
    }
    // The source's tree is built first also when the caller named the variable.
    const bool prepare = varName.empty() || !source->Tree();
    if (prepare && !PrepareSource(*source, errorText)) {
        target.SetTree(nullptr);
        return false;
    }
    if (varName.empty())
        varName = DefaultVariableOf(*source);
    return true;
}

} // namespace kalmor
