// The value of a formula tree at a point of its variable.
#include "engine/exact/tree_value.h"

#include <cmath>
#include <cstddef>

#include "engine/tree/operator_node.h"
#include "engine/values/single_variable.h"
#include "engine/values/type_conversion.h"

namespace kalmor {

std::optional<Extended> TreeValueAt(TKaOperatorNode& root, TKaSingleVariable& x, Extended at) {
    x.SetAsExtended(at);
    std::byte buffer[16]{};
    root.Evaluate(buffer);
    if (!root.ErrorText.empty())
        return std::nullopt;
    const Extended v = ValueAsExtended(buffer, root.DataType);
    return std::isfinite(v) ? std::optional<Extended>(v) : std::nullopt;
}

} // namespace kalmor
