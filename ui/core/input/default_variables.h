// The default variables of a calculation, Pi and e: what a new settings file, the
// "Standard" button of the variable grid and a command line start with.
#pragma once

#include <array>
#include <cmath>
#include <string_view>

#include "engine/platform/extended.h"
#include "engine/tree/elementary_functions.h"

namespace kalmor {

struct DefaultVariable {
    std::string_view Name;
    Extended Value;
};

// Pi and e, in this order.
inline const std::array<DefaultVariable, 2>& DefaultVariables() {
    static const std::array<DefaultVariable, 2> variables = {{{"Pi", Pi}, {"e", std::exp(1.0L)}}};
    return variables;
}

} // namespace kalmor
