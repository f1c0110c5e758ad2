// The source of a symbolic transformation: its tree built on demand, and the variable the
// transformation works in.
#pragma once

#include <string>
#include <string_view>

namespace kalmor {

class TKaMathTreeFunction;

// The common start of a transformation of source into target. When varName is empty or the
// source has no tree, the source's tree is built through its creator (if it has none) and the
// source's error text is read. Without a source, or with that error text set, target loses
// its tree, errorText holds failedText or the source's error text, and the result is false.
// Otherwise an empty varName becomes the default variable: x when the source's store has x or
// no variables at all, else its first variable.
bool StartTransformation(TKaMathTreeFunction* source, TKaMathTreeFunction& target,
                         std::string& varName, std::string& errorText, std::string_view failedText);

} // namespace kalmor
