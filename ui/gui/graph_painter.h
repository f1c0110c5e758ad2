// The graph picture drawn with QPainter: the window, its PNG export and the clipboard, and the
// console's PNG files draw a scene alike.
#pragma once

#include <string>

class QPainter;
class QImage;

namespace kalmor {

struct GraphScene;

// Draws scene into the rectangle (0, 0, View.Width, View.Height) of painter.
void PaintGraphScene(QPainter& painter, const GraphScene& scene);

// The scene as an image of its view's size.
QImage GraphSceneImage(const GraphScene& scene);

} // namespace kalmor
