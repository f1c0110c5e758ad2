// What is drawn over a graph's curves: asymptotes, an integral's area and the area
// between two curves.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "engine/platform/extended.h"

namespace kalmor {

// A line drawn over a graph: the asymptote y = Slope x + Offset (the curve draws its poles).
struct GraphGuide {
    Extended Slope = 0.0L;
    Extended Offset = 0.0L;
};

// The area between two of the scene's curves from From to To; a curve index past the series
// stands for the x axis.
struct GraphAreaShade {
    std::size_t First = 0;
    std::size_t Second = 1;
    Extended From = 0.0L;
    Extended To = 0.0L;
};

// The asymptotes of a curve analysis, in integration mode the interval whose area
// under the first curve is shaded, and an area between two curves.
struct GraphOverlay {
    std::vector<GraphGuide> Guides;
    std::optional<std::pair<Extended, Extended>> Shade;
    std::optional<GraphAreaShade> Between;
};

} // namespace kalmor
