// A curve analysis of the calculator's input, as the window and the console run it: the
// formula read, analysed and kept for the value table.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/exact/exact_facts.h"
#include "engine/numeric/progress.h"
#include "ui/core/curves/curve_analysis.h"
#include "ui/core/curves/curve_report.h"
#include "ui/core/curves/curve_table.h"
#include "ui/core/curves/graph_function.h"

namespace kalmor {

class Calculator;
class TKaMathTreeFunction;

inline constexpr std::string_view MsgNowhereDefined =
    "Die Formel ist im Intervall nirgends definiert";

class CurveSession {
  public:
    CurveSession();
    ~CurveSession();
    CurveSession(const CurveSession&) = delete;
    CurveSession& operator=(const CurveSession&) = delete;

    // Reads the calculator's input and analyses it in variable over range. False with Error
    // set when the formula cannot be read ("Syntaxfehler"), has no value anywhere in the
    // interval, or the analysis was stopped ("Berechnung abgebrochen") or failed.
    bool Run(Calculator& calculator, std::string_view variable, AnalysisRange range,
             const TKaProgressCallback& progress);

    // The value table of the analysed formula over its interval.
    std::vector<TableRow> Table(Extended step);
    // The analysed formula for a graph (nullptr before a successful Run).
    std::unique_ptr<GraphFunction> Graph();
    // The report with the table of step.
    std::vector<ReportLine> Report(Extended step);

    CurveAnalysis Analysis;
    // What exact mathematics adds to the analysis of the same formula.
    ExactFacts Exact;
    std::string Error;

  private:
    std::unique_ptr<TKaMathTreeFunction> Formula_;
};

} // namespace kalmor
