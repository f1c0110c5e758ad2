// The sketch beside the curve analysis: the curve, the points of the report, the selected
// one highlighted.
#include "ui/gui/curve_graph_view.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>

namespace kalmor {

namespace {

// The value range to show: the middle of the values (poles would flatten the rest) with a
// margin, the marked points included.
std::pair<double, double> ValueRange(const std::vector<TCurveGraphView::Sample>& samples,
                                     const std::vector<TCurveGraphView::Point>& points) {
    // Only finite values count, since the percentile picks below need a clean sort order and an
    // infinity would ruin the range.
    std::vector<double> values;
    for (const auto& s : samples)
        if (s.Y && std::isfinite(*s.Y))
            values.push_back(*s.Y);
    // With no finite value there is nothing to index; the fixed range still gives paintEvent a
    // nonzero height to divide by.
    if (values.empty())
        return {-1.0, 1.0};
    std::sort(values.begin(), values.end());
    // A twentieth of the sorted values is cut at each end: of 200 values, indexes 10 and 189 are
    // taken. Below 20 values nothing is cut and these are the minimum and maximum.
    double low = values[values.size() / 20];
    double high = values[values.size() - 1 - values.size() / 20];
    for (const auto& p : points)
        if (p.Y) {
            low = std::min(low, *p.Y);
            high = std::max(high, *p.Y);
        }
    // The second term keeps the range from collapsing for a constant curve: if all values are 5,
    // the margin is 5e-9 instead of 0.
    const double margin = std::max((high - low) * 0.15, 1e-9 * std::max(1.0, std::fabs(high)));
    return {low - margin, high + margin};
}

} // namespace

TCurveGraphView::TCurveGraphView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(320, 260);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

// Samples must be in ascending X, because paintEvent takes the first and last as the ends of the x
// range.
void TCurveGraphView::SetCurve(std::vector<Sample> samples) {
    Samples_ = std::move(samples);
    update();
}

void TCurveGraphView::SetPoints(std::vector<Point> points) {
    Points_ = std::move(points);
    // The old index would point into the replaced list, so a highlight has to be set after the
    // points.
    Highlight_ = -1;
    update();
}

// The index is not checked; one that matches no point simply highlights nothing.
void TCurveGraphView::SetHighlight(int index) {
    Highlight_ = index;
    update();
}

void TCurveGraphView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Fewer than two samples span no x range to divide by, so only the background shows, without
    // the points.
    if (Samples_.size() < 2)
        return;
    const double x0 = Samples_.front().X;
    const double x1 = Samples_.back().X;
    const auto [y0, y1] = ValueRange(Samples_, Points_);
    const QRectF area = QRectF(rect()).adjusted(8, 8, -8, -8);
    // Screen y grows downwards, so y0 lies on the bottom edge and y1 on the top one.
    const auto toScreen = [&](double x, double y) {
        return QPointF(area.left() + (x - x0) / (x1 - x0) * area.width(),
                       area.bottom() - (y - y0) / (y1 - y0) * area.height());
    };

    // Axes where they lie in view.
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    if (y0 <= 0.0 && 0.0 <= y1)
        painter.drawLine(toScreen(x0, 0.0), toScreen(x1, 0.0));
    if (x0 <= 0.0 && 0.0 <= x1)
        painter.drawLine(toScreen(0.0, y0), toScreen(0.0, y1));
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop, QString::number(y1, 'g', 4));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignBottom, QString::number(y0, 'g', 4));
    painter.drawText(
        area, Qt::AlignRight | Qt::AlignBottom,
        QStringLiteral("x: %1 … %2").arg(QString::number(x0, 'g', 4), QString::number(x1, 'g', 4)));

    // The curve, broken where it is undefined or leaves the view far on both sides.
    QPainterPath path;
    bool open = false;
    const double span = y1 - y0;
    for (std::size_t i = 0; i < Samples_.size(); ++i) {
        const Sample& s = Samples_[i];
        if (!s.Y || !std::isfinite(*s.Y)) {
            open = false;
            continue;
        }
        // Far values are cut to ten spans beyond the view, which keeps the path's coordinates
        // bounded while steep lines still leave the picture. For a view of -1 to 3 the limits are
        // -41 and 43.
        const double y = std::clamp(*s.Y, y0 - 10 * span, y1 + 10 * span);
        if (open && i > 0 && Samples_[i - 1].Y) {
            const double previous = *Samples_[i - 1].Y;
            // The unclamped values are compared: in a view of -1 to 3, a step from 50 to -40
            // starts a new piece, while one from 50 to 2 stays joined.
            if ((previous > y1 && *s.Y < y0) || (previous<y0&& * s.Y> y1))
                open = false; // a pole between the samples
        }
        if (open)
            path.lineTo(toScreen(s.X, y));
        else
            path.moveTo(toScreen(s.X, y));
        open = true;
    }
    // Set only now, so that the curve and the points are cut at the inset area.
    painter.setClipRect(area);
    painter.setPen(QPen(QColor(0, 90, 200), 2));
    painter.drawPath(path);

    for (std::size_t i = 0; i < Points_.size(); ++i) {
        const Point& p = Points_[i];
        const bool highlighted = static_cast<int>(i) == Highlight_;
        const QColor color = highlighted ? QColor(220, 30, 30) : QColor(20, 20, 20);
        if (!p.Y) {
            QPen pen(color, highlighted ? 2 : 1, Qt::DashLine);
            painter.setPen(pen);
            painter.drawLine(toScreen(p.X, y0), toScreen(p.X, y1));
            continue;
        }
        const double radius = highlighted ? 6.0 : 3.5;
        painter.setPen(QPen(color, 1.5));
        painter.setBrush(highlighted ? color : palette().color(QPalette::Base));
        painter.drawEllipse(toScreen(p.X, *p.Y), radius, radius);
    }
}

} // namespace kalmor
