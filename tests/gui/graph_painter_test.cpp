// The graph painter: columns between bands filled with the bands look as their lines would,
// poles look as a dashed pen draws them.
#include "ui/gui/graph_painter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/functions/tree_function.h"
#include "engine/parser/math_parser.h"
#include "ui/core/curves/graph_function.h"
#include "ui/core/curves/graph_scene.h"

namespace kalmor {
namespace {

// The curve alone (no axes, marks or notes), sampled over view.
GraphScene CurveScene(const std::string& formula, const GraphViewport& view) {
    TKaMathTreeFunction main;
    auto parser = std::make_unique<TKaMathParser>(&main);
    TKaMathParser& p = *parser;
    main.SetCreator(parser.release());
    p.SetText(formula);
    p.Execute();
    GraphFunction function(main, "x");
    GraphScene scene;
    scene.View = view;
    scene.Series.push_back({"", GraphCurveColors[0], SampleGraph(function, view, false)});
    scene.Series.front().Curve.Breaks.clear();
    scene.Series.front().Curve.Holes.clear();
    return scene;
}

// The curve as drawn one primitive after the other: each band a rectangle, each segment a
// 2-pixel antialiased line with square caps.
QImage DrawnOneByOne(const GraphScene& scene) {
    QImage image(scene.View.Width, scene.View.Height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const GraphCurve& curve = scene.Series.front().Curve;
    const QColor color = QColor::fromRgb(GraphCurveColors[0]);
    painter.setPen(QPen(color, GraphLineWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    for (const GraphBand& band : curve.Bands)
        painter.fillRect(QRectF(band.Column, band.Top, 1, band.Bottom - band.Top + 1), color);
    for (const GraphPiece& piece : curve.Pieces)
        for (std::size_t i = 0; i + 1 < piece.Points.size(); ++i)
            painter.drawLine(QLineF(piece.Points[i].X, piece.Points[i].Y, piece.Points[i + 1].X,
                                    piece.Points[i + 1].Y));
    return image;
}

// Per pixel column, below the legend (the painter's legend sits in the top rows): the first
// and the last row and the number of rows covered more than half by the curve's colour.
struct Column {
    int First = -1;
    int Last = -1;
    int Count = 0;
};
std::vector<Column> Columns(const QImage& image) {
    std::vector<Column> columns(static_cast<std::size_t>(image.width()));
    for (int x = 0; x < image.width(); ++x)
        for (int y = 40; y < image.height(); ++y) {
            if (qRed(image.pixel(x, y)) >= 128)
                continue;
            Column& c = columns[static_cast<std::size_t>(x)];
            c.First = c.First < 0 ? y : c.First;
            c.Last = y;
            ++c.Count;
        }
    return columns;
}

TEST(GraphPainter, BandsAndTheLinesBetweenThemLookAsDrawnOneByOne) {
    struct Case {
        std::string Formula;
        GraphViewport View;
    };
    const Case cases[] = {
        {"sin(1000*x)", {0, 10, -1.2L, 1.2L, 1920, 1080}}, // bands with lines between
        {"sin(1000*x)", {0, 2, -1.2L, 1.2L, 800, 600}},    // bands only
        {"sin(x^2)", {0, 60, -1.5L, 1.5L, 800, 600}},      // curve into band
        {"tan(x)", {-10, 10, -8, 8, 800, 600}},            // steep lines, no bands
        {"sin(1/x)", {-0.5L, 0.5L, -1.5L, 1.5L, 1920, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Formula + " at " + std::to_string(c.View.Width));
        const GraphScene scene = CurveScene(c.Formula, c.View);
        const std::vector<Column> want = Columns(DrawnOneByOne(scene));
        const std::vector<Column> got = Columns(GraphSceneImage(scene));
        int painted = 0, wrong = 0;
        for (std::size_t x = 0; x < want.size(); ++x) {
            painted += want[x].Count > 0;
            wrong += std::abs(want[x].First - got[x].First) > 1 ||
                     std::abs(want[x].Last - got[x].Last) > 1 ||
                     std::abs(want[x].Count - got[x].Count) > 3;
        }
        EXPECT_GT(painted, c.View.Width / 2);
        EXPECT_EQ(wrong, 0);
    }
}

TEST(GraphPainter, PolesAreDashedAsADashedPenDrawsThem) {
    for (const GraphViewport& view :
         {GraphViewport{-10, 10, -8, 8, 1920, 1080}, GraphViewport{-7, 9.3L, -8, 8, 801, 603}}) {
        GraphScene scene = CurveScene("tan(x)", view);
        GraphCurve& curve = scene.Series.front().Curve;
        curve.Pieces.clear();
        curve.Bands.clear();
        for (Extended x = -4.5L * 3.14159L; x < 4 * 3.14159L; x += 3.14159L / 3)
            curve.Breaks.push_back({x, GraphBreakKind::Pole});
        QImage want(view.Width, view.Height, QImage::Format_ARGB32_Premultiplied);
        want.fill(Qt::white);
        QPainter painter(&want);
        painter.setRenderHint(QPainter::Antialiasing, true);
        QColor asymptote = QColor::fromRgb(GraphCurveColors[0]);
        asymptote.setAlphaF(0.35f);
        painter.setPen(QPen(asymptote, 1, Qt::DashLine));
        for (const GraphBreak& b : curve.Breaks)
            painter.drawLine(QPointF(view.PixelX(b.X), 0), QPointF(view.PixelX(b.X), view.Height));
        painter.end();
        const QImage got = GraphSceneImage(scene);
        int wrong = 0;
        for (int y = 40; y < view.Height; ++y)
            for (int x = 0; x < view.Width; ++x)
                wrong += want.pixel(x, y) != got.pixel(x, y);
        EXPECT_EQ(wrong, 0) << view.Width;
    }
}

} // namespace
} // namespace kalmor
