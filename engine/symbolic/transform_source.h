// The source of a symbolic transformation: its tree built on demand, and the variable the
// transformation works in.
#pragma once

#include <string>

namespace kalmor {

class TKaMathTreeFunction;

// The variable a symbolic transformation of function works in when no caller named one: x when
// the store has x or no variables at all, else its first variable.
std::string DefaultVariableOf(TKaMathTreeFunction& function);

// Builds the source's tree through its creator when it has none; false (with the source's
// error text copied into errorText) when the source cannot give a tree.
bool PrepareSource(TKaMathTreeFunction& source, std::string& errorText);

} // namespace kalmor
