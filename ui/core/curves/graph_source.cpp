// What the graph shows of the calculator: the formula of the input in the panel's variable over
// the integration interval, and in derivative or antiderivative mode also the result's curve.
#include "ui/core/curves/graph_source.h"

#include <algorithm>
#include <exception>

#include "engine/functions/printer.h"
#include "engine/functions/tree_function.h"
#include "engine/parser/math_parser.h"
#include "engine/platform/engine_messages.h"
#include "engine/symbolic/differencer.h"
#include "engine/symbolic/integrator.h"
#include "engine/symbolic/simplifier.h"
#include "ui/core/curves/curve_intersections.h"
#include "ui/core/input/number_edit.h"
#include "ui/core/session/calculator.h"
#include "ui/core/session/input_restorer.h"

namespace kalmor {

namespace {

// Builds the curves to draw from the calculator's input, panel fields and mode. A single formula
// is parsed into the calculator's main function and may gain a second curve, derived from a copy
// of that tree. Several formulas are put into the input one after the other, and their curves are
// gathered into one source, which IntersectionPoints can then search for meeting points. The
// calculator is shared and changed along the way, so the paths that handle several formulas hold
// an InputRestorer.
std::string Label(std::string_view kind, TKaMathTreeFunction& function) {
    try {
        return std::string(kind) + ": " + FunctionText(function);
    } catch (const std::exception&) {
        // A formula that cannot be printed still gets its curve, labelled with the kind alone.
        return std::string(kind);
    }
}

// The result of the derivative or antiderivative mode as a tree in a copy of main's store;
// nothing with the mode's message, as its calculation gives it, in error.
std::unique_ptr<TKaMathTreeFunction> ResultOfMode(Calculator& calculator, const std::string& v,
                                                  std::string& error) {
    TKaMathTreeFunction& main = calculator.MainFunction();
    auto result = std::make_unique<TKaMathTreeFunction>();
    // Deriving and integrating replace the tree, so they work on this copy and main keeps the
    // formula that is drawn beside the result.
    result->Assign(main);
    result->SetCreator(nullptr);
    try {
        if (calculator.Mode == CalcMode::Diff) {
            // A count of 0 or less still derives once. With 3, each pass derives the simplified
            // result of the pass before.
            for (int order = 0; order < std::max(1, calculator.Edits.DiffCountEdit); ++order) {
                NodePtr derived = DeriveSubtree(*result->Tree(), v, result->VarDepot());
                result->SetTree(std::move(derived));
                Simplify(*result);
            }
        } else {
            TKaMathIntegrator integrator(result.get());
            NodePtr integral = integrator.IntegrateTree(*result->Tree(), v, result->VarDepot());
            // A null tree means that no antiderivative was found, which gets a different message
            // from an exception thrown on the way.
            if (!integral) {
                error = MsgNoAntiderivative;
                return nullptr;
            }
            result->SetTree(std::move(integral));
            Simplify(*result);
        }
    } catch (const std::exception&) {
        error = calculator.Mode == CalcMode::Diff ? MsgDifferencingFailed : MsgIntegratingFailed;
        return nullptr;
    }
    return result;
}

} // namespace

namespace {
// The curves of the input as one formula; withModeResult adds the mode's result curve.
GraphSource OneSource(Calculator& calculator, bool withModeResult);
} // namespace

GraphSource GraphSourceOf(Calculator& calculator) {
    if (std::vector<std::string> formulas = SplitFormulas(calculator.Formula());
        formulas.size() > 1) {
        GraphSource all;
        // Must live until the loop is done, because each pass overwrites the input text.
        const InputRestorer restore(calculator);
        for (const std::string& formula : formulas) {
            calculator.SetInputText(formula);
            GraphSource one = OneSource(calculator, false);
            all.Variable = one.Variable;
            all.XMin = one.XMin;
            all.XMax = one.XMax;
            // One formula in error discards the curves gathered so far. Formulas is still filled
            // below, so callers have to look at Error and not at the number of formulas.
            if (!one.Error.empty()) {
                all.Error = one.Error;
                all.Functions.clear();
                all.Labels.clear();
                break;
            }
            for (std::size_t i = 0; i < one.Functions.size(); ++i) {
                all.Functions.push_back(std::move(one.Functions[i]));
                all.Labels.push_back(std::move(one.Labels[i]));
            }
        }
        // Moved only here, since the loop above still reads the list.
        all.Formulas = std::move(formulas);
        return all;
    }
    return OneSource(calculator, true);
}

std::vector<GraphDataPoint> IntersectionPoints(Calculator& calculator, const GraphSource& source,
                                               Extended from, Extended to) {
    std::vector<GraphDataPoint> marks;
    // OneSource leaves Formulas empty, so the source of a single formula ends here as well.
    if (source.Formulas.size() < 2 || !source.Error.empty())
        return marks;
    const InputRestorer restore(calculator);
    // The source's curves are the formulas' own when there is one for each.
    std::vector<CurveFunction*> curves;
    // Curves are matched to formulas by position, so they are handed over only when the counts
    // agree; otherwise the list stays empty. The pointers are borrowed, and source keeps
    // ownership.
    if (source.Functions.size() == source.Formulas.size())
        for (const std::unique_ptr<GraphFunction>& f : source.Functions)
            curves.push_back(f.get());
    const IntersectionSearch meet =
        FindIntersections(calculator, source.Formulas, source.Variable, {from, to}, curves);
    for (const CurveIntersection& p : meet.Points)
        marks.push_back({p.X, p.Y});
    return marks;
}

namespace {

GraphSource OneSource(Calculator& calculator, bool withModeResult) {
    GraphSource source;
    source.Variable = calculator.Edits.DiffVarEdit.empty() ? "x" : calculator.Edits.DiffVarEdit;
    try {
        // Both bounds are read before either is stored, so one unreadable field leaves the whole
        // standard interval in place. Equal bounds do the same, and reversed ones are swapped: 5
        // and 1 give 1 to 5.
        const Extended from =
            ReadNumberEdit(calculator.Edits.IntgNumFromEdit, calculator.Edits.Format);
        const Extended to = ReadNumberEdit(calculator.Edits.IntgNumToEdit, calculator.Edits.Format);
        if (from != to) {
            source.XMin = std::min(from, to);
            source.XMax = std::max(from, to);
        }
    } catch (const std::exception&) {
        // not numbers: the standard interval
    }
    TKaMathTreeFunction& main = calculator.MainFunction();
    // The input has to be read before the parser runs. Only then does main's tree tell whether the
    // formula was understood, with null meaning that the parser's error text applies.
    calculator.ReadInput();
    calculator.Parser().Execute();
    if (main.Tree() == nullptr) {
        source.Error = calculator.Parser().ErrorText;
        return source;
    }
    main.DeclareVariable(source.Variable);
    source.Functions.push_back(std::make_unique<GraphFunction>(main, source.Variable));
    source.Labels.push_back(Label(GraphFormulaLabel, main));
    if (withModeResult &&
        (calculator.Mode == CalcMode::Diff || calculator.Mode == CalcMode::Intg)) {
        // A failure here sets only ModeError. Error stays empty and the formula's own curve,
        // already added, is still shown.
        if (std::unique_ptr<TKaMathTreeFunction> result =
                ResultOfMode(calculator, source.Variable, source.ModeError)) {
            source.Functions.push_back(std::make_unique<GraphFunction>(*result, source.Variable));
            source.Labels.push_back(Label(
                calculator.Mode == CalcMode::Diff ? GraphDerivativeLabel : GraphAntiderivativeLabel,
                *result));
        }
    }
    return source;
}

} // namespace

} // namespace kalmor
