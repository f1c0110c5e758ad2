// The graph widget: draws formulas over a view that the wheel, the keys and the mouse zoom and
// pan, shows a read-out of the point under the cursor, and can show extra marked points.
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/core/curves/graph_function.h"
#include "ui/core/curves/graph_scene.h"
#include "ui/gui/graph_overlay.h"

namespace kalmor {

// Use: SetPlots with the functions and the x interval of the first view; the widget samples
// them whenever the view or its size changes. Keys: + / - zoom, arrows pan, Home returns to
// the first view; wheel zooms around the cursor, dragging pans, dragging with the right button
// or with Shift zooms into the box; a click on a marked point copies its coordinates.
class GraphView : public QWidget {
    Q_OBJECT

  public:
    // The read-out and the axes write numbers in format.
    explicit GraphView(NumberFormat format, QWidget* parent = nullptr);
    ~GraphView() override;

    // The curves to show (taken over; labels for the legend) and the first view: the x
    // interval and a y interval that fits the first function.
    void SetPlots(std::vector<std::unique_ptr<GraphFunction>> functions,
                  std::vector<std::string> labels, Extended xMin, Extended xMax);
    // Other curves over the same first view, the view shown kept.
    void ReplacePlots(std::vector<std::unique_ptr<GraphFunction>> functions,
                      std::vector<std::string> labels);
    // Marked points shown beside those found on the curves (a curve analysis); highlight is
    // the index of the one drawn larger, -1 for none.
    void SetExtraMarks(std::vector<GraphMark> marks);
    // Where the curves meet (several formulas), marked on top.
    void SetIntersections(std::vector<GraphDataPoint> points);
    void HighlightMark(int index);
    // Lines and the shaded area drawn over the curves, also in the picture.
    void SetOverlay(GraphOverlay overlay);
    const GraphOverlay& Overlay() const { return Overlay_; }
    int Highlight() const { return Highlight_; }

    // The view in data units (its size is the widget's).
    GraphViewport View() const;
    // Shows the view; a view that extended precision cannot show is refused (false) and the
    // reason reported through MessageChanged.
    bool SetView(Extended xMin, Extended xMax, Extended yMin, Extended yMax);
    void ResetView();
    // Zooms by factor (above 1: closer) keeping the data point under pixel at pixel.
    bool ZoomAt(QPointF pixel, double factor);
    bool Pan(double dxPixels, double dyPixels);

    // Changes made while a batch lives (curves, marks, overlay, view) tell the read-out of the
    // picture once, at its end: the scene is built once for them.
    class ChangeBatch {
      public:
        explicit ChangeBatch(GraphView& view) : View_(view) { ++View_.Batches_; }
        ~ChangeBatch() {
            if (--View_.Batches_ == 0 && View_.ReadOutStale_)
                View_.Changed();
        }
        ChangeBatch(const ChangeBatch&) = delete;
        ChangeBatch& operator=(const ChangeBatch&) = delete;

      private:
        GraphView& View_;
    };

    // The read-out of pixel: "x = …   y = …", or the marked point near it with its name.
    QString ReadOutAt(QPointF pixel);
    // The scene as drawn now, and as a picture or SVG text.
    const GraphScene& Scene();
    QImage Image();
    std::string SvgText();
    // The marked point (of the curves, then the extra ones) within a few pixels of pixel.
    std::optional<GraphMark> MarkNear(QPointF pixel);

  signals:
    void ReadOutChanged(const QString& text);
    void MessageChanged(const QString& text);
    void ViewChanged();
    // A marked point was clicked; its coordinates are on the clipboard.
    void MarkClicked(const QString& coordinates);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void Changed();
    std::vector<GraphPlot> Plots() const;

    std::vector<std::unique_ptr<GraphFunction>> Functions_;
    std::vector<std::string> Labels_;
    GraphViewport Home_;
    GraphViewport View_;
    NumberFormat Format_;
    std::vector<GraphMark> ExtraMarks_;
    std::vector<GraphDataPoint> Intersections_;
    int Highlight_ = -1;
    GraphOverlay Overlay_;
    // Where the pointer was last over the view: the read-out follows the picture there.
    std::optional<QPointF> Pointer_;
    int Batches_ = 0;
    bool ReadOutStale_ = false; // changed within a batch
    GraphScene Scene_;
    bool SceneValid_ = false;
    // Mouse: where a drag began, and whether it pans or draws a zoom box.
    std::optional<QPointF> DragStart_;
    QPointF DragNow_;
    bool BoxZoom_ = false;
    bool Dragged_ = false;
    GraphViewport DragView_;
};

} // namespace kalmor
