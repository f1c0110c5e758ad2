// The graph picture drawn with QPainter: the window, its PNG export and the clipboard, and the
// console's PNG files draw a scene alike.
#include "ui/gui/graph_painter.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <algorithm>
#include <vector>

#include "ui/core/curves/graph_scene.h"

namespace kalmor {

namespace {

QColor Rgb(std::uint32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb & 0xffffff)); }

void DrawMark(QPainter& painter, const GraphViewport& view, const GraphMark& mark, QColor color,
              double radius) {
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(color);
    painter.drawEllipse(QPointF(view.PixelX(mark.X), view.PixelY(mark.Y)), radius, radius);
}

// The colour and shape of a marked point of a curve analysis, by its kind.
QColor KindColor(GraphMarkKind kind) {
    switch (kind) {
    case GraphMarkKind::Root:
    case GraphMarkKind::DoubleRoot:
        return QColor(0x1f, 0x5f, 0xbf);
    case GraphMarkKind::Maximum:
        return QColor(0xc0, 0x30, 0x30);
    case GraphMarkKind::Minimum:
        return QColor(0x20, 0x90, 0x40);
    case GraphMarkKind::Inflection:
        return QColor(0x80, 0x40, 0xb0);
    case GraphMarkKind::Hole:
        return QColor(0x60, 0x60, 0x60);
    }
    return Qt::black;
}

// The marks given from outside, each by its kind; the highlighted one larger.
void DrawExtraMarks(QPainter& painter, const GraphScene& scene) {
    const GraphViewport& v = scene.View;
    for (std::size_t i = 0; i < scene.ExtraMarks.size(); ++i) {
        const GraphMark& mark = scene.ExtraMarks[i];
        const bool lit = static_cast<int>(i) == scene.Highlight;
        DrawGraphMarkShape(painter, QPointF(v.PixelX(mark.X), v.PixelY(mark.Y)), mark.Kind,
                           lit ? 7.0 : 5.0, lit);
    }
}

// A label with a white halo, so that it stays readable over the grid and the curves.
void DrawLabel(QPainter& painter, const QPointF& at, const QString& text, QColor color) {
    const QFontMetrics metrics(painter.font());
    const QRectF box(at.x() - 2, at.y() - metrics.ascent() - 1, metrics.horizontalAdvance(text) + 4,
                     metrics.height() + 1);
    painter.fillRect(box, QColor(255, 255, 255, 210));
    painter.setPen(color);
    painter.drawText(at, text);
}

// The legend at the upper right: each curve's colour and its label, the formula also of a
// single curve.
void DrawSeriesLegend(QPainter& painter, const GraphScene& scene) {
    if (scene.Series.empty())
        return;
    const QFontMetrics metrics(painter.font());
    int widest = 0;
    for (const GraphSeries& series : scene.Series)
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(series.Label)));
    const double left = scene.View.Width - widest - 48;
    painter.fillRect(QRectF(left - 6, 6, widest + 48, 18.0 * scene.Series.size() + 8),
                     QColor(255, 255, 255, 170));
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (std::size_t s = 0; s < scene.Series.size(); ++s) {
        const double y = 18 + 18.0 * s;
        painter.setPen(QPen(Rgb(scene.Series[s].Color), 3));
        painter.drawLine(QPointF(left, y), QPointF(left + 24, y));
        painter.setPen(Rgb(GraphAxisColor));
        painter.drawText(QPointF(left + 30, y + 4), QString::fromStdString(scene.Series[s].Label));
    }
}

} // namespace

void DrawGraphMarkShape(QPainter& painter, QPointF at, GraphMarkKind kind, double radius,
                        bool lit) {
    const QColor color = lit ? Rgb(GraphHighlightColor) : KindColor(kind);
    painter.setPen(QPen(kind == GraphMarkKind::Hole ? color : QColor(Qt::white), 1.5));
    painter.setBrush(kind == GraphMarkKind::Hole ? QBrush(Qt::white) : QBrush(color));
    const double r = radius;
    switch (kind) {
    case GraphMarkKind::Maximum:
        painter.drawPolygon(QPolygonF(
            {at + QPointF(0, -r * 1.2), at + QPointF(r, r * 0.8), at + QPointF(-r, r * 0.8)}));
        break;
    case GraphMarkKind::Minimum:
        painter.drawPolygon(QPolygonF(
            {at + QPointF(0, r * 1.2), at + QPointF(r, -r * 0.8), at + QPointF(-r, -r * 0.8)}));
        break;
    case GraphMarkKind::Inflection:
        painter.drawPolygon(QPolygonF(
            {at + QPointF(0, -r), at + QPointF(r, 0), at + QPointF(0, r), at + QPointF(-r, 0)}));
        break;
    case GraphMarkKind::Root:
    case GraphMarkKind::DoubleRoot:
    case GraphMarkKind::Hole:
        painter.drawEllipse(at, r, r);
        break;
    }
}

void PaintGraphScene(QPainter& painter, const GraphScene& scene) {
    const GraphViewport& v = scene.View;
    const double w = v.Width, h = v.Height;
    painter.save();
    painter.fillRect(QRectF(0, 0, w, h), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Rgb(GraphGridColor), 1));
    for (const GraphTick& t : scene.Axes.XTicks)
        painter.drawLine(QPointF(t.Pixel, 0), QPointF(t.Pixel, h));
    for (const GraphTick& t : scene.Axes.YTicks)
        painter.drawLine(QPointF(0, t.Pixel), QPointF(w, t.Pixel));
    painter.setPen(QPen(Rgb(GraphAxisColor), 1));
    if (scene.Axes.OriginX)
        painter.drawLine(QPointF(*scene.Axes.OriginX, 0), QPointF(*scene.Axes.OriginX, h));
    if (scene.Axes.OriginY)
        painter.drawLine(QPointF(0, *scene.Axes.OriginY), QPointF(w, *scene.Axes.OriginY));

    painter.setRenderHint(QPainter::Antialiasing, true);
    std::vector<QLineF> segments;
    for (const GraphSeries& series : scene.Series) {
        const QColor color = Rgb(series.Color);
        QColor asymptote = color;
        asymptote.setAlphaF(0.35f);
        painter.setPen(QPen(asymptote, 1, Qt::DashLine));
        for (const GraphBreak& b : series.Curve.Breaks)
            if (b.Kind == GraphBreakKind::Pole)
                painter.drawLine(QPointF(v.PixelX(b.X), 0), QPointF(v.PixelX(b.X), h));
        QPen pen(color, GraphLineWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        for (const GraphBand& band : series.Curve.Bands)
            painter.fillRect(QRectF(band.Column, band.Top, 1, band.Bottom - band.Top + 1), color);
        // Segment by segment with square caps: a stroke of a long polyline, or round caps,
        // cost the raster engine many times more. Segments outside the view are left out.
        for (const GraphPiece& piece : series.Curve.Pieces) {
            segments.clear();
            if (piece.Points.size() == 1)
                painter.drawPoint(QPointF(piece.Points[0].X, piece.Points[0].Y));
            for (std::size_t i = 0; i + 1 < piece.Points.size(); ++i) {
                const GraphPoint& a = piece.Points[i];
                const GraphPoint& b = piece.Points[i + 1];
                if ((a.Y < 0 && b.Y < 0) || (a.Y > h && b.Y > h))
                    continue;
                segments.emplace_back(a.X, a.Y, b.X, b.Y);
            }
            painter.drawLines(segments.data(), static_cast<int>(segments.size()));
        }
        painter.setPen(QPen(color, 2));
        painter.setBrush(Qt::white);
        for (const GraphHole& hole : series.Curve.Holes)
            painter.drawEllipse(QPointF(v.PixelX(hole.X), v.PixelY(hole.Y)), 4, 4);
        for (const GraphMark& mark : series.Curve.Marks)
            DrawMark(painter, v, mark, color, 3.5);
    }
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    DrawExtraMarks(painter, scene);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(Rgb(GraphIntersectionColor));
    for (const GraphDataPoint& p : scene.Intersections)
        painter.drawEllipse(QPointF(v.PixelX(p.X), v.PixelY(p.Y)), 5.0, 5.0);

    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const GraphTick& t : scene.Axes.XTicks)
        DrawLabel(painter, QPointF(t.Pixel + 3, h - 5), QString::fromStdString(t.Label),
                  Rgb(GraphAxisColor));
    for (const GraphTick& t : scene.Axes.YTicks)
        if (GraphYLabelShown(t, v))
            DrawLabel(painter, QPointF(4, t.Pixel - 3), QString::fromStdString(t.Label),
                      Rgb(GraphAxisColor));
    DrawSeriesLegend(painter, scene);
    for (const GraphNote& note : GraphSceneNotes(scene))
        DrawLabel(painter, QPointF(10, note.Y), QString::fromStdString(note.Text),
                  QColor(85, 85, 85));
    if (!scene.Message.empty())
        DrawLabel(painter, QPointF(10, 24), QString::fromStdString(scene.Message),
                  QColor(176, 0, 0));
    painter.restore();
}

QImage GraphSceneImage(const GraphScene& scene) {
    QImage image(scene.View.Width, scene.View.Height, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    PaintGraphScene(painter, scene);
    painter.end();
    return image;
}

} // namespace kalmor
