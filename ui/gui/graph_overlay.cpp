// What the window draws over a graph's curves: asymptotes, an integral's area, and
// a legend of the marked points' kinds.
#include "ui/gui/graph_overlay.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>

#include "ui/core/curves/graph_scene.h"
#include "ui/gui/graph_painter.h"

namespace kalmor {

namespace {

// Paints a translucent layer of areas, guide lines and a mark legend over a graph that is already
// drawn, in the pixel coordinates of the scene's view. PaintGraphOverlay works from the bottom up:
// the area under the first curve, the area between two curves, the dashed guides and last the
// legend, so later parts cover earlier ones. The areas are polygons built from the curves' points,
// which are already in pixels, while the limits of the areas are first converted with PixelX.
// GraphOverlayImage renders the scene first and then runs the same painting on that image.
QColor AxisColor() { return QColor::fromRgb(static_cast<QRgb>(GraphAxisColor)); }

// A legend of the kinds of the marks given from outside, at the lower left.
void DrawMarkLegend(QPainter& painter, const GraphScene& scene) {
    const GraphViewport& v = scene.View;
    std::vector<GraphMarkKind> kinds;
    for (const GraphMark& mark : scene.ExtraMarks)
        if (std::find(kinds.begin(), kinds.end(), mark.Kind) == kinds.end())
            kinds.push_back(mark.Kind);
    if (kinds.empty())
        return;
    // Sorting by enum value makes the order of the rows independent of the order of the marks.
    std::sort(kinds.begin(), kinds.end());
    const QFontMetrics metrics(painter.font());
    int widest = 0;
    for (const GraphMarkKind kind : kinds)
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromUtf8(
                                      GraphMarkName(kind).data(),
                                      static_cast<qsizetype>(GraphMarkName(kind).size()))));
    const double line = metrics.height() + 4;
    // The rows end 24 pixels above the lower edge and the box 20, which leaves room for the tick
    // labels there. Three rows of 19 pixels start at Height - 81.
    const double top = v.Height - 24 - line * static_cast<double>(kinds.size());
    painter.fillRect(QRectF(46, top - 4, widest + 34, line * static_cast<double>(kinds.size()) + 8),
                     QColor(255, 255, 255, 210));
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const double y = top + line * (static_cast<double>(k) + 0.5);
        DrawGraphMarkShape(painter, QPointF(58, y), kinds[k], 5.0, false);
        painter.setPen(AxisColor());
        const std::string_view name = GraphMarkName(kinds[k]);
        // drawText takes the baseline, so about half the ascent is added to centre the name on its
        // symbol.
        painter.drawText(QPointF(70, y + metrics.ascent() / 2.0 - 1),
                         QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    }
}

// The points of a curve from left to right pixel (its pieces joined), clamped to the view's
// height; the x axis where the index is past the series.
QPolygonF CurveBetween(const GraphScene& scene, std::size_t index, double left, double right) {
    const GraphViewport& v = scene.View;
    QPolygonF points;
    if (index >= scene.Series.size()) {
        // An axis outside the view is moved to one pixel beyond the edge, so the area still
        // reaches the border.
        const double axis = std::clamp(v.PixelY(0.0L), -1.0, v.Height + 1.0);
        points << QPointF(left, axis) << QPointF(right, axis);
        return points;
    }
    // Only stored points are taken, with no interpolation at left and right, so the outline begins
    // and ends at the outermost points within the limits.
    for (const GraphPiece& piece : scene.Series[index].Curve.Pieces)
        for (const GraphPoint& p : piece.Points)
            if (p.X >= left && p.X <= right)
                points << QPointF(p.X, std::clamp(p.Y, -1.0, v.Height + 1.0));
    return points;
}

void PaintAreaBetween(QPainter& painter, const GraphScene& scene, const GraphAreaShade& shade) {
    const GraphViewport& v = scene.View;
    const double left = v.PixelX(std::min(shade.From, shade.To));
    const double right = v.PixelX(std::max(shade.From, shade.To));
    const QPolygonF first = CurveBetween(scene, shade.First, left, right);
    const QPolygonF second = CurveBetween(scene, shade.Second, left, right);
    if (first.size() < 2 || second.size() < 2)
        return;
    // The outline runs along the first curve and back along the second; without the reversal its
    // sides would cross.
    QPolygonF area = first;
    for (auto p = second.rbegin(); p != second.rend(); ++p)
        area << *p;
    // The fill takes the first curve's colour, or the second's when the first index stands for the
    // x axis.
    const std::size_t colored = shade.First < scene.Series.size() ? shade.First : shade.Second;
    QColor fill = colored < scene.Series.size()
                      ? QColor::fromRgb(static_cast<QRgb>(scene.Series[colored].Color & 0xffffff))
                      : AxisColor();
    fill.setAlpha(70);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPolygon(area);
    painter.setBrush(Qt::NoBrush);
}

} // namespace

void PaintGraphOverlay(QPainter& painter, const GraphScene& scene, const GraphOverlay& overlay) {
    const GraphViewport& v = scene.View;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The series check guards the calls of front() below.
    if (overlay.Shade && !scene.Series.empty()) {
        // The area between the first curve and the x axis from "von" to "bis".
        const double left = v.PixelX(std::min(overlay.Shade->first, overlay.Shade->second));
        const double right = v.PixelX(std::max(overlay.Shade->first, overlay.Shade->second));
        const double axis = std::clamp(v.PixelY(0.0L), -1.0, v.Height + 1.0);
        QColor fill = QColor::fromRgb(static_cast<QRgb>(scene.Series.front().Color & 0xffffff));
        fill.setAlpha(60);
        // Each piece gets its own polygon, so the shading does not bridge a break in the curve.
        for (const GraphPiece& piece : scene.Series.front().Curve.Pieces) {
            QPolygonF area;
            for (const GraphPoint& p : piece.Points)
                if (p.X >= left && p.X <= right)
                    area << QPointF(p.X, std::clamp(p.Y, -1.0, v.Height + 1.0));
            if (area.size() < 2)
                continue;
            // Foot points on the axis close the shape: with the axis at 100, (10,50) and (20,40)
            // become (10,100), (10,50), (20,40), (20,100).
            area.prepend(QPointF(area.front().x(), axis));
            area.append(QPointF(area.back().x(), axis));
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawPolygon(area);
        }
    }
    if (overlay.Between)
        PaintAreaBetween(painter, scene, *overlay.Between);
    QPen guide(QColor(0xb0, 0x30, 0x30), 1.2, Qt::DashLine);
    painter.setPen(guide);
    // Each guide is evaluated at both x limits of the view and drawn across its full width.
    for (const GraphGuide& g : overlay.Guides)
        painter.drawLine(QPointF(0, v.PixelY(g.Slope * v.XMin + g.Offset)),
                         QPointF(v.Width, v.PixelY(g.Slope * v.XMax + g.Offset)));
    // The font must be set before the legend, which measures its rows and box with the painter's
    // current font.
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    DrawMarkLegend(painter, scene);
    painter.restore();
}

QImage GraphOverlayImage(const GraphScene& scene, const GraphOverlay& overlay) {
    QImage image = GraphSceneImage(scene);
    QPainter painter(&image);
    PaintGraphOverlay(painter, scene, overlay);
    // Painting ends before the image is handed out, so no painter is still active on it.
    painter.end();
    return image;
}

} // namespace kalmor
