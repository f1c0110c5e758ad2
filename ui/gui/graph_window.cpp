// The graph window: the graph of the calculator's formula (and in derivative or antiderivative
// mode of its result) with the read-out, export as PNG or SVG and copying as a picture.
#include "ui/gui/graph_window.h"

#include <tuple>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/core/common/core_messages.h"
#include "ui/core/curves/curve_intersections.h"
#include "ui/core/curves/graph_added_curves.h"
#include "ui/core/curves/graph_sampler.h"
#include "ui/core/curves/graph_source.h"
#include "ui/core/session/calculator.h"
#include "ui/gui/graph_view.h"
#include "ui/gui/placement.h"
#include "ui/gui/widget_text.h"
#include "ui/gui/window_texts.h"

namespace kalmor {

namespace {

// Puts a GraphView between the calculator and a row of buttons, a line for added curves and two
// labels. ShowCalculator carries data towards the view: it turns the formulas into curves, chooses
// the x interval and hands over curves, intersections and shading. The view's signals carry data
// back: texts go to the labels, and accepted intervals go through KeepView into the calculator,
// where FirstView finds them again. Export and clipboard take the picture from the view as it
// stands. The window's placement is written to the calculator on closing and hiding.
QPushButton* Button(QWidget* parent, const char* name, const QString& text, const QString& tip) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    // A click on a button leaves the keyboard focus where it was, so the arrow keys go on moving
    // the graph; Tab still reaches the button.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

GraphWindow::GraphWindow(Calculator& calculator, QWidget* parent)
    : QWidget(parent, Qt::Window), Calculator_(calculator) {
    setObjectName(QStringLiteral("GraphWindow"));
    setWindowTitle(QText(UiGraphTitle));
    setAccessibleName(QText(UiGraphTitle));
    resize(720, 520);

    // Created before the connections below that use it. The window is its parent and deletes it,
    // as it does the other widgets made here.
    View_ = new GraphView(calculator.Format(), this);
    auto* home = Button(this, "GraphHomeBtn", QText(UiGraphHome), QText(UiGraphHomeTip));
    auto* zoomIn = Button(this, "GraphZoomInBtn", QText(UiGraphZoomIn), QText(UiGraphZoomInTip));
    auto* zoomOut =
        Button(this, "GraphZoomOutBtn", QText(UiGraphZoomOut), QText(UiGraphZoomOutTip));
    auto* png = Button(this, "GraphPngBtn", QText(UiGraphPng), QText(UiGraphPngTip));
    auto* svg = Button(this, "GraphSvgBtn", QText(UiGraphSvg), QText(UiGraphSvgTip));
    auto* area = Button(this, "GraphAreaBtn", QText(UiGraphArea), QText(UiGraphAreaTip));
    auto* copy = Button(this, "GraphCopyBtn", QText(UiGraphCopy), QText(UiGraphCopyTip));
    ReadOut_ = new QLabel(this);
    ReadOut_->setObjectName(QStringLiteral("GraphReadOut"));
    ReadOut_->setAccessibleName(QText(UiGraphReadOut));
    ReadOut_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Message_ = new QLabel(this);
    Message_->setObjectName(QStringLiteral("GraphMessage"));
    Message_->setAccessibleName(QText(UiGraphMessage));
    // Red is the state for errors. A copied mark resets the style to neutral, and ShowCalculator
    // sets it back to red.
    Message_->setStyleSheet(QStringLiteral("color: #b00000"));
    Message_->setWordWrap(true);

    Added_ = new QLineEdit(this);
    Added_->setObjectName(QStringLiteral("GraphAddedEdit"));
    Added_->setAccessibleName(QText(UiGraphAdded));
    Added_->setPlaceholderText(QText(UiGraphAddedHint));
    Added_->setClearButtonEnabled(true);
    auto* addedLabel = new QLabel(QText(UiGraphAddedLabel), this);
    addedLabel->setBuddy(Added_);
    auto* added = new QHBoxLayout;
    added->addWidget(addedLabel);
    added->addWidget(Added_, 1);

    auto* buttons = new QHBoxLayout;
    // Each text with room around it, also at a larger scale.
    for (QPushButton* b : {home, zoomIn, zoomOut, area, png, svg, copy})
        b->setMinimumWidth(b->sizeHint().width() + b->fontMetrics().averageCharWidth() * 2);
    for (QPushButton* b : {home, zoomIn, zoomOut, area})
        buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : {png, svg, copy})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(buttons);
    layout->addLayout(added);
    layout->addWidget(View_, 1);
    layout->addWidget(ReadOut_);
    layout->addWidget(Message_);

    const auto zoom = [this](double factor) {
        // Buttons have no pointer position in the graph, so the centre is the point that stays
        // fixed.
        View_->ZoomAt(QPointF(View_->width() / 2.0, View_->height() / 2.0), factor);
    };
    connect(home, &QPushButton::clicked, View_, &GraphView::ResetView);
    connect(zoomIn, &QPushButton::clicked, this, [zoom] { zoom(1.25); });
    // 0.8 is 1 / 1.25, so zooming out undoes one step of zooming in, apart from rounding.
    connect(zoomOut, &QPushButton::clicked, this, [zoom] { zoom(0.8); });
    connect(png, &QPushButton::clicked, this, [this] { SaveDialog(false); });
    connect(svg, &QPushButton::clicked, this, [this] { SaveDialog(true); });
    connect(copy, &QPushButton::clicked, this, &GraphWindow::CopyImage);
    connect(area, &QPushButton::clicked, this, &GraphWindow::AskArea);
    // Enter in the line of added curves redraws them without losing the view shown.
    connect(Added_, &QLineEdit::returnPressed, this, [this] { ShowCalculator(true); });
    connect(View_, &GraphView::ReadOutChanged, ReadOut_, &QLabel::setText);
    connect(View_, &GraphView::MessageChanged, Message_, &QLabel::setText);
    // Fires for every accepted view, including those ShowCalculator sets itself, not only for the
    // user's zooming and panning.
    connect(View_, &GraphView::ViewChanged, this, &GraphWindow::KeepView);
    connect(View_, &GraphView::MarkClicked, this, [this](const QString& coordinates) {
        // This is a notice and not an error, so the red is taken off first.
        Message_->setStyleSheet(QString());
        Message_->setText(QText(UiGraphCopied, {S(coordinates)}));
    });
    // The keys for zooming and panning work at once, without a click into the graph.
    View_->setFocus();
}

std::pair<long double, long double> GraphWindow::FirstView() const {
    const GraphInterval& last = Calculator_.GraphView;
    if (last.Valid) {
        // The kept x interval is tested at the widget's present size with a plain y interval,
        // since y is not kept. If the check gives a reason against it, the standard interval is
        // used instead.
        GraphViewport view = View_->View();
        view.XMin = last.XMin;
        view.XMax = last.XMax;
        view.YMin = -10;
        view.YMax = 10;
        if (!CheckGraphView(view))
            return {last.XMin, last.XMax};
    }
    return {FirstViewMin, FirstViewMax};
}

void GraphWindow::ShowCalculator(bool keepView) {
    // Overlay, curves and intersections are set one after another below; the batch sends one
    // read-out, when all of them are in place.
    const GraphView::ChangeBatch batch(*View_);
    GraphSource source = GraphSourceWithAdded(Calculator_, Added_->text().toStdString());
    // When the source names no formulas, the input and the added curves are joined with ";" and
    // split again, so the list still holds what was typed.
    Formulas_ = source.Formulas.empty()
                    ? SplitFormulas(Calculator_.Formula() + ";" + Added_->text().toStdString())
                    : source.Formulas;
    Variable_ = source.Variable;
    // The integration interval is the first view only in integration mode, where its area is
    // shaded; otherwise the user's last view.
    const bool integral = Calculator_.Mode == CalcMode::IntgNum;
    // The shown view survives only if integration mode is neither active now nor was at the last
    // call. ShowsIntegral_ still holds the earlier state here, so this line must come before the
    // next one.
    keepView = keepView && !integral && !ShowsIntegral_;
    // Must be set before the plots: they change the view, which calls KeepView, and KeepView
    // relies on this flag to keep the integration interval out of the user's last view.
    ShowsIntegral_ = integral;
    GraphOverlay overlay;
    if (integral)
        overlay.Shade = std::pair(source.XMin, source.XMax);
    // Outside integration mode this is an empty overlay, which removes earlier shading.
    View_->SetOverlay(std::move(overlay));
    // The x interval to show: the view kept, the integration interval with a margin, or the
    // first view.
    Extended from = 0;
    Extended to = 0;
    if (keepView) {
        const GraphViewport shown = View_->View();
        from = shown.XMin;
        to = shown.XMax;
    } else if (integral) {
        // A tenth of the length on each side: 0 to 5 is shown as -0.5 to 5.5.
        const Extended margin = (source.XMax - source.XMin) / 10;
        from = source.XMin - margin;
        to = source.XMax + margin;
    } else {
        std::tie(from, to) = FirstView();
    }
    // Several formulas: where their curves meet within that interval.
    std::vector<GraphDataPoint> meet = IntersectionPoints(Calculator_, source, from, to);
    // ReplacePlots keeps both the view shown and the x interval that Home returns to; SetPlots
    // makes from and to the new first view and fits y to the curves.
    if (keepView)
        View_->ReplacePlots(std::move(source.Functions), std::move(source.Labels));
    else
        View_->SetPlots(std::move(source.Functions), std::move(source.Labels), from, to);
    View_->SetIntersections(std::move(meet));
    if (!Message_->toolTip().isEmpty()) { // an area's line, its shading is gone
        Message_->clear();
        Message_->setToolTip(QString());
    }
    Message_->setStyleSheet(QStringLiteral("color: #b00000"));
    // Comes after the plots, because a view accepted there sends an empty message that would wipe
    // this text. An error of the source goes before one of the mode.
    if (!source.Error.empty())
        Message_->setText(QString::fromStdString(source.Error));
    else if (!source.ModeError.empty())
        Message_->setText(QString::fromStdString(source.ModeError));
}

bool GraphWindow::SavePng(const QString& fileName) {
    QSaveFile file(fileName);
    // The data goes to a temporary file that replaces the target only on commit. If any step
    // fails, the chain stops and a file already there keeps its content.
    if (file.open(QIODevice::WriteOnly) && View_->Image().save(&file, "PNG") && file.commit())
        return true;
    Message_->setText(QText(MsgImageNotSaved, {S(fileName)}));
    return false;
}

bool GraphWindow::SaveSvg(const QString& fileName) {
    QSaveFile file(fileName);
    const std::string text = View_->SvgText();
    if (file.open(QIODevice::WriteOnly) &&
        file.write(text.data(), static_cast<qint64>(text.size())) ==
            static_cast<qint64>(text.size()) &&
        file.commit())
        return true;
    Message_->setText(QText(UiGraphNotSaved, {S(fileName)}));
    return false;
}

void GraphWindow::SaveDialog(bool svg) {
    const QString fileName =
        QFileDialog::getSaveFileName(this, QText(svg ? UiGraphSaveSvg : UiGraphSavePng),
                                     QText(svg ? UiGraphSvgFile : UiGraphPngFile),
                                     QText(svg ? UiGraphSvgFilter : UiGraphPngFilter));
    // An empty name means the dialog was cancelled, which is not an error and shows no message.
    if (fileName.isEmpty())
        return;
    // The results are not needed here: both methods show their own message on failure.
    if (svg)
        SaveSvg(fileName);
    else
        SavePng(fileName);
}

void GraphWindow::CopyImage() { QApplication::clipboard()->setImage(View_->Image()); }

void GraphWindow::RestorePlacement() { ApplyPlacement(*this, Calculator_.GraphPlacement); }

void GraphWindow::KeepPlacement() { Calculator_.GraphPlacement = PlacementOf(*this); }

void GraphWindow::KeepView() {
    // Integration mode shows the panel's interval, not a view the user chose.
    if (!ShowsIntegral_) {
        const GraphViewport view = View_->View();
        // The first value marks the interval as valid for FirstView. Only x is kept; y is fitted
        // again when the plots are next set.
        Calculator_.GraphView = {true, view.XMin, view.XMax};
    }
}

void GraphWindow::keyPressEvent(QKeyEvent* event) {
    // Esc closes the window, as it closes the program's other windows.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // close() leads through closeEvent, so the placement is kept as with the window's own
        // close button. The key also arrives here from the graph, which passes on keys it does not
        // use.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void GraphWindow::closeEvent(QCloseEvent* event) {
    KeepPlacement();
    QWidget::closeEvent(event);
}

void GraphWindow::hideEvent(QHideEvent* event) {
    // Hiding without closing does not reach closeEvent, so the placement is kept here too. Closing
    // a visible window runs both, and the later write simply replaces the earlier one.
    KeepPlacement();
    QWidget::hideEvent(event);
}

} // namespace kalmor
