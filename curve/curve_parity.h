// The parity of a formula in one variable, from identities alone: the operators' rules and the
// parity column of the function table.
#pragma once

#include <string_view>

#include "engine/tree/function_table.h"

namespace kalmor {

class TKaOperatorNode;

// Even or Odd where the identities show it for every value of variable (constants and other
// variables are even, the variable odd); None where no rule applies.
TKaParity::Kind Parity(const TKaOperatorNode& node, std::string_view variable);

} // namespace kalmor
