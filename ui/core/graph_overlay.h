// What is drawn over a graph's curves: poles and asymptotes, and an integral's area.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "engine/platform/extended.h"

namespace kalmor {

// A line drawn over a graph: a pole's vertical line at X, or the asymptote y = Slope x + Offset.
struct GraphGuide {
    bool Vertical = false;
    Extended X = 0.0L;
    Extended Slope = 0.0L;
    Extended Offset = 0.0L;
};

// The asymptotes and poles of a curve analysis, and in integration mode the interval whose
// area under the first curve is shaded.
struct GraphOverlay {
    std::vector<GraphGuide> Guides;
    std::optional<std::pair<Extended, Extended>> Shade;
};

} // namespace kalmor
