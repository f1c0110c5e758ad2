// What the window draws over a graph's curves: poles and asymptotes, an integral's area, and
// a legend of the marked points' kinds. Not part of the console's PNG module.
#pragma once

#include "ui/core/curves/graph_overlay.h"

class QImage;
class QPainter;

namespace kalmor {

struct GraphScene;

// Draws overlay, and the legend of the scene's extra marks, over scene (already drawn).
void PaintGraphOverlay(QPainter& painter, const GraphScene& scene, const GraphOverlay& overlay);

// The scene with the overlay as an image of its view's size.
QImage GraphOverlayImage(const GraphScene& scene, const GraphOverlay& overlay);

} // namespace kalmor
