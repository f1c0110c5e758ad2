// Tests of the calculator: reading the input, the modes, caret and history, failing steps,
// the command line applied at creation, the variable hint and stopping a calculation.
#include "ui/core/session/calculator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/functions/tree_function.h"
#include "engine/parser/math_parser.h"
#include "engine/tree/node_count.h"
#include "engine/values/var_depot.h"

namespace kalmor {
namespace {

// Drives the calculator without a window: tests fill input, mode and edits, press equals through
// CalcButtonClick and read result, caret, history and variables. Two kinds of failure are kept
// apart. A step that raises returns a message and leaves the old result, while a syntax or
// evaluation error returns no message and becomes the result text with ResultIsError set. The
// fixture also compares the number of tree nodes around each test, so calculators created inside a
// test count too and must be gone when it ends.
class CalculatorTest : public ::testing::Test {
  protected:
    // The fixture's calculator already exists here, since its member is initialised before SetUp
    // runs. Nodes created by the constructor and freed with the object would make the counts
    // differ.
    void SetUp() override { NodesAtStart_ = NodeCount(); }
    void TearDown() override {
        // The calculator must go first, because the trees it still holds would be counted as
        // leaked.
        Calc_.reset();
        EXPECT_EQ(NodeCount(), NodesAtStart_) << "nodes leaked";
    }

    Calculator& Calc() { return *Calc_; }
    // For formulas whose step does not raise. A failing ASSERT leaves only this helper, and the
    // calling test goes on. Syntax errors pass, as they are results and not messages.
    void Calculate(const std::string& formula) {
        Calc().SetInputText(formula);
        const std::optional<std::string> message = Calc().CalcButtonClick();
        ASSERT_FALSE(message) << *message;
    }

  private:
    // Held by pointer so that TearDown can destroy it before the nodes are counted.
    std::unique_ptr<Calculator> Calc_ = std::make_unique<Calculator>();
    int NodesAtStart_ = 0;
};

TEST_F(CalculatorTest, ReadInputJoinsLinesAndInsertsPlusBetweenOperands) {
    struct Case {
        const char* Note;
        std::vector<std::string> Lines;
        std::string Formula;
        // ReadInput also writes the plus into the input lines. "2" and "3" give the formula 2+3
        // and leave "2" and "+3" in the box, so a second reading adds nothing more.
        std::vector<std::string> Rewritten;
    };
    // Blanks are trimmed for the formula only. "x " and " y" are read as x+y, but the lines become
    // "x " and "+ y".
    const std::vector<Case> cases = {
        {"digit after digit gets a plus", {"2", "3"}, "2+3", {"2", "+3"}},
        {"an operator needs no plus", {"2", "-3"}, "2-3", {"2", "-3"}},
        {"a bracket needs no plus", {"sin(", "x)"}, "sin(x)", {"sin(", "x)"}},
        {"the plus goes before the untrimmed line", {"a", "  b"}, "a+b", {"a", "+  b"}},
        {"trailing blanks are trimmed away", {"x ", " y"}, "x+y", {"x ", "+ y"}},
        {"empty and blank lines are skipped",
         {"", "  ", "1", "", "2"},
         "1+2",
         {"", "  ", "1", "", "+2"}},
        {"a bracket before a digit needs no plus", {"(2)", "3"}, "(2)3", {"(2)", "3"}},
        {"a single line is only trimmed", {"\t 1 + 2 "}, "1 + 2", {"\t 1 + 2 "}},
        {"no lines give the empty formula", {}, "", {}},
    };
    for (const Case& c : cases) {
        // The same calculator serves all cases, so each reading must replace the formula of the
        // one before, down to the empty formula of the last case.
        Calc().InputLines = c.Lines;
        EXPECT_EQ(Calc().ReadInput(), c.Formula) << c.Note;
        // ReadInput returns the formula and also hands it to the parser; both must hold the same
        // text.
        EXPECT_EQ(Calc().Parser().Text(), c.Formula) << c.Note;
        EXPECT_EQ(Calc().InputLines, c.Rewritten) << c.Note;
    }
}

struct ModeCase {
    const char* Note;
    CalcMode Mode;
    const char* Formula;
    // Changes only what differs from the default edits. It is called for every case, so it must
    // not be empty.
    std::function<void(ModeEdits&)> SetEdits;
    const char* Expected;
    bool IsError;
};

// Fills the slot of cases that keep the defaults, since calling an empty std::function throws.
void NoEdits(ModeEdits&) {}

TEST_F(CalculatorTest, EachModeShowsItsResultOrErrorText) {
    const std::vector<ModeCase> cases = {
        {"simple", CalcMode::Simple, "2*3+1", NoEdits, "7", false},
        {"simple, evaluation error", CalcMode::Simple, "1/0", NoEdits, "Division durch 0", true},
        {"simple, syntax error", CalcMode::Simple, "1+", NoEdits, "Syntaxfehler", true},
        {"simplification", CalcMode::Simplify, "x*0", NoEdits, "0", false},
        {"simplification, syntax error", CalcMode::Simplify, "1+", NoEdits, "Syntaxfehler", true},
        {"Newton from the start value", CalcMode::Iteration, "x^2-4",
         [](ModeEdits& e) { e.StartEdit = "1"; }, "2", false},
        {"Newton in another variable", CalcMode::Iteration, "t^2-9",
         [](ModeEdits& e) { e.IterVarEdit = "t", e.StartEdit = "5"; }, "3", false},
        {"Newton without a zero", CalcMode::Iteration, "x^2+1",
         [](ModeEdits& e) { e.StartEdit = "1"; }, "Newtonverfahren konvergiert nicht!", true},
        {"derivative", CalcMode::Diff, "sin(x)", NoEdits, "cos(x)", false},
        {"derivative by the edit's variable, not by e", CalcMode::Diff, "t^2",
         [](ModeEdits& e) { e.DiffVarEdit = "t"; }, "2*t", false},
        {"derivative by x of a formula in t", CalcMode::Diff, "t^2", NoEdits, "0", false},
        {"derivative, syntax error", CalcMode::Diff, "1+", NoEdits, "Syntaxfehler", true},
        {"derivative, rule failure", CalcMode::Diff, "abs(x)", NoEdits, "Fehler im Differenzieren",
         true},
        {"antiderivative", CalcMode::Intg, "2*x+1", NoEdits, "x^2+x", false},
        {"antiderivative by the edit's variable", CalcMode::Intg, "t",
         [](ModeEdits& e) { e.DiffVarEdit = "t"; }, "0.5*t^2", false},
        {"antiderivative, syntax error", CalcMode::Intg, "(x", NoEdits, "Syntaxfehler", true},
        {"numerical derivative, syntax error", CalcMode::DiffNum, "1+", NoEdits, "Syntaxfehler",
         true},
        {"Simpson", CalcMode::IntgNum, "x",
         [](ModeEdits& e) { e.IntgNumFromEdit = "0", e.IntgNumToEdit = "1"; }, "0.5", false},
        {"Simpson in another variable", CalcMode::IntgNum, "3*u^2",
         [](ModeEdits& e) {
             // The integral of 3*u^2 from 0 to 2 is 2^3 = 8. Simpson's rule is exact for
             // polynomials up to degree three, so the coarse width of 0.5 still gives a plain 8.
             e.IntgNumVarEdit = "u", e.IntgNumFromEdit = "0", e.IntgNumToEdit = "2",
             e.IntgNumIntvEdit = "0.5";
         },
         "8", false},
        {"Simpson over a pole", CalcMode::IntgNum, "1/x",
         [](ModeEdits& e) { e.IntgNumFromEdit = "0"; }, "Division durch 0", true},
    };
    for (const ModeCase& c : cases) {
        // A new calculator per case keeps edits and declared variables from reaching the next one.
        Calculator calculator;
        calculator.Mode = c.Mode;
        c.SetEdits(calculator.Edits);
        calculator.SetInputText(c.Formula);
        const std::optional<std::string> message = calculator.CalcButtonClick();
        // The error cases must pass here too: their text arrives in ResultText, not as a message.
        ASSERT_FALSE(message) << c.Note << ": " << *message;
        EXPECT_EQ(calculator.ResultText, c.Expected) << c.Note;
        EXPECT_EQ(calculator.ResultIsError, c.IsError) << c.Note;
    }
}

// The parse puts the formula's other variable into the sorted store before, after or on the
// chosen variable y, whose value and place a mode must still find.
TEST_F(CalculatorTest, EveryModeFindsItsVariableWhereverTheParsePutsAnother) {
    // Fills the edits of all modes at once, so one helper serves the whole table and each mode
    // picks what it needs.
    const auto inY = [](ModeEdits& e) {
        e.IterVarEdit = e.DiffVarEdit = e.DiffNumVarEdit = e.IntgNumVarEdit = "y";
        // These numbers fix the expected results: the derivative of y^3 at 2 is 3*2^2 = 12, and
        // the integral of y*y from 0 to 1 is 1/3.
        e.StartEdit = "1", e.DiffNumXValueEdit = "2", e.IntgNumFromEdit = "0",
        e.IntgNumToEdit = "1";
    };
    struct Case {
        CalcMode Mode;
        std::string Formula; // with % for the other variable
        const char* Expected;
        double Tolerance; // above 0: the result is a number near Expected
    };
    // The term 0*% adds nothing to the value but makes the parse declare another variable. A mode
    // that kept a place in the store from before the parse would then work with the wrong one.
    const std::vector<Case> cases = {
        {CalcMode::Simple, "y+1+0*%", "1", 0},
        {CalcMode::Simplify, "y*1+0*%", "y", 0},
        {CalcMode::Iteration, "y^2-2+0*%", "1.4142135623731", 0},
        {CalcMode::Diff, "y^3+0*%", "3*y^2", 0},
        {CalcMode::Intg, "2*y+0*%", "y^2", 0},
        {CalcMode::DiffNum, "y^3+0*%", "12", 1e-6},
        {CalcMode::IntgNum, "y*y+0*%", "0.333333333333333", 0},
    };
    // "a" sorts before y and "z" after it, while "Y" differs from it in letter case only.
    for (const char* other : {"a", "z", "Y"}) {
        for (const Case& c : cases) {
            std::string formula = c.Formula;
            // Each formula contains exactly one %. Without it, find would return npos and replace
            // would throw.
            formula.replace(formula.find('%'), 1, other);
            SCOPED_TRACE(formula);
            Calculator calculator;
            calculator.Mode = c.Mode;
            inY(calculator.Edits);
            calculator.SetInputText(formula);
            ASSERT_FALSE(calculator.CalcButtonClick());
            EXPECT_FALSE(calculator.ResultIsError) << calculator.ResultText;
            // An error text cannot be read by stod, which would throw and end the test before the
            // remaining combinations.
            if (calculator.ResultIsError)
                continue;
            // Only the numerical derivative is an approximation, so only it is compared with a
            // tolerance. The other modes must give the exact text.
            if (c.Tolerance > 0)
                EXPECT_NEAR(std::stod(calculator.ResultText), std::stod(c.Expected), c.Tolerance);
            else
                EXPECT_EQ(calculator.ResultText, c.Expected);
        }
    }
}

TEST_F(CalculatorTest, NumericalDerivativeIsCloseAndSetsThePoint) {
    Calc().Mode = CalcMode::DiffNum;
    Calc().Edits.DiffNumVarEdit = "t";
    Calc().Edits.DiffNumXValueEdit = "2";
    Calculate("t^3");
    ASSERT_FALSE(Calc().ResultIsError) << Calc().ResultText;
    EXPECT_NEAR(std::stod(Calc().ResultText), 12.0, 1e-6);
    // The mode stores the point in the variable itself, and the value stays there after the
    // calculation.
    EXPECT_EQ(Calc().MainFunction().GetVariable("t"), 2.0L);
}

TEST_F(CalculatorTest, EditsAreReadInTheCalculatorsNumberFormat) {
    Calculator calculator(NumberFormat{','});
    EXPECT_EQ(calculator.Edits.IntgNumIntvEdit, "0,1") << "the default follows the separator";
    calculator.Mode = CalcMode::IntgNum;
    calculator.Edits.IntgNumFromEdit = "0";
    calculator.Edits.IntgNumToEdit = "1";
    calculator.Edits.IntgNumIntvEdit = "0,25";
    calculator.SetInputText("x^2");
    ASSERT_FALSE(calculator.CalcButtonClick());
    // The coarse width is exact for x^2, so the result is 1/3 to 15 digits, written with the
    // comma.
    EXPECT_EQ(calculator.ResultText, "0,333333333333333");
    // The edits follow the format on their own as well, with the point as the default.
    EXPECT_EQ(ModeEdits(NumberFormat{','}).IntgNumIntvEdit, "0,1");
    EXPECT_EQ(ModeEdits().IntgNumIntvEdit, "0.1");
}

// Two calculators of one process, one German and one with the point, taking turns: each reads
// its input, edits and command line and writes its results and receipts in its own format.
TEST_F(CalculatorTest, TwoCalculatorsKeepTheirOwnNumberFormats) {
    Calculator comma(NumberFormat{','});
    Calculator point(NumberFormat{'.'});
    ASSERT_FALSE(comma.ApplyCommandLine({"\\Va=1,5"}));
    ASSERT_FALSE(point.ApplyCommandLine({"\\Va=2.5"}));
    // Both calculators are set up before either one calculates, so a format shared between them
    // would spoil one of the results.
    for (Calculator* calculator : {&comma, &point}) {
        calculator->Mode = CalcMode::IntgNum;
        calculator->Edits.IntgNumFromEdit = "0";
        calculator->Edits.IntgNumToEdit = "1";
        calculator->SetInputText("a*x^2");
    }
    comma.Edits.IntgNumIntvEdit = "0,25";
    point.Edits.IntgNumIntvEdit = "0.25";
    ASSERT_FALSE(comma.CalcButtonClick());
    ASSERT_FALSE(point.CalcButtonClick());
    // With a = 1.5 the integral of a*x^2 from 0 to 1 is 1.5/3 = 0.5, and with a = 2.5 it is 2.5/3
    // = 0.833333333333333.
    EXPECT_EQ(comma.ResultText, "0,5");
    EXPECT_EQ(point.ResultText, "0.833333333333333");
    // In the comma format "0," can be the start of a decimal number. In the other receipt it would
    // point to the wrong separator.
    EXPECT_NE(comma.Receipt.Lines("").find("0,"), std::string::npos) << comma.Receipt.Lines("");
    EXPECT_EQ(point.Receipt.Lines("").find("0,"), std::string::npos) << point.Receipt.Lines("");

    for (Calculator* calculator : {&comma, &point})
        calculator->Mode = CalcMode::Simple;
    comma.SetInputText("a+0,25");
    point.SetInputText("a+0.25");
    // The order is the reverse of the first round, so neither calculator can depend on having been
    // the last one used. The values of a are still in force: 1.5+0.25 and 2.5+0.25.
    ASSERT_FALSE(point.CalcButtonClick());
    ASSERT_FALSE(comma.CalcButtonClick());
    EXPECT_EQ(comma.ResultText, "1,75");
    EXPECT_EQ(point.ResultText, "2.75");

    // The edits a command line fills are written in each one's format.
    ASSERT_FALSE(point.ApplyCommandLine({"\\N", "\\Vx=0.5", "x^2-2"}));
    ASSERT_FALSE(comma.ApplyCommandLine({"\\N", "\\Vx=0,5", "x^2-2"}));
    EXPECT_EQ(comma.Edits.StartEdit, "0,5");
    EXPECT_EQ(point.Edits.StartEdit, "0.5");
}

TEST_F(CalculatorTest, ARaisingStepKeepsResultHistoryAndCaret) {
    struct Case {
        const char* Note;
        CalcMode Mode;
        std::function<void(ModeEdits&)> SetEdits;
        const char* Message;
        bool IterationVariableDeclared; // q, named in every variable edit
    };
    // q occurs in no earlier calculation, so whether it is in the store afterwards tells how far
    // the step got before it raised.
    const auto allQ = [](ModeEdits& e) {
        e.IterVarEdit = e.DiffVarEdit = e.DiffNumVarEdit = e.IntgNumVarEdit = "q";
    };
    // The cases pin the order of the steps in each mode. Newton's mode reads delta before it
    // declares its variable and the start value after that; the numerical derivative checks its
    // order before declaring, the symbolic one afterwards.
    const std::vector<Case> cases = {
        {"Newton, delta no number: nothing declared yet", CalcMode::Iteration,
         [](ModeEdits& e) { e.DeltaEdit = "abc"; }, "'abc' ist kein gültiger Gleitkommawert",
         false},
        {"Newton, start no number: the variable is already declared", CalcMode::Iteration,
         [](ModeEdits& e) { e.StartEdit = "1,5"; }, "'1,5' ist kein gültiger Gleitkommawert", true},
        {"derivative of order 0", CalcMode::Diff, [](ModeEdits& e) { e.DiffCountEdit = 0; },
         "Es gibt keine 0. Ableitung!", true},
        {"numerical derivative of order 0: refused before declaring", CalcMode::DiffNum,
         [](ModeEdits& e) { e.DiffCountNumEdit = 0; }, "Es gibt keine 0. Ableitung!", false},
        {"numerical derivative, point no number", CalcMode::DiffNum,
         [](ModeEdits& e) { e.DiffNumXValueEdit = ""; }, "'' ist kein gültiger Gleitkommawert",
         true},
        {"Simpson with width 0", CalcMode::IntgNum, [](ModeEdits& e) { e.IntgNumIntvEdit = "0"; },
         "Intervall bei der numerischen Integration ist \"0\"!", true},
        {"Simpson with a negative width", CalcMode::IntgNum,
         [](ModeEdits& e) { e.IntgNumIntvEdit = "-1"; },
         "Intervall bei der numerischen Integration ist \"0\"!", true},
        {"Simpson, bound no number", CalcMode::IntgNum,
         [](ModeEdits& e) { e.IntgNumToEdit = "zehn"; }, "'zehn' ist kein gültiger Gleitkommawert",
         true},
    };
    for (const Case& c : cases) {
        Calculator calculator;
        // Supplies the result 2 and the history entry that the failing step must leave alone.
        calculator.SetInputText("1+1");
        ASSERT_FALSE(calculator.CalcButtonClick());
        calculator.SetInputText("q+2");
        calculator.Mode = c.Mode;
        allQ(calculator.Edits);
        // Applied after allQ, so that the case's own edit is the only one that can raise.
        c.SetEdits(calculator.Edits);
        EXPECT_EQ(calculator.CalcButtonClick().value_or("(no message)"), c.Message) << c.Note;
        EXPECT_EQ(calculator.ResultText, "2") << c.Note;
        EXPECT_EQ(calculator.Hist.Entries(), std::vector<std::string>{"1+1"}) << c.Note;
        EXPECT_FALSE(calculator.CaretPosition) << c.Note;
        EXPECT_EQ(calculator.MainFunction().VariableIndex("q") >= 0, c.IterationVariableDeclared)
            << c.Note;
        // The mode must be reset, because the bad edit is still in place and would raise again.
        calculator.Mode = CalcMode::Simple;
        calculator.SetInputText("3*4");
        ASSERT_FALSE(calculator.CalcButtonClick()) << c.Note;
        EXPECT_EQ(calculator.ResultText, "12") << c.Note << ": still usable";
    }
}

TEST_F(CalculatorTest, SyntaxErrorPositionsMoveTheCaretAndSkipTheHistory) {
    struct Case {
        const char* Note;
        std::string Input;
        int Caret;
    };
    // The caret counts characters of the input box after the rewriting, a line break as one. "1\n
    // 2#" becomes "1" and "+  2#", so the characters before # are the 1, the break, the plus, two
    // blanks and the 2, which makes 6.
    const std::vector<Case> cases = {
        {"bad character in one line", "1+#", 2},
        {"leading blanks count in the box", "   1+#", 5},
        {"second line, after an inserted plus", "1\n  2#", 6},
        {"a character beyond ASCII is refused where it stands", "1+ä", 2},
    };
    for (const Case& c : cases) {
        Calculator calculator;
        calculator.SetInputText(c.Input);
        ASSERT_FALSE(calculator.CalcButtonClick()) << c.Note;
        EXPECT_TRUE(calculator.ResultIsError) << c.Note;
        EXPECT_EQ(calculator.CaretPosition.value_or(-1), c.Caret) << c.Note;
        // A formula that could not be read is not recorded, unlike one that was read but failed in
        // the evaluation.
        EXPECT_TRUE(calculator.Hist.Empty()) << c.Note;
    }
}

TEST_F(CalculatorTest, HistoryRecordsTheWholeInputIncludingErrors) {
    Calculate("1/0");
    EXPECT_EQ(Calc().ResultText, "Division durch 0");
    // An evaluation error belongs to no place in the text, so the caret is not moved.
    EXPECT_FALSE(Calc().CaretPosition);
    Calc().InputLines = {"2", "3"};
    ASSERT_FALSE(Calc().CalcButtonClick());
    EXPECT_EQ(Calc().ResultText, "5");
    // Several lines form one entry, joined by a carriage return and line feed and including the
    // inserted plus. 1/0 is kept although its result was an error.
    EXPECT_EQ(Calc().Hist.Entries(), (std::vector<std::string>{"2\r\n+3", "1/0"}));

    // Index 0 is the newest entry. A click loads the entry and calculates it, which moves it to
    // the top, so the second click on index 1 reaches the other formula.
    ASSERT_FALSE(Calc().HistoryEntryClick(1));
    EXPECT_EQ(Calc().InputText(), "1/0");
    EXPECT_EQ(Calc().Hist.Entries(), (std::vector<std::string>{"1/0", "2\r\n+3"}));
    ASSERT_FALSE(Calc().HistoryEntryClick(1));
    // The entry is split into lines again, and "+3" gets no second plus because it already begins
    // with an operator.
    EXPECT_EQ(Calc().InputLines, (std::vector<std::string>{"2", "+3"}));
    EXPECT_EQ(Calc().ResultText, "5");
}

TEST_F(CalculatorTest, VariablesKeepTheirValuesBetweenCalculations) {
    Calc().MainFunction().DeclareVariable("a");
    Calc().MainFunction().SetVariable("a", 4.0L);
    Calculate("a*a");
    EXPECT_EQ(Calc().ResultText, "16");
    // b is declared by this parse and starts at 0, so 4+0 gives 4, while a keeps its value from
    // the first formula.
    Calculate("a+b");
    EXPECT_EQ(Calc().ResultText, "4") << "a new variable starts at 0";
}

TEST_F(CalculatorTest, ARefusedFormulaChangesNothing) {
    Calc().MainFunction().DeclareVariable("a");
    // A third has more digits than the 15 of the display form, so saving and restoring the value
    // through text would show in the exact comparison below.
    Calc().MainFunction().SetVariable("a", 1.0L / 3.0L);
    const std::vector<std::string> before = Calc().VariableNames();
    struct Case {
        const char* Note;
        CalcMode Mode;
        std::string Formula;
    };
    // Each formula has readable names in front of the place where it fails, so names declared
    // while reading would stay behind if the refusal did not take them back.
    const std::vector<Case> cases = {
        {"a name before an illegal character", CalcMode::Simple, "Zinssatz_Jahr*2"},
        {"names before a missing bracket", CalcMode::Simple, "b*c+(d"},
        {"in Newton's mode too", CalcMode::Iteration, "t^2-q)"},
        {"and in the symbolic derivative", CalcMode::Diff, "k*x+"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        Calc().Mode = c.Mode;
        Calculate(c.Formula);
        EXPECT_EQ(Calc().ResultText, "Syntaxfehler");
        EXPECT_EQ(Calc().VariableNames(), before);
        EXPECT_EQ(Calc().MainFunction().GetVariable("a"), 1.0L / 3.0L);
        EXPECT_TRUE(Calc().CreatedVariables.empty());
    }
    // The last case left the mode at Diff.
    Calc().Mode = CalcMode::Simple;
    Calculate("Zinssatz*2");
    // Only the new name is listed. This also shows that the list does get filled, so finding it
    // empty above means something.
    EXPECT_EQ(Calc().CreatedVariables, std::vector<std::string>{"Zinssatz"})
        << "a formula read creates its names";
}

struct CommandLineCase {
    const char* Note;
    std::vector<std::string> Words;
    CalcMode Mode;
    bool PanelVisible;
    // May be null for cases that only look at the mode and the panel.
    std::function<void(const Calculator&)> Check;
};

TEST_F(CalculatorTest, CommandLineSelectsTheModeAndFillsItsEdits) {
    // Words with a backslash are options and the rest form the formula, each with a blank in
    // front: "1", "+", "2" become " 1 + 2". The mode is chosen from all options together, so their
    // order does not matter, as the cases with D, I, N and C in mixed order show.
    const std::vector<CommandLineCase> cases = {
        {"no words",
         {},
         CalcMode::Simple,
         false,
         [](const Calculator& c) { EXPECT_TRUE(c.InputLines.empty()); }},
        {"formula words",
         {"1", "+", "2"},
         CalcMode::Simple,
         false,
         [](const Calculator& c) { EXPECT_EQ(c.InputText(), " 1 + 2"); }},
        {"second derivative",
         {"\\D2", "x^3"},
         CalcMode::Diff,
         true,
         [](const Calculator& c) {
             EXPECT_EQ(c.Edits.DiffCountEdit, 2);
             EXPECT_EQ(c.Edits.DiffVarEdit, "x");
             EXPECT_EQ(c.InputText(), " x^3");
         }},
        {"derivative in t",
         {"\\D", "\\Xt", "t^2"},
         CalcMode::Diff,
         true,
         [](const Calculator& c) { EXPECT_EQ(c.Edits.DiffVarEdit, "t"); }},
        {"numerical derivative at the variable's value",
         {"\\D3", "\\M", "\\Vx=2.5", "x"},
         CalcMode::DiffNum,
         true,
         [](const Calculator& c) {
             EXPECT_EQ(c.Edits.DiffNumVarEdit, "x");
             EXPECT_EQ(c.Edits.DiffCountNumEdit, 3);
             // The value given with V for the mode's variable becomes the point of the derivative.
             EXPECT_EQ(c.Edits.DiffNumXValueEdit, "2.5");
         }},
        {"Simpson from the variable's value",
         {"\\I", "\\M", "\\T5", "\\L0.5", "x^2"},
         CalcMode::IntgNum,
         true,
         [](const Calculator& c) {
             EXPECT_EQ(c.Edits.IntgNumVarEdit, "x");
             // No V word gives x a value here, so the lower bound is the 0 that a new variable
             // starts with.
             EXPECT_EQ(c.Edits.IntgNumFromEdit, "0");
             EXPECT_EQ(c.Edits.IntgNumToEdit, "5");
             EXPECT_EQ(c.Edits.IntgNumIntvEdit, "0.5");
         }},
        {"antiderivative",
         {"\\I", "\\Xs", "s"},
         CalcMode::Intg,
         true,
         [](const Calculator& c) { EXPECT_EQ(c.Edits.DiffVarEdit, "s"); }},
        {"Newton in t from 2",
         {"\\N", "\\Xt", "\\Vt=2", "t^2-2"},
         CalcMode::Iteration,
         true,
         [](const Calculator& c) {
             EXPECT_EQ(c.Edits.IterVarEdit, "t");
             EXPECT_EQ(c.Edits.StartEdit, "2");
         }},
        {"D wins over I, N and C",
         {"\\I", "\\N", "\\C", "\\D", "\\M", "x"},
         CalcMode::DiffNum,
         true,
         nullptr},
        {"I wins over N and C", {"\\C", "\\N", "\\I", "x"}, CalcMode::Intg, true, nullptr},
        {"N wins over C", {"\\C", "\\N", "x"}, CalcMode::Iteration, true, nullptr},
        {"simplification is shown at once, without history",
         {"\\C", "x*0"},
         CalcMode::Simplify,
         true,
         [](const Calculator& c) {
             // This mode calculates while the command line is applied; the formula gets into no
             // history because equals was not pressed.
             EXPECT_EQ(c.ResultText, "0");
             EXPECT_TRUE(c.Hist.Empty());
         }},
        {"the mode's variable is declared",
         {"\\N", "\\Xw", "1"},
         CalcMode::Iteration,
         true,
         [](const Calculator& c) {
             // The check receives a const reference but needs the variables through MainFunction.
             // The cast is well defined because the calculator in the loop below is not const.
             auto& f = const_cast<Calculator&>(c).MainFunction();
             EXPECT_GE(f.VariableIndex("w"), 0);
             EXPECT_EQ(f.GetVariable("Pi"), 3.14159265358979323846264338327950288L);
         }},
    };
    for (const CommandLineCase& c : cases) {
        Calculator calculator;
        ASSERT_FALSE(calculator.ApplyCommandLine(c.Words)) << c.Note;
        EXPECT_EQ(calculator.Mode, c.Mode) << c.Note;
        EXPECT_EQ(calculator.ScientificPanelVisible, c.PanelVisible) << c.Note;
        // Calling an empty std::function would throw, so cases without a check are skipped.
        if (c.Check) {
            SCOPED_TRACE(c.Note);
            c.Check(calculator);
        }
    }
}

TEST_F(CalculatorTest, CommandLineFormulaIsCalculatedByTheFirstEquals) {
    ASSERT_FALSE(Calc().ApplyCommandLine({"\\N", "\\Xt", "\\Vt=2", "t^2-2"}));
    ASSERT_FALSE(Calc().CalcButtonClick());
    // The root of 2 rounds to 1.41421356237310 at 15 digits, and the trailing zero is dropped.
    EXPECT_EQ(Calc().ResultText, "1.4142135623731");
    EXPECT_EQ(Calc().Hist.Entries(), std::vector<std::string>{"t^2-2"})
        << "the blank the reader puts in front is no part of the entry";
}

TEST_F(CalculatorTest, CommandLineOnACommaSystem) {
    Calculator calculator(NumberFormat{','});
    ASSERT_FALSE(
        calculator.ApplyCommandLine({"\\I", "\\M", "\\L0,5", "\\T", "2,5", "\\Vx=1,5", "x"}));
    // The value of T stands in a word of its own here, while L carries its value in the same word.
    // Neither "2,5" nor any option may end up in the formula.
    EXPECT_EQ(calculator.Mode, CalcMode::IntgNum);
    EXPECT_EQ(calculator.Edits.IntgNumFromEdit, "1,5") << "the V value takes the comma";
    EXPECT_EQ(calculator.Edits.IntgNumIntvEdit, "0,5") << "L and T read as formula numbers";
    EXPECT_EQ(calculator.Edits.IntgNumToEdit, "2,5");
}

TEST_F(CalculatorTest, OpeningThePanelReturnsToTheSimpleCalculation) {
    Calc().Mode = CalcMode::IntgNum;
    // The panel starts hidden, so this call opens it and resets the mode, and the next one hides
    // it.
    Calc().ToggleScientificPanel();
    EXPECT_TRUE(Calc().ScientificPanelVisible);
    EXPECT_EQ(Calc().Mode, CalcMode::Simple);
    Calc().Mode = CalcMode::Diff;
    Calc().ToggleScientificPanel();
    EXPECT_FALSE(Calc().ScientificPanelVisible);
    EXPECT_EQ(Calc().Mode, CalcMode::Diff) << "hiding keeps the mode in force";
}

TEST_F(CalculatorTest, VariableHintListsTheStoreWithPointsAndIsCut) {
    Calculator calculator(NumberFormat{','});
    ASSERT_FALSE(calculator.ApplyCommandLine({"\\Va=2,5"}));
    // The hint uses points even in a calculator with the comma format. Pi comes after e, so the
    // order ignores letter case; a plain byte order would put the capital first.
    EXPECT_EQ(calculator.VariableListHint(), "a=2.5\re=2.71828182845905\rPi=3.14159265358979");
    for (int i = 0; i < 40; ++i)
        calculator.MainFunction().DeclareVariable("long_name_" + std::to_string(i));
    // The forty names alone have 470 characters, far beyond the limit of 255 at which the hint is
    // cut.
    EXPECT_EQ(calculator.VariableListHint().size(), 255u);
    Calculator empty;
    // Even a new calculator has its standard variables, so the store must be cleared to get an
    // empty hint.
    empty.MainFunction().VarDepot().Clear();
    EXPECT_EQ(empty.VariableListHint(), "");
}

TEST_F(CalculatorTest, AStopRequestEndsALongCalculation) {
    int calls = 0;
    // A return value of true asks for the stop. The counter is at least 1 after the increment, so
    // the first call already ends the calculation.
    Calc().Progress = [&calls](std::uint64_t, std::uint64_t) { return ++calls > 0; };
    Calc().Mode = CalcMode::IntgNum;
    Calc().Edits.IntgNumFromEdit = "0";
    // With a width of 0.001 this interval needs about 10^12 steps. The calculation cannot finish
    // in useful time, so an ignored request shows as a test that hangs.
    Calc().Edits.IntgNumToEdit = "1e9";
    Calc().Edits.IntgNumIntvEdit = "0.001";
    Calc().SetInputText("sin(x)");
    const std::optional<std::string> message = Calc().CalcButtonClick();
    EXPECT_GE(calls, 1);
    // Accepts the text either as a returned message or, when there is none, as the result text.
    EXPECT_EQ(message.value_or(Calc().ResultText), "Berechnung abgebrochen");
}

} // namespace
} // namespace kalmor
