// The graph widget: draws formulas over a view that the wheel, the keys and the mouse zoom and
// pan, shows a read-out of the point under the cursor, and can show extra marked points.
#include "ui/gui/graph_view.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

#include "ui/core/curves/graph_svg.h"
#include "ui/core/input/number_edit.h"
#include "ui/gui/graph_painter.h"
#include "ui/gui/widget_text.h"
#include "ui/gui/window_texts.h"

namespace kalmor {

namespace {

// Turns mouse, wheel and key input into a new interval in data units and paints the curves from a
// cached scene. Zooming, panning, the zoom box and the reset all end in SetView, which checks the
// interval before storing it, so a refused view leaves the old one in place. Accepted views, new
// plots, marks and overlays reach Changed(), which drops the cached scene, schedules a repaint and
// sends the read-out. Scene() rebuilds the cache on demand for painting, export and the search for
// marks.
constexpr double SnapPixels = 8;
// Also the factor of one wheel notch, so a notch and a key press zoom alike.
constexpr double KeyZoom = 1.25;
constexpr double KeyPan = 0.1; // of the view per arrow key

std::string NumberText(Extended value, NumberFormat format) {
    return GeneralFloatText(value, format);
}

// A marked root lies on the axis: its y is 0, whatever rounding left in the found value.
Extended MarkY(const GraphMark& mark) {
    return mark.Kind == GraphMarkKind::Root || mark.Kind == GraphMarkKind::DoubleRoot ? 0.0L
                                                                                      : mark.Y;
}

} // namespace

GraphView::GraphView(NumberFormat format, QWidget* parent) : QWidget(parent), Format_(format) {
    setObjectName(QStringLiteral("GraphView"));
    setAccessibleName(QText(UiGraphViewName));
    setAccessibleDescription(QText(UiGraphViewTip));
    setFocusPolicy(Qt::StrongFocus);
    // Move events must arrive without a pressed button, or the read-out would follow the pointer
    // only during a drag.
    setMouseTracking(true);
    setMinimumSize(160, 120);
    // Qt does not erase the background before paintEvent, so the painting has to cover the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

GraphView::~GraphView() = default;

void GraphView::SetPlots(std::vector<std::unique_ptr<GraphFunction>> functions,
                         std::vector<std::string> labels, Extended xMin, Extended xMax) {
    Functions_ = std::move(functions);
    Labels_ = std::move(labels);
    // Plots() reads a label for every function: missing labels become empty, surplus ones are
    // dropped.
    Labels_.resize(Functions_.size());
    // The y interval -10 to 10 stands only when there are no functions. The floor of 16 pixels
    // keeps later divisions by the size away from zero while the widget has no real size.
    Home_ = {xMin, xMax, -10, 10, std::max(16, width()), std::max(16, height())};
    if (!Functions_.empty()) {
        // Plots() reads the members, so the new functions and labels must already be in place
        // here.
        const auto [lo, hi] = AutoYRangeOfPlots(Plots(), xMin, xMax, Home_.Width);
        Home_.YMin = lo;
        Home_.YMax = hi;
    }
    ResetView();
}

void GraphView::ReplacePlots(std::vector<std::unique_ptr<GraphFunction>> functions,
                             std::vector<std::string> labels) {
    // SetPlots and SetView each end in Changed(); the batch folds them into one read-out. Batches
    // nest by count: inside a caller's own batch the read-out waits for the outer one.
    const ChangeBatch batch(*this);
    // Copied first, because SetPlots overwrites View_ with the first view.
    const GraphViewport view = View_;
    SetPlots(std::move(functions), std::move(labels), Home_.XMin, Home_.XMax);
    SetView(view.XMin, view.XMax, view.YMin, view.YMax);
}

void GraphView::SetExtraMarks(std::vector<GraphMark> marks) {
    ExtraMarks_ = std::move(marks);
    // The index referred to the old list and could name another mark, or none, in the new one.
    Highlight_ = -1;
    Changed();
}

void GraphView::SetIntersections(std::vector<GraphDataPoint> points) {
    Intersections_ = std::move(points);
    Changed();
}

void GraphView::SetOverlay(GraphOverlay overlay) {
    Overlay_ = std::move(overlay);
    Changed();
}

void GraphView::HighlightMark(int index) {
    Highlight_ = index;
    Changed();
}

// The data interval comes from View_, the pixel size from the widget as it is now. The size stored
// in View_ may date from before a resize, so pixel conversions should start from this method.
GraphViewport GraphView::View() const {
    GraphViewport view = View_;
    view.Width = std::max(16, width());
    view.Height = std::max(16, height());
    return view;
}

bool GraphView::SetView(Extended xMin, Extended xMax, Extended yMin, Extended yMax) {
    GraphViewport view = View();
    view.XMin = xMin;
    view.XMax = xMax;
    view.YMin = yMin;
    view.YMax = yMax;
    // Nothing is stored before the check passes. On refusal only the message goes out, with no
    // repaint and no ViewChanged.
    if (const std::optional<std::string> message = CheckGraphView(view)) {
        emit MessageChanged(QString::fromStdString(*message));
        return false;
    }
    View_ = view;
    // An empty text clears the reason left by an earlier refusal.
    emit MessageChanged(QString());
    Changed();
    emit ViewChanged();
    return true;
}

void GraphView::ResetView() { SetView(Home_.XMin, Home_.XMax, Home_.YMin, Home_.YMax); }

bool GraphView::ZoomAt(QPointF pixel, double factor) {
    const GraphViewport view = View();
    const Extended x = view.DataX(pixel.x()), y = view.DataY(pixel.y());
    const Extended f = static_cast<Extended>(factor);
    // Each border's distance from the fixed point is divided by the factor, which must be above
    // zero. With -10 to 10, x = 5 and factor 2 the view becomes -2.5 to 7.5, and 5 still sits at
    // three quarters of the width.
    return SetView(x - (x - view.XMin) / f, x + (view.XMax - x) / f, y - (y - view.YMin) / f,
                   y + (view.YMax - y) / f);
}

bool GraphView::Pan(double dxPixels, double dyPixels) {
    const GraphViewport view = View();
    const Extended dx = (view.XMax - view.XMin) / view.Width * static_cast<Extended>(dxPixels);
    const Extended dy = (view.YMax - view.YMin) / view.Height * static_cast<Extended>(dyPixels);
    // Positive distances move the picture right and down. With 800 pixels over -10 to 10, 80
    // pixels are 2 units and the view becomes -12 to 8. The sign differs for y because pixels
    // count downwards and data upwards.
    return SetView(view.XMin - dx, view.XMax - dx, view.YMin + dy, view.YMax + dy);
}

std::vector<GraphPlot> GraphView::Plots() const {
    std::vector<GraphPlot> plots;
    // The plots only borrow the functions; Functions_ keeps owning them, so a list must not be
    // used after SetPlots has replaced them.
    for (std::size_t i = 0; i < Functions_.size(); ++i)
        plots.push_back({Functions_[i].get(), Labels_[i]});
    return plots;
}

const GraphScene& GraphView::Scene() {
    // Built at most once between two changes. Whatever alters something copied in here has to call
    // Changed(), or the old picture stays. The overlay is not part of the scene and is passed
    // separately when drawing.
    if (!SceneValid_) {
        Scene_ = MakeGraphScene(Plots(), View(), Format_);
        Scene_.ExtraMarks = ExtraMarks_;
        Scene_.Intersections = Intersections_;
        Scene_.Highlight = Highlight_;
        SceneValid_ = true;
    }
    return Scene_;
}

QImage GraphView::Image() { return GraphOverlayImage(Scene(), Overlay_); }

std::string GraphView::SvgText() { return GraphSvgText(Scene(), Overlay_); }

std::optional<GraphMark> GraphView::MarkNear(QPointF pixel) {
    const GraphScene& scene = Scene();
    std::optional<GraphMark> best;
    // The comparison below is strict, so the small addition lets a mark at exactly 8 pixels count.
    double bestDistance = SnapPixels + 1e-9;
    const auto consider = [&](const GraphMark& mark) {
        const double d = std::hypot(scene.View.PixelX(mark.X) - pixel.x(),
                                    scene.View.PixelY(mark.Y) - pixel.y());
        // The nearest mark wins. At equal distance the first one considered stays, so marks of the
        // curves go before the extra ones.
        if (d < bestDistance) {
            bestDistance = d;
            best = mark;
        }
    };
    for (const GraphSeries& series : scene.Series)
        for (const GraphMark& mark : series.Curve.Marks)
            consider(mark);
    for (const GraphMark& mark : scene.ExtraMarks)
        consider(mark);
    return best;
}

QString GraphView::ReadOutAt(QPointF pixel) {
    if (const std::optional<GraphMark> mark = MarkNear(pixel))
        return QText(UiGraphReadOutMark, {GraphMarkName(mark->Kind), NumberText(mark->X, Format_),
                                          NumberText(MarkY(*mark), Format_)});
    const GraphViewport view = View();
    const Extended x = view.DataX(pixel.x());
    if (Functions_.empty())
        return QText(UiGraphReadOutX, {NumberText(x, Format_)});
    // Only the first function is read out. Where it has no value at x, its error text takes the
    // place of y.
    const std::optional<Extended> y = Functions_.front()->ValueAt(x);
    return QText(UiGraphReadOutXY, {NumberText(x, Format_),
                                    y ? NumberText(*y, Format_) : Functions_.front()->ErrorAt(x)});
}

void GraphView::Changed() {
    SceneValid_ = false;
    update();
    // Computing the read-out may build the scene, which is the costly part a batch saves. The flag
    // makes the batch's destructor call this method again once the last batch ends.
    if (Batches_ > 0) {
        ReadOutStale_ = true;
        return;
    }
    ReadOutStale_ = false;
    // The read-out tells of the picture as it is now: new curves, a moved or zoomed view.
    emit ReadOutChanged(Pointer_ ? ReadOutAt(*Pointer_) : QString());
}

void GraphView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintGraphScene(painter, Scene());
    PaintGraphOverlay(painter, Scene(), Overlay_);
    // The box appears only once the pointer has passed the drag threshold, so a plain right click
    // draws nothing.
    if (DragStart_ && BoxZoom_ && Dragged_) {
        painter.setPen(QPen(QColor(GraphAxisColor), 1, Qt::DashLine));
        painter.setBrush(QColor(31, 95, 191, 40));
        painter.drawRect(QRectF(*DragStart_, DragNow_).normalized());
    }
}

void GraphView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The view keeps its data interval; the pixels change.
    Changed();
}

void GraphView::wheelEvent(QWheelEvent* event) {
    // Qt reports 120 per wheel notch. Finer devices send parts of it: 60 gives half a notch and a
    // factor of about 1.118, and -120 gives 0.8.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0)
        ZoomAt(event->position(), std::pow(KeyZoom, notches));
    event->accept();
}

void GraphView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
        return QWidget::mousePressEvent(event);
    DragStart_ = event->position();
    DragNow_ = event->position();
    BoxZoom_ = event->button() == Qt::RightButton || (event->modifiers() & Qt::ShiftModifier);
    Dragged_ = false;
    // The view at the press stays the fixed base of the whole pan.
    DragView_ = View();
    event->accept();
}

void GraphView::mouseMoveEvent(QMouseEvent* event) {
    Pointer_ = event->position();
    if (DragStart_) {
        DragNow_ = event->position();
        // Once set, this holds until the next press: a drag that returns to its start still does
        // not count as a click.
        Dragged_ = Dragged_ || (DragNow_ - *DragStart_).manhattanLength() > 3;
        if (Dragged_ && !BoxZoom_) {
            // Panning relative to the view at the press, so rounding does not add up.
            const QPointF d = DragNow_ - *DragStart_;
            const Extended dx = (DragView_.XMax - DragView_.XMin) / DragView_.Width * d.x();
            const Extended dy = (DragView_.YMax - DragView_.YMin) / DragView_.Height * d.y();
            // A view shown tells the read-out at the pointer itself.
            if (SetView(DragView_.XMin - dx, DragView_.XMax - dx, DragView_.YMin + dy,
                        DragView_.YMax + dy))
                return;
        } else if (Dragged_) {
            // Only the box changed, so the cached scene is kept and just painted again.
            update();
        }
    }
    emit ReadOutChanged(ReadOutAt(event->position()));
}

void GraphView::leaveEvent(QEvent* event) {
    // Without a pointer the next Changed() sends an empty read-out.
    Pointer_.reset();
    QWidget::leaveEvent(event);
}

void GraphView::mouseReleaseEvent(QMouseEvent* event) {
    if (!DragStart_)
        return QWidget::mouseReleaseEvent(event);
    const QPointF start = *DragStart_;
    DragStart_.reset();
    if (Dragged_ && BoxZoom_) {
        const QRectF box = QRectF(start, event->position()).normalized();
        // A box under 4 pixels on either side is taken as a slip and would zoom in extremely far.
        if (box.width() >= 4 && box.height() >= 4) {
            const GraphViewport view = View();
            // The lower edge of the box has the larger pixel y but the smaller data y, so it gives
            // yMin.
            SetView(view.DataX(box.left()), view.DataX(box.right()), view.DataY(box.bottom()),
                    view.DataY(box.top()));
        }
        // Needed even when no zoom took place, to remove the drawn box.
        update();
    } else if (!Dragged_ && event->button() == Qt::LeftButton) {
        if (const std::optional<GraphMark> mark = MarkNear(event->position())) {
            const QString coordinates =
                QText(UiGraphMarkCopied,
                      {NumberText(mark->X, Format_), NumberText(MarkY(*mark), Format_)});
            QApplication::clipboard()->setText(coordinates);
            emit MarkClicked(coordinates);
        }
    }
    event->accept();
}

void GraphView::keyPressEvent(QKeyEvent* event) {
    const QPointF centre(width() / 2.0, height() / 2.0);
    switch (event->key()) {
    case Qt::Key_Plus:
        ZoomAt(centre, KeyZoom);
        break;
    case Qt::Key_Minus:
        ZoomAt(centre, 1 / KeyZoom);
        break;
    case Qt::Key_Left:
        // Moving the picture right by a tenth of the width shows smaller x values, as the left
        // arrow should.
        Pan(width() * KeyPan, 0);
        break;
    case Qt::Key_Right:
        Pan(-width() * KeyPan, 0);
        break;
    case Qt::Key_Up:
        Pan(0, height() * KeyPan);
        break;
    case Qt::Key_Down:
        Pan(0, -height() * KeyPan);
        break;
    case Qt::Key_Home:
        ResetView();
        break;
    default:
        // The base class ignores the key, so it travels on to the parent widget.
        return QWidget::keyPressEvent(event);
    }
    event->accept();
}

} // namespace kalmor
