// The SVG text of a graph picture: the same look as the window's, with the view in data units
// on the root element and every piece, pole, hole and marked point as an element of its own.
#pragma once

#include <string>

#include "ui/core/curves/graph_overlay.h"
#include "ui/core/curves/graph_scene.h"

namespace kalmor {

// Root: data-x-min, data-x-max, data-y-min, data-y-max (canonical number texts). Each piece
// of a curve is a path of class "curve" (data-series: the index of its curve); poles and
// jumps are lines of class "pole" / "jump" with data-x; holes are circles of class "hole",
// marked points circles of class "mark" with data-kind, data-x and data-y; pixel columns
// of an oscillation faster than the pixels are rects of class "band". The overlay's shaded
// area is a path of class "area", its poles and asymptotes lines of class "guide".
std::string GraphSvgText(const GraphScene& scene, const GraphOverlay& overlay = {});

} // namespace kalmor
