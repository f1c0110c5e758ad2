// The graph window: the graph of the calculator's formula (and in derivative or antiderivative
// mode of its result) with the read-out, export as PNG or SVG and copying as a picture.
#pragma once

#include <QWidget>
#include <utility>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ui/core/curves/curve_analysis.h"

class QLabel;
class QLineEdit;

namespace kalmor {

class Calculator;
class GraphView;

class GraphWindow : public QWidget {
    Q_OBJECT

  public:
    // The x interval of the first view outside integration mode.
    static constexpr long double FirstViewMin = -10.0L;
    static constexpr long double FirstViewMax = 10.0L;

    // calculator gives the formula, the variable, the interval and the placement; it must
    // outlive the window.
    explicit GraphWindow(Calculator& calculator, QWidget* parent = nullptr);

    // Shows what the calculator holds now: when opened on the last view the user chose (else
    // the standard one), after "=" with keepView on the view shown. In integration mode
    // always on the integration interval with its area shaded.
    void ShowCalculator(bool keepView = false);
    GraphView& View() { return *View_; }

    // Writes the picture of the view; false with the message shown when the file cannot be
    // written.
    bool SavePng(const QString& fileName);
    bool SaveSvg(const QString& fileName);
    void CopyImage();
    // The placement kept in the settings, applied when the window first shows.
    void RestorePlacement();
    // The area between the drawn formulas first and second (an index past them: the x axis)
    // over range, or between their outermost intersections in view: shaded, its value in the
    // message line with the receipt as tooltip. False with the reason shown where it fails.
    bool ShowArea(std::size_t first, std::size_t second, std::optional<AnalysisRange> range);
    // Asks for the two curves and the interval ("Fläche zwischen den Kurven…").
    void AskArea();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void KeepPlacement();
    // The view shown now as the one the user chose last.
    void KeepView();
    void SaveDialog(bool svg);
    // The first view outside integration mode.
    std::pair<long double, long double> FirstView() const;

    Calculator& Calculator_;
    GraphView* View_;
    QLabel* ReadOut_;
    QLabel* Message_;
    bool ShowsIntegral_ = false;
    QLineEdit* Added_; // curves drawn beside the input's formulas, separated by ";"
    std::vector<std::string> Formulas_; // the drawn formulas, as the area dialog offers them
    std::string Variable_ = "x";
};

} // namespace kalmor
