// A curve analysis of the calculator's input, as the window and the console run it: the
// formula read, analysed and kept for the value table.
#include "ui/core/curves/curve_session.h"

#include "engine/functions/tree_function.h"
#include "engine/parser/math_parser.h"
#include "ui/core/curves/graph_function.h"
#include "ui/core/input/number_edit.h"
#include "ui/core/session/calculator.h"

namespace kalmor {

// Run parses the calculator's input, analyses it and, only on success, keeps its own copy of the
// formula. Table, Graph and Report then work from that copy and the stored Analysis. A null
// Formula_ marks the lack of a usable result, and each Run resets it first, so a failed one also
// drops the earlier formula.
CurveSession::CurveSession() = default;
// Defined here because the header only forward-declares TKaMathTreeFunction, and unique_ptr needs
// the complete type to delete it.
CurveSession::~CurveSession() = default;

bool CurveSession::Run(Calculator& calculator, std::string_view variable, AnalysisRange range,
                       const TKaProgressCallback& progress) {
    Error.clear();
    Analysis = CurveAnalysis{};
    Exact = ExactFacts{};
    Formula_.reset();
    calculator.ReadInput();
    TKaMathTreeFunction& main = calculator.MainFunction();
    main.DeclareVariable(variable);
    calculator.Parser().Execute();
    if (main.Tree() == nullptr) {
        Error = calculator.Parser().ErrorText;
        return false;
    }
    try {
        Analysis = AnalyseCurve(main, variable, range, progress);
        Analysis.Format = calculator.Format();
    } catch (const std::exception& error) {
        Error = error.what(); // "Berechnung abgebrochen", or what the engine raised
        return false;
    }
    if (!Analysis.Defined) {
        Error = MsgNowhereDefined;
        return false;
    }
    // A copy, so that later tables and graphs don't follow the calculator's main function when it
    // reads new input.
    Formula_ = std::make_unique<TKaMathTreeFunction>();
    main.AssignTo(*Formula_);
    Formula_->DeclareVariable(variable);
    Exact = ExactFactsOf(*Formula_->Tree(), variable, Formula_->VarDepot(),
                         DisplayFormIn(Analysis.Format));
    return true;
}

std::vector<TableRow> CurveSession::Table(Extended step) {
    if (Formula_ == nullptr)
        return {};
    return ValueTable(*Formula_, Analysis.Variable, Analysis.From, Analysis.To, step,
                      Analysis.Format);
}

std::unique_ptr<GraphFunction> CurveSession::Graph() {
    if (Formula_ == nullptr)
        return nullptr;
    return std::make_unique<GraphFunction>(*Formula_, Analysis.Variable);
}

std::vector<ReportLine> CurveSession::Report(Extended step) {
    // A step of 0 or below gives no rows, hence no Wertetabelle; from 0 to 1, a step of 0.25 gives
    // five.
    return CurveReport(Analysis, Table(step), Exact);
}

} // namespace kalmor
