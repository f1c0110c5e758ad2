// Where curves meet: the intersections of every pair of formulas, found as the roots of their
// difference by the curve engine, and their report lines.
#include "ui/core/curves/curve_intersections.h"

#include "curve/curve_function.h"
#include "curve/root_search.h"
#include "engine/functions/tree_function.h"
#include "engine/numtext/number_text.h"
#include "engine/parser/math_parser.h"
#include "ui/core/curves/curve_report.h"
#include "ui/core/input/number_edit.h"
#include "ui/core/session/calculator.h"

namespace kalmor {
namespace {

// As the curve analysis samples its interval.
constexpr int SampleIntervals = 2048;
constexpr std::string_view IdenticalText = ": die Kurven sind im Intervall gleich";

// Whether a difference is 0 at every sample where it has a value (and has one somewhere).
bool SameCurve(const std::vector<CurveSample>& samples) {
    // Stays false for an empty list or a difference without a value at any sample, so that two
    // curves which are nowhere defined together do not pass as the same.
    bool any = false;
    for (const CurveSample& sample : samples) {
        if (sample.Y && *sample.Y != 0.0L)
            return false;
        any = any || sample.Y.has_value();
    }
    return any;
}

} // namespace

// The loop runs one step past the end and meets an imagined ";" there, which closes the last
// formula. "f(1;2); x^2" gives "f(1;2)" and "x^2".
std::vector<std::string> SplitFormulas(std::string_view text) {
    std::vector<std::string> formulas;
    int depth = 0;
    std::size_t begin = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ';';
        // The depth never falls below 0, so a stray ")" does not stop later separators from
        // splitting.
        depth += c == '(' ? 1 : (c == ')' && depth > 0 ? -1 : 0);
        // A ";" inside brackets belongs to the formula. At the end of the text the formula is
        // closed even if a bracket is still open.
        if (c != ';' || (depth > 0 && i < text.size()))
            continue;
        std::string formula = TrimStr(text.substr(begin, i - begin));
        if (!formula.empty())
            formulas.push_back(std::move(formula));
        begin = i + 1;
    }
    return formulas;
}

// Each pair's difference is read into the calculator's main function, sampled over the range and
// searched for roots. The single formulas' functions serve to check each root and to give its y.
IntersectionSearch FindIntersections(Calculator& calculator,
                                     const std::vector<std::string>& formulas,
                                     std::string_view variable, AnalysisRange range,
                                     const std::vector<CurveFunction*>& known) {
    IntersectionSearch search;
    TKaMathTreeFunction& main = calculator.MainFunction();
    // Replaces the calculator's input and the main function's tree, so whatever is needed of the
    // previous formula has to be taken before the next call.
    const auto read = [&](const std::string& formula) {
        calculator.SetInputText(formula);
        calculator.ReadInput();
        main.DeclareVariable(variable);
        calculator.Parser().Execute();
        return main.Tree() != nullptr;
    };
    // Each formula alone first, so that a refusal names the formula it concerns.
    std::vector<std::unique_ptr<CurveFunction>> built;
    // Used as passed only if there is one for each formula; the formulas are then not read alone
    // and no parser error is reported for them. Otherwise the functions are made here, owned by
    // built, and curves only points to them.
    std::vector<CurveFunction*> curves = known;
    if (curves.size() != formulas.size()) {
        curves.clear();
        for (const std::string& formula : formulas) {
            if (!read(formula)) {
                search.Error = calculator.Parser().ErrorText + ": " + formula;
                return search;
            }
            // Made while the main function still holds this formula.
            built.push_back(std::make_unique<CurveFunction>(main, variable));
            curves.push_back(built.back().get());
        }
    }
    // Three formulas give the pairs 0/1, 0/2 and 1/2 in this order, on which IntersectionLines
    // relies.
    for (std::size_t i = 0; i < formulas.size(); ++i) {
        for (std::size_t j = i + 1; j < formulas.size(); ++j) {
            read("(" + formulas[i] + ")-(" + formulas[j] + ")");
            CurveFunction difference(main, variable);
            CurveOrder& g = difference.Order(0);
            const std::vector<CurveSample> samples =
                SampleCurve(g, range.From, range.To, SampleIntervals);
            // A difference that is 0 at its samples would offer a root at each of them, so the
            // pair is noted as a whole and not searched.
            if (SameCurve(samples)) {
                search.Identical.emplace_back(i, j);
                continue;
            }
            const RootSearch roots =
                FindRoots(g, &difference.Order(1), &difference.Order(2), samples);
            for (const CurveRoot& root : roots.Roots) {
                // The difference can have a root where one of the curves itself has no value; the
                // curves do not meet there, so it is dropped.
                const std::optional<Extended> y = curves[i]->ValueAt(root.X);
                if (!y || !curves[j]->ValueAt(root.X))
                    continue;
                search.Points.push_back({i, j, root.X, *y, root.Exact, root.Receipt});
            }
        }
    }
    return search;
}

// Merges the points and the identical pairs into one list in the order of the pairs. Both have to
// arrive sorted by pair, as FindIntersections leaves them.
std::vector<std::string> IntersectionLines(const IntersectionSearch& search,
                                           std::size_t formulaCount, std::string_view variable,
                                           NumberFormat format) {
    std::vector<std::string> lines;
    // Numbers count from 1: of three formulas the pair 0 and 2 reads " 1/3". With two formulas
    // there is only one pair and no name is needed.
    const auto pairName = [formulaCount](std::size_t first, std::size_t second) {
        return formulaCount > 2 ? " " + std::to_string(first + 1) + "/" + std::to_string(second + 1)
                                : std::string();
    };
    // The identical pairs in their place among the pairs.
    std::size_t identical = 0;
    // Pairs compare by their first index, then by the second: the identical pair 0/1 is written
    // before a point of 0/2. The index moves on with each line, so no pair is told twice.
    const auto identicalBefore = [&](std::size_t first, std::size_t second) {
        while (identical < search.Identical.size() &&
               search.Identical[identical] < std::pair(first, second)) {
            const auto [a, b] = search.Identical[identical++];
            lines.push_back("Schnittpunkte" + pairName(a, b) + std::string(IdenticalText));
        }
    };
    for (const CurveIntersection& p : search.Points) {
        identicalBefore(p.First, p.Second);
        std::string line = "Schnittpunkt" + pairName(p.First, p.Second);
        line += ": " + std::string(variable) + " " + EqualsText(p.X, p.Exact, format) + ", y " +
                EqualsText(p.Y, p.Exact, format);
        // An exact point has no residual worth telling, so steps and difference follow only a
        // point found numerically.
        if (!p.Exact) {
            const int steps = p.Receipt.Iterations;
            line += " (" + StepsText(steps) + ", Differenz " +
                    DisplayForm(p.Receipt.Residual, format) + ")";
        }
        lines.push_back(std::move(line));
    }
    // No index reaches formulaCount, so this pair lies after all real ones and brings out the
    // identical pairs still waiting, also when there are no points.
    identicalBefore(formulaCount, formulaCount);
    return lines;
}

} // namespace kalmor
