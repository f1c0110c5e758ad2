// The graph window: the graph of the calculator's formula (and in derivative or antiderivative
// mode of its result) with the read-out, export as PNG or SVG and copying as a picture.
#include "ui/gui/graph_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/core/common/core_messages.h"
#include "ui/core/curves/graph_source.h"
#include "ui/core/session/calculator.h"
#include "ui/gui/graph_view.h"
#include "ui/gui/placement.h"

namespace kalmor {

namespace {

QPushButton* Button(QWidget* parent, const char* name, const QString& text, const QString& tip) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

GraphWindow::GraphWindow(Calculator& calculator, QWidget* parent)
    : QWidget(parent, Qt::Window), Calculator_(calculator) {
    setObjectName(QStringLiteral("GraphWindow"));
    setWindowTitle(QStringLiteral("Graph"));
    setAccessibleName(QStringLiteral("Graph"));
    resize(720, 520);

    View_ = new GraphView(this);
    auto* home = Button(this, "GraphHomeBtn", QStringLiteral("Ausgangsansicht"),
                        QStringLiteral("Ersten Ausschnitt zeigen (Pos1)"));
    auto* zoomIn =
        Button(this, "GraphZoomInBtn", QStringLiteral("+"), QStringLiteral("Vergrößern (+)"));
    auto* zoomOut =
        Button(this, "GraphZoomOutBtn", QStringLiteral("−"), QStringLiteral("Verkleinern (-)"));
    auto* png = Button(this, "GraphPngBtn", QStringLiteral("PNG..."),
                       QStringLiteral("Als PNG-Bild speichern"));
    auto* svg = Button(this, "GraphSvgBtn", QStringLiteral("SVG..."),
                       QStringLiteral("Als SVG-Grafik speichern"));
    auto* copy = Button(this, "GraphCopyBtn", QStringLiteral("Kopieren"),
                        QStringLiteral("Bild in die Zwischenablage kopieren"));
    ReadOut_ = new QLabel(this);
    ReadOut_->setObjectName(QStringLiteral("GraphReadOut"));
    ReadOut_->setAccessibleName(QStringLiteral("Koordinaten unter dem Mauszeiger"));
    ReadOut_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Message_ = new QLabel(this);
    Message_->setObjectName(QStringLiteral("GraphMessage"));
    Message_->setAccessibleName(QStringLiteral("Meldung"));
    Message_->setStyleSheet(QStringLiteral("color: #b00000"));
    Message_->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    // Each text with room around it, also at a larger scale.
    for (QPushButton* b : {home, zoomIn, zoomOut, png, svg, copy})
        b->setMinimumWidth(b->sizeHint().width() + b->fontMetrics().averageCharWidth() * 2);
    for (QPushButton* b : {home, zoomIn, zoomOut})
        buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : {png, svg, copy})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(buttons);
    layout->addWidget(View_, 1);
    layout->addWidget(ReadOut_);
    layout->addWidget(Message_);

    const auto zoom = [this](double factor) {
        View_->ZoomAt(QPointF(View_->width() / 2.0, View_->height() / 2.0), factor);
    };
    connect(home, &QPushButton::clicked, View_, &GraphView::ResetView);
    connect(zoomIn, &QPushButton::clicked, this, [zoom] { zoom(1.25); });
    connect(zoomOut, &QPushButton::clicked, this, [zoom] { zoom(0.8); });
    connect(png, &QPushButton::clicked, this, [this] { SaveDialog(false); });
    connect(svg, &QPushButton::clicked, this, [this] { SaveDialog(true); });
    connect(copy, &QPushButton::clicked, this, &GraphWindow::CopyImage);
    connect(View_, &GraphView::ReadOutChanged, ReadOut_, &QLabel::setText);
    connect(View_, &GraphView::MessageChanged, Message_, &QLabel::setText);
    connect(View_, &GraphView::MarkClicked, this, [this](const QString& coordinates) {
        Message_->setStyleSheet(QString());
        Message_->setText(QStringLiteral("Kopiert: ") + coordinates);
    });
    View_->setFocus();
}

void GraphWindow::ShowCalculator() {
    GraphSource source = GraphSourceOf(Calculator_);
    // The integration interval is the first view only in integration mode, where its area is
    // shaded; otherwise a view around the origin.
    const bool integral = Calculator_.Mode == CalcMode::IntgNum;
    GraphOverlay overlay;
    if (integral)
        overlay.Shade = std::pair(source.XMin, source.XMax);
    const Extended margin = integral ? (source.XMax - source.XMin) / 10 : 0.0L;
    View_->SetOverlay(std::move(overlay));
    const Extended from = integral ? source.XMin - margin : FirstViewMin;
    const Extended to = integral ? source.XMax + margin : FirstViewMax;
    // Several formulas: where their curves meet within the first view.
    std::vector<GraphDataPoint> meet = IntersectionPoints(Calculator_, source, from, to);
    View_->SetPlots(std::move(source.Functions), std::move(source.Labels), from, to);
    View_->SetIntersections(std::move(meet));
    Message_->setStyleSheet(QStringLiteral("color: #b00000"));
    if (!source.Error.empty())
        Message_->setText(QString::fromStdString(source.Error));
}

bool GraphWindow::SavePng(const QString& fileName) {
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly) && View_->Image().save(&file, "PNG") && file.commit())
        return true;
    Message_->setText(
        QString::fromUtf8(MsgImageNotSaved.data(), static_cast<qsizetype>(MsgImageNotSaved.size()))
            .arg(fileName));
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
    Message_->setText(QStringLiteral("Die Grafik konnte nicht gespeichert werden: ") + fileName);
    return false;
}

void GraphWindow::SaveDialog(bool svg) {
    const QString fileName = QFileDialog::getSaveFileName(
        this, svg ? QStringLiteral("Als SVG speichern") : QStringLiteral("Als PNG speichern"),
        svg ? QStringLiteral("graph.svg") : QStringLiteral("graph.png"),
        svg ? QStringLiteral("SVG-Grafik (*.svg)") : QStringLiteral("PNG-Bild (*.png)"));
    if (fileName.isEmpty())
        return;
    if (svg)
        SaveSvg(fileName);
    else
        SavePng(fileName);
}

void GraphWindow::CopyImage() { QApplication::clipboard()->setImage(View_->Image()); }

void GraphWindow::RestorePlacement() { ApplyPlacement(*this, Calculator_.GraphPlacement); }

void GraphWindow::KeepPlacement() { Calculator_.GraphPlacement = PlacementOf(*this); }

void GraphWindow::keyPressEvent(QKeyEvent* event) {
    // Esc closes the window, as it closes the program's other windows.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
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
    KeepPlacement();
    QWidget::hideEvent(event);
}

} // namespace kalmor
