// The graph picture drawn with QPainter: the window, its PNG export and the clipboard, and the
// console's PNG files draw a scene alike.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/extended.h"

class QPainter;
class QImage;

namespace kalmor {

struct GraphScene;
struct GraphViewport;

// A line drawn over a graph: a pole's vertical line at X, or the asymptote y = Slope x + Offset.
struct GraphGuide {
    bool Vertical = false;
    Extended X = 0.0L;
    Extended Slope = 0.0L;
    Extended Offset = 0.0L;
};

// What the window draws over the scene of its curves: the asymptotes and poles of a curve
// analysis, and in integration mode the area of the integral under the first curve.
struct GraphOverlay {
    std::vector<GraphGuide> Guides;
    std::optional<std::pair<Extended, Extended>> Shade;
};

// Draws scene into the rectangle (0, 0, View.Width, View.Height) of painter.
void PaintGraphScene(QPainter& painter, const GraphScene& scene);

// Draws overlay over scene (already drawn).
void PaintGraphOverlay(QPainter& painter, const GraphScene& scene, const GraphOverlay& overlay);

// The scene as an image of its view's size, with the overlay when one is given.
QImage GraphSceneImage(const GraphScene& scene, const GraphOverlay* overlay = nullptr);

} // namespace kalmor
