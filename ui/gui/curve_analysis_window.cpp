// The "Kurvendiskussion" window: the report of the analysis, the value table and the
// graph with the report's points.
#include "ui/gui/curve_analysis_window.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/core/curves/curve_session.h"
#include "ui/core/curves/graph_source.h"
#include "ui/core/curves/report_messages.h"
#include "ui/core/input/number_edit.h"
#include "ui/core/session/calculator.h"
#include "ui/core/settings/atomic_file.h"
#include "ui/gui/graph_view.h"
#include "ui/gui/report_pdf.h"
#include "ui/gui/rich_line_delegate.h"
#include "ui/gui/widget_text.h"
#include "ui/gui/window_texts.h"

namespace kalmor {

namespace {

// The graph's mark of a report line of section heading, or nothing for a line without a point
// on the curve (a pole, a jump: the graph draws those as breaks).
std::optional<GraphMarkKind> MarkKind(const ReportLine& line, const std::string& heading) {
    if (!line.X || !line.Y)
        return std::nullopt;
    if (heading == RpHeadRoots)
        return GraphMarkKind::Root;
    // Both kinds of extremum share one section, so the start of the line's text decides; whatever
    // does not begin with RpMaximum is marked as a minimum.
    if (heading == RpHeadExtrema)
        return line.Text.starts_with(RpMaximum) ? GraphMarkKind::Maximum : GraphMarkKind::Minimum;
    if (heading == RpHeadInflections)
        return GraphMarkKind::Inflection;
    if (heading == RpHeadGaps)
        return GraphMarkKind::Hole;
    return std::nullopt;
}

// The asymptotes the report names, as lines over the graph; the graph draws the poles itself.
GraphOverlay Guides(const CurveAnalysis& a) {
    GraphOverlay overlay;
    for (const CurveTrend* trend : {&a.MinusInfinity, &a.PlusInfinity}) {
        GraphGuide line;
        // A limit gives a horizontal line, so only the offset is set; a slanted asymptote sets
        // slope and offset. An end with neither adds no guide.
        if (trend->Kind == TrendKind::Limit) {
            line.Offset = trend->Limit;
        } else if (trend->Asymptote) {
            line.Slope = trend->Slope;
            line.Offset = trend->Offset;
        } else {
            continue;
        }
        // A curve that tends to 2 at both ends gets one guide, not two. The comparison is exact,
        // so values that differ only by rounding count as different lines.
        const bool known =
            std::any_of(overlay.Guides.begin(), overlay.Guides.end(), [&line](const GraphGuide& g) {
                return g.Slope == line.Slope && g.Offset == line.Offset;
            });
        if (!known)
            overlay.Guides.push_back(line);
    }
    return overlay;
}

} // namespace

// Builds and connects the widgets but runs no analysis: the report list and the value table stay
// empty until Analyse is called.
TCurveAnalysisWindow::TCurveAnalysisWindow(Calculator& calculator, QWidget* parent)
    : QDialog(parent), Calculator_(calculator), Session_(std::make_unique<CurveSession>()) {
    setObjectName(QStringLiteral("CurveAnalysisWindow"));
    setWindowTitle(QText(UiAnalysisTitle));
    // The integration interval in integration mode, else the interval the user chose last
    // (in the graph or here), else the standard interval around 0.
    AnalysisRange range;
    if (calculator.Mode == CalcMode::IntgNum)
        range = DefaultAnalysisRange(calculator.Edits);
    else if (calculator.GraphView.Valid)
        range = {calculator.GraphView.XMin, calculator.GraphView.XMax};

    // The bounds are written in the calculator's number format, the same one Analyse uses to check
    // and read them back.
    FromEdit_ = Named(new QLineEdit(Q(DisplayForm(range.From, Calculator_.Format())), this),
                      "FromEdit", QText(UiAnalysisFrom));
    ToEdit_ = Named(new QLineEdit(Q(DisplayForm(range.To, Calculator_.Format())), this), "ToEdit",
                    QText(UiAnalysisTo));
    auto* analyse = Named(new QPushButton(QText(UiAnalysisRun), this), "AnalyseBtn");
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QText(UiAnalysisFrom), this));
    top->addWidget(FromEdit_);
    top->addWidget(new QLabel(QText(UiAnalysisTo), this));
    top->addWidget(ToEdit_);
    top->addWidget(analyse);
    top->addStretch();

    ReportList_ = Named(new QListWidget(this), "ReportList", QText(UiAnalysisReport));
    // The delegate works with the RichTextRole data that Analyse attaches to those lines that have
    // an HTML form.
    ReportList_->setItemDelegate(new TRichLineDelegate(ReportList_));
    StepEdit_ = Named(new QLineEdit(this), "StepEdit", QText(UiAnalysisStep));
    ValueTable_ = Named(new QTableWidget(0, 2, this), "ValueTable", QText(UiAnalysisTable));
    ValueTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ValueTable_->verticalHeader()->hide();
    ValueTable_->horizontalHeader()->setStretchLastSection(true);
    auto* stepRow = new QHBoxLayout;
    stepRow->addWidget(new QLabel(QText(UiAnalysisTableStep), this));
    stepRow->addWidget(StepEdit_);
    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(ReportList_, 3);
    leftLayout->addLayout(stepRow);
    leftLayout->addWidget(ValueTable_, 2);
    GraphView_ =
        Named(new GraphView(Calculator_.Format(), this), "GraphView", QText(UiAnalysisGraph));
    auto* splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(GraphView_);
    // The graph takes at least half the width.
    splitter->setObjectName(QStringLiteral("AnalysisSplitter"));
    splitter->setChildrenCollapsible(false);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({480, 480});

    auto* saveReport =
        Named(new QPushButton(QText(UiAnalysisSaveReportBtn), this), "SaveReportBtn");
    auto* savePdf = Named(new QPushButton(QText(UiAnalysisSavePdfBtn), this), "SavePdfBtn");
    auto* saveTable = Named(new QPushButton(QText(UiAnalysisSaveTableBtn), this), "SaveTableBtn");
    auto* close = Named(new QPushButton(QText(UiAnalysisClose), this), "CloseBtn");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(saveReport);
    buttons->addWidget(savePdf);
    buttons->addWidget(saveTable);
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
    resize(980, 640);

    connect(analyse, &QPushButton::clicked, this, &TCurveAnalysisWindow::Analyse);
    // editingFinished comes from the user's editing, not from setText, which is why Analyse calls
    // FillTable itself after it has set a new step.
    connect(StepEdit_, &QLineEdit::editingFinished, this, &TCurveAnalysisWindow::FillTable);
    connect(saveReport, &QPushButton::clicked, this, &TCurveAnalysisWindow::SaveReport);
    connect(savePdf, &QPushButton::clicked, this, &TCurveAnalysisWindow::SavePdf);
    connect(saveTable, &QPushButton::clicked, this, &TCurveAnalysisWindow::SaveTable);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(ReportList_, &QListWidget::currentRowChanged, this, &TCurveAnalysisWindow::SelectLine);
}

TCurveAnalysisWindow::~TCurveAnalysisWindow() = default;

// Checks the bounds, runs the session and rebuilds list, graph and table from its result. False
// means a refused input or a failed run; after a refused input the previous result stays on
// display.
bool TCurveAnalysisWindow::Analyse() {
    // Both edits are checked before either is read; the first one with a warning gets the focus
    // and ends the attempt.
    for (const auto& [edit, check] :
         {std::pair{FromEdit_, NumberEdit::IntgNumFromEdit}, {ToEdit_, NumberEdit::IntgNumToEdit}})
        if (const std::optional<std::string> warning =
                CheckNumberEdit(check, edit->text().toStdString(), Calculator_.Format())) {
            QMessageBox::warning(this, windowTitle(), Q(*warning));
            edit->setFocus();
            return false;
        }
    AnalysisRange range;
    range.From = ReadNumberEdit(FromEdit_->text().toStdString(), Calculator_.Format());
    range.To = ReadNumberEdit(ToEdit_->text().toStdString(), Calculator_.Format());
    if (range.From == range.To) {
        QMessageBox::warning(this, windowTitle(), QText(UiAnalysisSameBounds));
        return false;
    }
    // Reversed bounds are accepted: 5 to -5 is analysed as -5 to 5, while the edits keep what was
    // typed.
    if (range.From > range.To)
        std::swap(range.From, range.To);
    // Qt stacks override cursors, so each one set needs its restore. A return added between here
    // and restoreOverrideCursor would leave the wait cursor on and skip AnalysisFinished.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    emit AnalysisStarted();
    const bool ran =
        Session_->Run(Calculator_, Calculator_.Edits.IntgNumVarEdit, range, Calculator_.Progress);
    emit AnalysisFinished();
    QApplication::restoreOverrideCursor();

    // These three are emptied and refilled together, because row n of the list, Lines_[n] and
    // LinePoints_[n] describe the same report line.
    ReportList_->clear();
    Lines_.clear();
    LinePoints_.clear();
    if (!ran) {
        // The error text becomes the only row of the list, while Lines_ and LinePoints_ stay
        // empty. Plots, marks, guides and table rows are removed, so no earlier curve stands
        // beside the error.
        ReportList_->addItem(Q(Session_->Error));
        const GraphView::ChangeBatch batch(*GraphView_);
        GraphView_->SetPlots({}, {}, range.From, range.To);
        GraphView_->SetExtraMarks({});
        GraphView_->SetOverlay({});
        ValueTable_->setRowCount(0);
        return false;
    }
    const CurveAnalysis& a = Session_->Analysis;
    // Stores the interval that the constructor offers the next time the window opens. In
    // integration mode the constructor takes the interval from the calculator's edits instead, so
    // nothing is stored.
    if (Calculator_.Mode != CalcMode::IntgNum)
        Calculator_.GraphView = {true, a.From, a.To};
    setWindowTitle(QText(UiAnalysisTitleOf, {a.Variable, a.Formula}));
    Lines_ = CurveReport(a, {}, Session_->Exact);
    std::vector<GraphMark> marks;
    std::string heading;
    QFont bold = ReportList_->font();
    bold.setBold(true);
    for (const ReportLine& line : Lines_) {
        auto* item = new QListWidgetItem(Q(line.Text), ReportList_);
        if (!line.Html.empty())
            item->setData(RichTextRole, Q(line.Html));
        if (line.Heading) {
            item->setFont(bold);
            // Without the selectable flag a heading is shown normally but cannot be picked as a
            // report line.
            item->setFlags(Qt::ItemIsEnabled);
            // Remembered for the lines that follow, since MarkKind needs the section to tell a
            // root from an inflection or a gap.
            heading = line.Text;
        }
        // Each report line adds exactly one entry to LinePoints_: the index of its mark, or -1. A
        // line without a mark, two roots and another line without one give -1, 0, 1, -1.
        if (const std::optional<GraphMarkKind> kind = MarkKind(line, heading)) {
            LinePoints_.push_back(static_cast<int>(marks.size()));
            marks.push_back({*kind, *line.X, *line.Y});
        } else {
            LinePoints_.push_back(-1);
        }
    }
    std::vector<std::unique_ptr<GraphFunction>> functions;
    functions.push_back(Session_->Graph());
    // The batch lives until the function returns, so it spans all three graph setters below.
    const GraphView::ChangeBatch batch(*GraphView_);
    GraphView_->SetPlots(std::move(functions), {std::string(GraphFormulaLabel) + ": " + a.Formula},
                         a.From, a.To);
    // The marks must keep the order in which they were collected, because LinePoints_ refers to
    // them by index.
    GraphView_->SetExtraMarks(std::move(marks));
    GraphView_->SetOverlay(Guides(a));
    // Every successful run replaces the step in the edit with the default for the new interval,
    // even one the user had typed.
    StepEdit_->setText(Q(DisplayForm(DefaultTableStep(a.From, a.To), Calculator_.Format())));
    FillTable();
    return true;
}

void TCurveAnalysisWindow::FillTable() {
    const std::string text = StepEdit_->text().toStdString();
    // With an invalid step the user is warned and the table keeps the rows it had.
    if (const std::optional<std::string> warning =
            CheckNumberEdit(NumberEdit::IntgNumIntvEdit, text, Calculator_.Format())) {
        QMessageBox::warning(this, windowTitle(), Q(*warning));
        return;
    }
    const Extended step = ReadNumberEdit(text, Calculator_.Format());
    const std::vector<TableRow> rows = Session_->Table(step);
    // The row count is set first, because setItem needs existing rows; it also drops surplus rows
    // when the new table is shorter.
    ValueTable_->setRowCount(static_cast<int>(rows.size()));
    const QString& v = Q(Session_->Analysis.Variable);
    ValueTable_->setHorizontalHeaderLabels({v, QText(UiAnalysisValueColumn, {S(v)})});
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const TableRow& row = rows[static_cast<std::size_t>(i)];
        ValueTable_->setItem(i, 0,
                             new QTableWidgetItem(Q(DisplayForm(row.X, Calculator_.Format()))));
        ValueTable_->setItem(i, 1, new QTableWidgetItem(Q(row.Value)));
    }
}

// The step used by the report, PDF and CSV. Unlike FillTable it shows no message: an invalid entry
// gives way to the default step of the analysed interval.
Extended TCurveAnalysisWindow::Step() const {
    const std::string text = StepEdit_->text().toStdString();
    if (CheckNumberEdit(NumberEdit::IntgNumIntvEdit, text, Calculator_.Format()))
        return DefaultTableStep(Session_->Analysis.From, Session_->Analysis.To);
    return ReadNumberEdit(text, Calculator_.Format());
}

std::string TCurveAnalysisWindow::ReportText() const {
    // The namespace is spelled out because the plain name would find this method instead of the
    // free function; the two methods below do the same.
    return kalmor::ReportText(Session_->Report(Step()));
}

QByteArray TCurveAnalysisWindow::ReportPdf() const {
    // Combines the graph view's current image with the same report that ReportText uses.
    return kalmor::ReportPdf(windowTitle(), GraphView_->Image(), Session_->Report(Step()));
}

std::string TCurveAnalysisWindow::TableCsv() const {
    // The rows are computed anew from the session rather than read from the table widget.
    return kalmor::TableCsv(Session_->Table(Step()), Session_->Analysis.Variable,
                            Calculator_.Format());
}

void TCurveAnalysisWindow::SelectLine(int row) {
    // The row is -1 when the list has no current line. After a failed run the error text is row 0
    // while LinePoints_ is empty, so the upper bound matters too.
    if (row < 0 || row >= static_cast<int>(LinePoints_.size()))
        return;
    GraphView_->HighlightMark(LinePoints_[static_cast<std::size_t>(row)]);
}

namespace {

void SaveText(QWidget* parent, const QString& title, const QString& name, const QString& filter,
              const std::string& text) {
    const QString path = QFileDialog::getSaveFileName(parent, title, name, filter);
    // An empty path means the user cancelled the file dialog, and nothing is written.
    if (path.isEmpty())
        return;
    // WriteFileAtomically returns a value only when there is a reason to report, so an empty
    // optional ends the save without a message.
    if (const std::optional<std::string> reason = WriteFileAtomically(path.toStdString(), text))
        QMessageBox::critical(parent, title, Q(*reason));
}

} // namespace

void TCurveAnalysisWindow::SaveReport() {
    SaveText(this, QText(UiAnalysisSaveReport), QText(UiAnalysisReportFile),
             QText(UiAnalysisReportFilter), ReportText());
}

void TCurveAnalysisWindow::SavePdf() {
    // The PDF is produced before the file dialog opens, so it shows the graph as it was when the
    // button was clicked.
    const QByteArray pdf = ReportPdf();
    // The size is passed along because PDF data may contain zero bytes, at which a string built
    // from the pointer alone would end.
    SaveText(this, QText(UiAnalysisSavePdf), QText(UiAnalysisPdfFile), QText(UiAnalysisPdfFilter),
             std::string(pdf.constData(), pdf.size()));
}

void TCurveAnalysisWindow::SaveTable() {
    SaveText(this, QText(UiAnalysisSaveTable), QText(UiAnalysisTableFile),
             QText(UiAnalysisTableFilter), TableCsv());
}

} // namespace kalmor
