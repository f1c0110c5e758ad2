// Tests of own functions in the calculator: definition lines and their refusals, every mode,
// the graph, the curve analysis and the value table against the written-out formulas, and
// the settings file with and without the functions' section.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/functions/tree_function.h"
#include "engine/parser/definition_errors.h"
#include "engine/parser/definition_store.h"
#include "engine/tree/node_count.h"
#include "engine/values/data_type.h"
#include "engine/values/var_depot.h"
#include "ui/core/curves/curve_session.h"
#include "ui/core/curves/graph_source.h"
#include "ui/core/input/function_grid.h"
#include "ui/core/input/history.h"
#include "ui/core/session/calculator.h"
#include "ui/core/settings/settings_file.h"

namespace kalmor {
namespace {

// The order matters: g calls f, and Define refuses a call of a function it does not know yet. The
// positions 0, 1 and 2 are also the row numbers used in the dialog test. Written out, g(t) is
// t^2-1+1, so g(1) is 1.
constexpr const char* Definitions[] = {"f(x) = x^2 - 1", "k(x; a) = a*x^2", "g(t) = f(t) + 1"};

// Wraps each test in a balance of tree nodes: the count taken before the body must be reached
// again after it. Calculators, grids and stores therefore belong in locals of the test body, which
// are destroyed before TearDown runs; a fixture member would still hold its nodes at the check.
class OwnFunctionsTest : public ::testing::Test {
  protected:
    // Nodes that exist before the test are part of the starting count, so the check does not
    // depend on that count being zero.
    void SetUp() override { NodesAtStart_ = NodeCount(); }
    void TearDown() override { EXPECT_EQ(NodeCount(), NodesAtStart_) << "nodes leaked"; }

    // Builds a new calculator on each call, so that a row which redefines a function cannot
    // influence the next one.
    static std::unique_ptr<Calculator> Defined() {
        auto calculator = std::make_unique<Calculator>();
        // Needed by the row that tries to define y as a function and must be refused because a
        // variable has that name.
        calculator->MainFunction().DeclareVariable("y");
        for (const char* text : Definitions)
            calculator->Define(text);
        return calculator;
    }
    // Returns void because a fatal assertion leaves its function with a plain return. A failure
    // here ends this helper but not the calling test.
    static void Calculate(Calculator& calculator, const std::string& formula) {
        calculator.SetInputText(formula);
        // Refused definitions and syntax errors do not come back as this message; they appear in
        // ResultText and ResultIsError, so the tests of refusals pass through here as well.
        const std::optional<std::string> message = calculator.CalcButtonClick();
        ASSERT_FALSE(message) << *message;
    }

  private:
    int NodesAtStart_ = 0;
};

TEST_F(OwnFunctionsTest, ADefinitionLineShowsItAsPrintedAndARefusalChangesNothing) {
    struct Case {
        const char* Note;
        const char* Line;
        const char* Result;
        // Also selects the side effects expected: an accepted line enters the history, a refused
        // one leaves both the history and the list of functions as they were.
        bool IsError;
    };
    // Printing expands calls: g(x) becomes f(x)+1, then x^2-1+1, and the factor 2 puts brackets
    // around the sum. The recursion row is refused because g already calls f, so an f that calls g
    // would close the circle.
    const std::vector<Case> cases = {
        {"a new function", "h(u; v) = u*v + 2*u", "h(u; v) = u*v+2*u", false},
        {"a redefinition in its place", "k(x; a) = a + x", "k(x; a) = a+x", false},
        {"a call of another is printed expanded", "m(x) = g(x)*2", "m(x) = (x^2-1+1)*2", false},
        {"y is a variable", "y(x) = x",
         "\"y\" ist bereits eine Variable und kann nicht als Funktion definiert werden", true},
        {"a built-in name", "ln(x) = x",
         "\"ln\" ist eine eingebaute Funktion und kann nicht neu definiert werden", true},
        {"a recursion", "f(x) = g(x)",
         "Rekursive Definition: \"f\" und \"g\" rufen sich gegenseitig auf", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        const std::unique_ptr<Calculator> calculator = Defined();
        // Taken before the line is run, to show that neither the new function's name nor
        // parameters such as u and v end up among the variables.
        const std::vector<std::string> variables = calculator->VariableNames();
        Calculate(*calculator, c.Line);
        EXPECT_EQ(calculator->ResultText, c.Result);
        EXPECT_EQ(calculator->ResultIsError, c.IsError);
        EXPECT_EQ(calculator->VariableNames(), variables);
        EXPECT_EQ(calculator->Hist.Entries().empty(), c.IsError);
        // Accepted lines are left out, since h and m lengthen the list.
        if (c.IsError) {
            EXPECT_EQ(calculator->OwnFunctionNames(), (std::vector<std::string>{"f", "k", "g"}));
        }
    }
}

TEST_F(OwnFunctionsTest, CallsAreRefusedAsSyntaxErrorsWithTheirReason) {
    const std::unique_ptr<Calculator> calculator = Defined();
    Calculate(*calculator, "2 + k(3)");
    EXPECT_EQ(calculator->ResultText, "Syntaxfehler");
    EXPECT_TRUE(calculator->ResultIsError);
    // Fatal, because the next line dereferences the optional.
    ASSERT_TRUE(calculator->ErrorSelection);
    // Start and end of the call, counted from 0 with the end excluded: in "2 + k(3)" the k stands
    // at 4 and the closing bracket at 7.
    EXPECT_EQ(*calculator->ErrorSelection, std::make_pair(4, 8));
    // The result line shows just the general word; the reason for the refusal is looked up in the
    // receipt.
    EXPECT_NE(calculator->Receipt.Summary.find("erwartet 2 Argumente, nicht 1"), std::string::npos);
}

// Every mode gives for a formula with calls what it gives for the formula written out.
TEST_F(OwnFunctionsTest, EveryModeReadsTheCallsAsTheWrittenOutFormula) {
    struct Case {
        const char* Note;
        CalcMode Mode;
        const char* Call;
        const char* WrittenOut;
        // Gets the calculator's own edits by reference and changes those its mode needs; the
        // others keep their defaults.
        std::function<void(ModeEdits&)> SetEdits;
    };
    // An explicit no-op, since calling an empty std::function would throw.
    const auto none = [](ModeEdits&) {};
    // The value row comes to 20: f(3) is 8, g(1) is 1 and k(2; 3) is 3*2^2 = 12, so 8*1 + 12. In
    // k(x; x) the caller's x is put in for the parameter a too, which gives x*x^2.
    const std::vector<Case> cases = {
        {"value", CalcMode::Simple, "f(3)*g(1) + k(2; 3)", "(3^2-1)*((1^2-1)+1) + 3*2^2", none},
        {"simplification", CalcMode::Simplify, "f(x)*x", "(x^2-1)*x", none},
        {"derivative", CalcMode::Diff, "f(x)*x", "(x^2-1)*x", none},
        {"second derivative", CalcMode::Diff, "k(x; x)", "x*x^2",
         [](ModeEdits& e) { e.DiffCountEdit = 2; }},
        {"antiderivative", CalcMode::Intg, "k(x; 3) + g(x)", "3*x^2 + ((x^2-1)+1)", none},
        {"Newton", CalcMode::Iteration, "f(x) - 3", "(x^2-1) - 3",
         [](ModeEdits& e) { e.StartEdit = "5"; }},
        {"numerical derivative", CalcMode::DiffNum, "f(x)^2", "(x^2-1)^2",
         [](ModeEdits& e) { e.DiffNumXValueEdit = "2"; }},
        {"Simpson", CalcMode::IntgNum, "g(x)/k(x; 2)", "((x^2-1)+1)/(2*x^2)", none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        std::string results[2];
        // Pass 0 computes the call and pass 1 the written-out formula, each on a new calculator
        // with the same mode and edits.
        for (int i = 0; i < 2; ++i) {
            const std::unique_ptr<Calculator> calculator = Defined();
            // Mode and edits have to be set before Calculate, which presses the button and
            // computes with them.
            calculator->Mode = c.Mode;
            c.SetEdits(calculator->Edits);
            Calculate(*calculator, i == 0 ? c.Call : c.WrittenOut);
            // Without this check two equal error texts would pass as equal results.
            EXPECT_FALSE(calculator->ResultIsError) << calculator->ResultText;
            results[i] = calculator->ResultText;
        }
        EXPECT_EQ(results[0], results[1]);
    }
}

TEST_F(OwnFunctionsTest, GraphAnalysisAndTableOfACallAreThoseOfTheWrittenOutFormula) {
    std::vector<std::string> reports;
    std::vector<std::vector<double>> graphs;
    for (const char* formula : {"g(x)/f(x)", "((x^2-1)+1)/(x^2-1)"}) {
        const std::unique_ptr<Calculator> calculator = Defined();
        // The text is set without pressing the button; the analysis and the graph source both take
        // the formula from the calculator's input.
        calculator->SetInputText(formula);
        CurveSession session;
        ASSERT_TRUE(session.Run(*calculator, "x", AnalysisRange{}, {})) << session.Error;
        reports.push_back(ReportText(session.Report(0.5L)));
        GraphSource source = GraphSourceOf(*calculator);
        ASSERT_EQ(source.Functions.size(), 1u) << source.Error;
        std::vector<double> values;
        // The step 0.25 is exact in binary, so the loop gives 25 points, includes 3 and meets the
        // zeros of the denominator at -1 and 1 exactly. A point without a value is stored as
        // -1e300, which keeps both lists aligned and comparable.
        for (Extended x = -3.0L; x <= 3.0L; x += 0.25L)
            values.push_back(static_cast<double>(source.Functions[0]->ValueAt(x).value_or(-1e300)));
        graphs.push_back(values);
    }
    EXPECT_EQ(reports[0], reports[1]);
    // Makes sure the equal reports are not merely both empty: x^2-1 is zero at -1 and 1 while the
    // numerator is 1 there, so poles must be named.
    EXPECT_NE(reports[0].find("Polstelle"), std::string::npos) << reports[0];
    EXPECT_EQ(graphs[0], graphs[1]);
}

TEST_F(OwnFunctionsTest, TheDialogsRowsRenameInPlaceAndApplyOnlyOnOk) {
    const std::unique_ptr<Calculator> calculator = Defined();
    FunctionGrid grid(calculator->Definitions(), calculator->MainFunction().VarDepot(),
                      calculator->Format());
    // Renaming f would remove the name that g calls, so the edit is refused with the same message
    // as a deletion and the row stays.
    EXPECT_EQ(grid.Edit(0, "h(x) = x"),
              "\"f\" wird von \"g\" verwendet und kann nicht gelöscht werden");
    EXPECT_EQ(grid.Edit(1, "m(x; b) = b - x"), std::nullopt);
    // Rows 0 to 2 are taken, so row 3 is the one after the last, and editing it appends a
    // definition.
    EXPECT_EQ(grid.Edit(3, "n(x) = -x"), std::nullopt);
    EXPECT_EQ(grid.Remove(0), "\"f\" wird von \"g\" verwendet und kann nicht gelöscht werden");
    // Rows show the definitions as typed, blanks included, and the renamed one stays at its
    // position.
    EXPECT_EQ(grid.Rows(), (std::vector<std::string>{"f(x) = x^2 - 1", "m(x; b) = b - x",
                                                     "g(t) = f(t) + 1", "n(x) = -x"}));
    // The accepted edits are so far held by the grid alone; the calculator's store changes with
    // ApplyTo.
    EXPECT_EQ(calculator->OwnFunctionNames(), (std::vector<std::string>{"f", "k", "g"}));
    grid.ApplyTo(calculator->Definitions());
    EXPECT_EQ(calculator->OwnFunctionNames(), (std::vector<std::string>{"f", "m", "g", "n"}));
}

class OwnFunctionsSettingsTest : public OwnFunctionsTest {
  protected:
    // Owns what a settings state refers to, so it must outlive the value returned by Of. Applying
    // a text fills these members, which the tests then read directly.
    struct State {
        TKaMathTreeFunction Function;
        History Hist;
        bool Panel = false;
        WindowPlacement Placement;
        TKaDefinitionStore Store;
        // Passing false hands over a null store, which plays the reader that knows nothing of the
        // functions' section.
        SettingsState Of(bool withDefinitions) {
            return {Function, Hist, Panel, Placement, nullptr, withDefinitions ? &Store : nullptr};
        }
    };
};

TEST_F(OwnFunctionsSettingsTest, FilesWithoutTheSectionReadAndWriteAsBefore) {
    const std::string old = "[ScientificPanel]\nVisible=1\n\n[Variables]\nCount=1\nname1=a\n"
                            "value1=2\n\n[History]\nCount=1\n0=1+2\n";
    State plain, own;
    ApplySettingsText(old, plain.Of(false));
    ApplySettingsText(old, own.Of(true));
    // A text without the section leaves the store empty, and the comparison below shows that an
    // empty store then adds no section when writing.
    EXPECT_EQ(own.Store.Count(), 0);
    EXPECT_EQ(SettingsText(old, own.Of(true)), SettingsText(old, plain.Of(false)));
}

TEST_F(OwnFunctionsSettingsTest, DefinitionsGoRoundTheFileAndAnOlderReaderKeepsThem) {
    State saved;
    ApplySettingsText("", saved.Of(true));
    const Extended two = 2.0L;
    saved.Function.VarDepot().AssignVariable("a", &two, dtExtended); // k's parameter a shadows it
    EXPECT_THROW(saved.Store.Define("g(t) = f(t) + 1", saved.Function.VarDepot()),
                 EKaDefinitionError); // f is not known yet
    for (const char* text : Definitions)
        saved.Store.Define(text, saved.Function.VarDepot());
    // A redefinition keeps its place before the one it now calls.
    saved.Store.Define("m(x) = 2*x", saved.Function.VarDepot());
    // Now f at position 0 calls m at position 3. The file lists f first, so reading it back must
    // cope with a call of a function that comes later, which a single Define refuses, as with g
    // above.
    saved.Store.Define("f(x) = m(x) - 1", saved.Function.VarDepot());
    const std::string text = SettingsText("", saved.Of(true));
    EXPECT_NE(text.find("[Functions]\nCount=4\nFunction1=f(x) = m(x) - 1\n"), std::string::npos)
        << text;

    State restored;
    ApplySettingsText(text, restored.Of(true));
    // Fatal, because the loop below reads both stores at positions 0 to 3.
    ASSERT_EQ(restored.Store.Count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(DefinitionText(restored.Store.At(i)), DefinitionText(saved.Store.At(i)));
    EXPECT_EQ(restored.Function.GetVariable("a"), two);

    // A reader without the section reads the rest alike and writes the section back unchanged.
    State older;
    // No store is passed, so the section can survive just through the old text that SettingsText
    // gets as its first argument.
    ApplySettingsText(text, older.Of(false));
    EXPECT_EQ(older.Function.GetVariable("a"), two);
    EXPECT_EQ(SettingsText(text, older.Of(false)), text);

    // Removing every definition leaves the section saying so.
    restored.Store.Clear();
    // The old text still contains the four definitions, so a count of 0 shows that a writer with
    // an empty store replaces the section instead of carrying it over.
    State emptied;
    ApplySettingsText(SettingsText(text, restored.Of(true)), emptied.Of(true));
    EXPECT_EQ(emptied.Store.Count(), 0);
}

} // namespace
} // namespace kalmor
