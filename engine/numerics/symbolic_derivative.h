// The symbolic derivative of a formula as a function to evaluate, for the accurate methods.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/numeric/progress.h"

namespace kalmor {

class TKaMathTreeFunction;

// The highest order built symbolically: beyond it the trees grow faster than they help.
inline constexpr std::int32_t MaxSymbolicOrder = 8;

// The derivative of order of source (which holds a tree) by variable, simplified, its other
// variables with the values they have in source; null where the differencer fails or the
// order is above MaxSymbolicOrder. A stop request raises EKaCancelled.
std::unique_ptr<TKaMathTreeFunction> SymbolicDerivative(TKaMathTreeFunction& source,
                                                        std::string_view variable,
                                                        std::int32_t order,
                                                        const TKaProgressCallback& progress);

} // namespace kalmor
