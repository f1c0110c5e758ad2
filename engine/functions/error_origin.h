// Where an evaluation of a tree failed: the subtree whose own operation refused.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/extended.h"

namespace kalmor {

class TKaOperatorNode;

struct TKaErrorOrigin {
    std::string Text; // the failing subtree as formula text
    // A function's argument, where it can be had without drawing random numbers.
    std::optional<Extended> Argument;
    // The variables of the subtree with their values, in the order they occur.
    std::vector<std::pair<std::string, Extended>> Variables;
};

// After a node-by-node evaluation of root that failed: the node with an error text none of
// whose operands has one. Nothing when root has no error text or the subtree cannot be
// printed.
std::optional<TKaErrorOrigin> ErrorOrigin(TKaOperatorNode &root);

} // namespace kalmor
