// The bounded depth walk behind the nesting limit.
#include "engine/parser/nesting_limit.h"

#include "engine/tree/operator_node.h"

namespace kalmor {

bool NestingExceeds(const TKaOperatorNode& node, int level, int limit) {
    if (level > limit)
        return true;
    for (const TKaOperatorNode* child : node.Children)
        if (child && NestingExceeds(*child, level + 1, limit))
            return true;
    return false;
}

} // namespace kalmor
