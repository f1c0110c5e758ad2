// The graph picture drawn with QPainter: the window, its PNG export and the clipboard, and the
// console's PNG files draw a scene alike.
#pragma once

#include <QPointF>

#include <string>

#include "ui/core/curves/graph_sampler.h"

class QPainter;
class QImage;

namespace kalmor {

struct GraphScene;

// Draws scene into the rectangle (0, 0, View.Width, View.Height) of painter.
void PaintGraphScene(QPainter& painter, const GraphScene& scene);

// The scene as an image of its view's size.
QImage GraphSceneImage(const GraphScene& scene);

// The shape of a marked point of a curve analysis by its kind (triangles for extrema, a
// diamond for an inflection, circles else), centred at at; lit draws it highlighted.
void DrawGraphMarkShape(QPainter& painter, QPointF at, GraphMarkKind kind, double radius, bool lit);

} // namespace kalmor
