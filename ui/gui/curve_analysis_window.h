// The "Kurvendiskussion" window: the report of the analysis, the value table and the
// graph with the report's points.
#pragma once

#include <memory>
#include <vector>

#include <QByteArray>
#include <QDialog>

#include "engine/platform/extended.h"
#include "ui/core/curves/curve_report.h"

class QLineEdit;
class QListWidget;
class QTableWidget;

namespace kalmor {

class Calculator;
class CurveSession;
class GraphView;

class TCurveAnalysisWindow : public QDialog {
    Q_OBJECT
  public:
    // Analyses the calculator's input in the panel's integration variable over its interval.
    explicit TCurveAnalysisWindow(Calculator& calculator, QWidget* parent = nullptr);
    ~TCurveAnalysisWindow() override;

    // Runs the analysis over the interval of the edits; false (with a message box) when the
    // edits hold no interval or the formula cannot be analysed.
    bool Analyse();
    // Fills the value table for the step of the step edit.
    void FillTable();
    // The report with the value table, as the export writes it.
    std::string ReportText() const;
    std::string TableCsv() const;
    // The report with the graph and the value table as a PDF document.
    QByteArray ReportPdf() const;

  signals:
    // Around each analysis: the owner watches it through the calculator's Progress.
    void AnalysisStarted();
    void AnalysisFinished();

  private:
    // The step edit's value, or the default step while it holds no number above 0.
    Extended Step() const;
    void SaveReport();
    void SaveTable();
    void SavePdf();
    void SelectLine(int row);

    Calculator& Calculator_;
    std::unique_ptr<CurveSession> Session_;
    std::vector<ReportLine> Lines_;
    std::vector<int> LinePoints_; // the graph's point of each report line, or -1
    QLineEdit* FromEdit_;
    QLineEdit* ToEdit_;
    QLineEdit* StepEdit_;
    QListWidget* ReportList_;
    QTableWidget* ValueTable_;
    GraphView* GraphView_;
};

} // namespace kalmor
