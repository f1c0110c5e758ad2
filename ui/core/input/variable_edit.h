// Variable edits of the scientific panel: which texts name a variable, their check on leaving
// and their reading for a calculation.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/exception.h"

namespace kalmor {

// A variable edit whose text names no variable.
class EBadVariableName : public Exception {
  public:
    using Exception::Exception;
};

// True when a formula reads text as one variable: a letter A to Z or a to z, then letters and
// digits, and not the name of a function.
bool IsVariableName(std::string_view text);

// The warning when an edit holding text loses the focus, or nothing when text names a
// variable: "Hier muß ein Variablenname eingegeben werden!". The text is never changed.
std::optional<std::string> CheckVariableEdit(std::string_view text);

// text itself when it names a variable; EBadVariableName "'<text>' ist kein legaler
// Variablenname!" otherwise (a NUL of text shown as "?"), before anything is declared.
const std::string& ReadVariableEdit(const std::string& text);

} // namespace kalmor
