// The source of a symbolic transformation: its tree built on demand, and the variable the
// transformation works in.
#pragma once

#include <string>
#include <string_view>

namespace kalmor {

class TKaMathTreeFunction;

// The variable a symbolic transformation of function works in when no caller named one: x when
// the store has x or no variables at all, else its first variable.
std::string DefaultVariableOf(TKaMathTreeFunction& function);

// Builds the source's tree through its creator when it has none; false (with the source's
// error text copied into errorText) when the source cannot give a tree.
bool PrepareSource(TKaMathTreeFunction& source, std::string& errorText);

// The common start of a transformation of source into target: without a source, or when
// PrepareSource fails, target loses its tree, errorText holds failedText or the source's
// text, and the result is false. Otherwise varName is chosen by DefaultVariableOf when empty.
bool StartTransformation(TKaMathTreeFunction* source, TKaMathTreeFunction& target,
                         std::string& varName, std::string& errorText,
                         std::string_view failedText);

} // namespace kalmor
