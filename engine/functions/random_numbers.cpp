// Whether a tree draws random numbers: such a tree gives another value each time.
#include "engine/functions/random_numbers.h"

#include "engine/tree/function_table.h"
#include "engine/tree/operator_node.h"

namespace kalmor {

bool HasRandomNumbers(const TKaOperatorNode& node) {
    if (DrawsRandomNumbers(node.Code))
        return true;
    for (const TKaOperatorNode* child : node.Children)
        if (child && HasRandomNumbers(*child))
            return true;
    return false;
}

} // namespace kalmor
