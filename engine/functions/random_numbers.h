// Whether a tree draws random numbers: such a tree gives another value each time.
#pragma once

namespace kalmor {

class TKaOperatorNode;

// True when node or a node below it is the random-number function.
bool HasRandomNumbers(const TKaOperatorNode &node);

} // namespace kalmor
