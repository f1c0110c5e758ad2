// The formula a graph shows: the curve engine's function of one variable, built for drawing
// (class watches, derivatives within reach).
#pragma once

#include "curve/curve_function.h"

namespace kalmor {

using GraphFunction = CurveFunction;

} // namespace kalmor
