// The value of a formula tree at a point of its variable, in extended precision.
#pragma once

#include <optional>

#include "engine/platform/extended.h"

namespace kalmor {

class TKaOperatorNode;
class TKaSingleVariable;

// root at x = at (written into the variable x, which keeps that value); nothing where the
// formula is undefined or its value is not finite.
std::optional<Extended> TreeValueAt(TKaOperatorNode& root, TKaSingleVariable& x, Extended at);

} // namespace kalmor
