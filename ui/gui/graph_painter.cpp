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
#include <cmath>
#include <cstdint>
#include <utility>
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

// Pixel columns filled solid, each from Top to Bottom (pixels; empty where Top >= Bottom).
struct SolidColumns {
    std::vector<double> Top;
    std::vector<double> Bottom;
    std::vector<std::uint8_t> Band;
    // What a taken segment's line spills into the band columns beside it beyond their bands.
    std::vector<QRectF> Spill;

    explicit SolidColumns(int width)
        : Top(static_cast<std::size_t>(width), 0), Bottom(static_cast<std::size_t>(width), 0),
          Band(static_cast<std::size_t>(width), 0) {}
    int Width() const { return static_cast<int>(Top.size()); }
    bool IsBand(int c) const { return c >= 0 && c < Width() && Band[static_cast<std::size_t>(c)]; }

    // Takes the segment when a 2-pixel line of it covers its column whole, over its height
    // and a pixel of square cap at each end: a steep segment within one column between two
    // band columns (what spills into them beyond their bands is kept as Spill). Else false.
    bool Take(const GraphPoint& a, const GraphPoint& b) {
        const double left = std::min(a.X, b.X), right = std::max(a.X, b.X);
        const double column = std::floor(left);
        const int c = static_cast<int>(column);
        if (right > column + 1 || std::abs(b.Y - a.Y) < right - left || !IsBand(c - 1) ||
            !IsBand(c + 1) || IsBand(c))
            return false;
        const std::size_t i = static_cast<std::size_t>(c);
        const double top = std::min(a.Y, b.Y) - GraphLineWidth / 2;
        const double bottom = std::max(a.Y, b.Y) + GraphLineWidth / 2;
        if (Top[i] >= Bottom[i]) {
            Top[i] = top;
            Bottom[i] = bottom;
        } else if (top <= Bottom[i] && bottom >= Top[i]) {
            Top[i] = std::min(Top[i], top);
            Bottom[i] = std::max(Bottom[i], bottom);
        } else {
            return false; // a second part of the column apart from the first
        }
        SpillInto(c - 1, a, b, top, bottom);
        SpillInto(c + 1, a, b, top, bottom);
        return true;
    }

    // The part of the line of a..b in the column c beside its own, in [top, bottom) and beyond
    // c's band: as wide as the line reaches into c at the middle of that part's height.
    void SpillInto(int c, const GraphPoint& a, const GraphPoint& b, double top, double bottom) {
        const std::size_t i = static_cast<std::size_t>(c);
        const auto spill = [&](double from, double to) {
            if (to <= from)
                return;
            const double t = std::clamp((from + to) / 2 - a.Y, std::min(0.0, b.Y - a.Y),
                                        std::max(0.0, b.Y - a.Y));
            const double x = b.Y == a.Y ? a.X : a.X + (b.X - a.X) * t / (b.Y - a.Y);
            const double left = std::max<double>(c, x - GraphLineWidth / 2);
            const double right = std::min<double>(c + 1, x + GraphLineWidth / 2);
            if (right > left)
                Spill.emplace_back(left, from, right - left, to - from);
        };
        spill(top, std::min(bottom, Top[i]));
        spill(std::max(top, Bottom[i]), bottom);
    }

    // A run of neighbouring columns is filled by one rectangle over the rows all of them cover
    // whole; each column adds its further whole rows, and its partly covered end pixels
    // antialiased. So the picture is that of each column's own rectangle, in few spans.
    void Draw(QPainter& painter, QColor color) const {
        std::vector<QRect> whole;
        std::vector<QRectF> part;
        const auto wholeRows = [this](int c) {
            const std::size_t i = static_cast<std::size_t>(c);
            return std::pair<int, int>(static_cast<int>(std::ceil(Top[i])),
                                       static_cast<int>(std::floor(Bottom[i])));
        };
        for (int c = 0; c < Width();) {
            const std::size_t i = static_cast<std::size_t>(c);
            if (!(Top[i] < Bottom[i])) {
                ++c;
                continue;
            }
            int end = c, from = 0, to = 0;
            for (; end < Width(); ++end) {
                const auto [t, b] = wholeRows(end);
                const int f = end == c ? t : std::max(from, t), e = end == c ? b : std::min(to, b);
                if (f >= e)
                    break;
                from = f;
                to = e;
            }
            if (end == c) {
                part.emplace_back(c, Top[i], 1, Bottom[i] - Top[i]);
                ++c;
                continue;
            }
            whole.emplace_back(c, from, end - c, to - from);
            for (int k = c; k < end; ++k) {
                const std::size_t j = static_cast<std::size_t>(k);
                const auto [t, b] = wholeRows(k);
                if (t < from)
                    whole.emplace_back(k, t, 1, from - t);
                if (to < b)
                    whole.emplace_back(k, to, 1, b - to);
                if (Top[j] < t)
                    part.emplace_back(k, Top[j], 1, t - Top[j]);
                if (b < Bottom[j])
                    part.emplace_back(k, b, 1, Bottom[j] - b);
            }
            c = end;
        }
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.drawRects(whole.data(), static_cast<int>(whole.size()));
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.drawRects(part.data(), static_cast<int>(part.size()));
        painter.drawRects(Spill.data(), static_cast<int>(Spill.size()));
        painter.restore();
    }
};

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
        // The poles dashed as Qt's dash line draws them (rows [6k - 1, 6k + 3)), but dash by
        // dash in one call: the raster engine's dasher costs many times more.
        painter.setPen(QPen(asymptote, 1, Qt::SolidLine, Qt::FlatCap));
        segments.clear();
        for (const GraphBreak& b : series.Curve.Breaks)
            if (b.Kind == GraphBreakKind::Pole)
                for (double y = 0; y - 1 < h; y += 6)
                    segments.emplace_back(v.PixelX(b.X), std::max(y - 1, 0.0), v.PixelX(b.X),
                                          std::min(y + 3, h));
        painter.drawLines(segments.data(), static_cast<int>(segments.size()));
        QPen pen(color, GraphLineWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        SolidColumns solid(v.Width);
        for (const GraphBand& band : series.Curve.Bands)
            if (band.Column >= 0 && band.Column < v.Width) {
                const std::size_t c = static_cast<std::size_t>(band.Column);
                solid.Band[c] = 1;
                solid.Top[c] = band.Top;
                solid.Bottom[c] = band.Bottom + 1;
            }
        // Segment by segment with square caps: a stroke of a long polyline, or round caps,
        // cost the raster engine many times more. Segments outside the view are left out,
        // those that fill a column between bands are drawn with them.
        for (const GraphPiece& piece : series.Curve.Pieces) {
            segments.clear();
            if (piece.Points.size() == 1)
                painter.drawPoint(QPointF(piece.Points[0].X, piece.Points[0].Y));
            for (std::size_t i = 0; i + 1 < piece.Points.size(); ++i) {
                const GraphPoint& a = piece.Points[i];
                const GraphPoint& b = piece.Points[i + 1];
                if ((a.Y < 0 && b.Y < 0) || (a.Y > h && b.Y > h) || solid.Take(a, b))
                    continue;
                segments.emplace_back(a.X, a.Y, b.X, b.Y);
            }
            painter.drawLines(segments.data(), static_cast<int>(segments.size()));
        }
        solid.Draw(painter, color);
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
