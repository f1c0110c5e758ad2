// Tests of the calculator's receipts: the methods' items, a refusal's place, new variables and
// where an evaluation error arose.
#include "ui/core/session/receipt.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ui/core/session/calculator.h"

namespace kalmor {
namespace {

// Runs formulas through a calculator and checks the receipt each one leaves: named items, warnings
// and a one-line summary. A test fills in the edit fields, Calculate sets the mode and presses
// "=", and Item looks up a value in the receipt that results. The calculator lives as long as one
// test, so edits and variables carry over from one calculation to the next: loops set their fields
// again for each case, and one test relies on an x left behind. Syntax and evaluation errors do
// not show in the return value of CalcButtonClick; they are read from the result text and the
// receipt.
class ReceiptTest : public ::testing::Test {
  protected:
    // "=" on the input in the mode.
    void Calculate(const std::string& input, CalcMode mode) {
        // The mode goes in before the click, which reads it. A failed ASSERT_FALSE leaves only
        // this helper, and the calling test runs on.
        Calc.Mode = mode;
        Calc.SetInputText(input);
        ASSERT_FALSE(Calc.CalcButtonClick());
    }
    // The receipt's value of name, or "(none)".
    std::string Item(std::string_view name) const {
        // Several items may share a name; the first in receipt order wins. Tests for a later one
        // must walk the items themselves.
        for (const ReceiptItem& item : Calc.Receipt.Items)
            if (item.Name == name)
                return item.Value;
        // The marker also serves as an expected value: {"Warnung", "(none)"} demands that there is
        // no such item.
        return "(none)";
    }

    // The comma is the decimal separator here, so edits and results read "1,5", and a point in an
    // expected number would not match.
    Calculator Calc{NumberFormat{','}};
};

TEST_F(ReceiptTest, NumericalModesTellHowTheyCameToTheResult) {
    struct Case {
        const char* Note;
        CalcMode Mode;
        const char* Formula;
        std::vector<std::pair<std::string, std::string>> Items; // "*": present, any value
        std::string Result;                                     // unchanged by the receipt
        // A default for the last member lets the cases leave it out; only the one that needs a
        // flat start overrides it with "0".
        const char* Start = "1";                                // Newton's start
    };
    // Some numbers can be checked by hand. For x^2 a Newton step gives x - x^2/(2x) = x/2, so 1,
    // 0.5, 0.25 only halves, which is the slow convergence of the hint. Simpson's 90 intervals
    // take 2*90 + 1 = 181 evaluations, and as the rule is exact for cubics, x^3 from 1 to 10 gives
    // (10^4 - 1)/4 = 2499.75 both as value and as improved value.
    const std::vector<Case> cases = {
        {"Newton converges",
         CalcMode::Iteration,
         "x^2-3",
         {{"Verfahren", "Newton"},
          {"Grund", "konvergiert"},
          {"Schritte", "*"},
          {"Residuum", "*"},
          {"Letzter Schritt", "*"}},
         "1,73205080756888"},
        {"Newton creeps to a double root",
         CalcMode::Iteration,
         "x^2",
         {{"Grund", "Iterationsgrenze erreicht"},
          {"Hinweis", "langsame, lineare Konvergenz: wahrscheinlich eine mehrfache Nullstelle"}},
         "Newtonverfahren konvergiert nicht!"},
        {"the derivative at 0 is 0",
         CalcMode::Iteration,
         "x^2-1",
         // Two for the quotient, five to see that x^2-1 is flat at 0 with a larger step.
         {{"Grund", "Ableitung ist null"}, {"Schritte", "0"}, {"Auswertungen", "7"}},
         "Ableitung im Newtonverfahren ist Null!",
         "0"},
        {"Simpson from 1 to 10",
         CalcMode::IntgNum,
         "x^3",
         {{"Verfahren", "Simpson"},
          {"Intervalle", "90"},
          {"Auswertungen", "181"},
          {"Fehlerschätzung", "*"},
          {"Verbesserter Wert", "2499,75"}},
         "2499,75"},
        {"Simpson over a pole",
         CalcMode::IntgNum,
         "1/(x-2)",
         {{"Grund", "Auswertungsfehler: Division durch 0"}, {"Fehlerort", "1/(x-2) bei x = 2"}},
         "Division durch 0"},
        {"the numerical derivative",
         CalcMode::DiffNum,
         "sin(x)",
         {{"Verfahren", "numerische Ableitung"},
          {"Fehlerschätzung", "*"},
          {"Rundungsschranke", "*"},
          {"Warnung", "(none)"}},
         "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        // Set on each round, or the start "0" of one case would stay in force for those after it.
        Calc.Edits.StartEdit = c.Start;
        Calculate(c.Formula, c.Mode);
        EXPECT_EQ(Calc.ResultText, c.Result);
        for (const auto& [name, value] : c.Items) {
            if (value == "*") {
                // Figures that depend on rounding or on the step count are only required to be
                // there, not to have a certain value.
                EXPECT_NE(Item(name), "(none)") << name;
            } else {
                EXPECT_EQ(Item(name), value) << name;
            }
        }
        EXPECT_FALSE(Calc.Receipt.Summary.empty());
        EXPECT_EQ(Calc.Receipt.Summary.find('\n'), std::string::npos) << "one line";
    }
}

// The true second derivative of x^3 at 1.5 is 6*1.5 = 9, far from the 21.68 expected below. The
// test pins that the number is left alone and that the receipt warns about it.
TEST_F(ReceiptTest, TheSecondDerivativeOfTheFixedStepIsFlaggedUntrustworthy) {
    Calc.Edits.DiffNumXValueEdit = "1,5";
    Calc.Edits.DiffCountNumEdit = 2;
    Calculate("x^3", CalcMode::DiffNum);
    EXPECT_EQ(Calc.ResultText, "21,6840434497101") << "the value stays the fixed step's";
    EXPECT_NE(Item("Warnung").find("symbolische Ableitung ist exakt"), std::string::npos);
    EXPECT_NE(Calc.Receipt.Summary.find("nicht vertrauenswürdig"), std::string::npos);
}

// abs(x) has a kink at 0 and so no derivative there; advice to use the symbolic one would mislead.
TEST_F(ReceiptTest, TheFixedStepsWarningPointsToTheSymbolicDerivativeOnlyWhereThereIsOne) {
    Calc.Edits.DiffNumXValueEdit = "0";
    Calculate("abs(x)", CalcMode::DiffNum);
    // This check must accompany the next: without a warning Item gives "(none)", which lacks the
    // word "symbolische" as well.
    EXPECT_NE(Item("Warnung").find("nicht vertrauenswürdig"), std::string::npos);
    EXPECT_EQ(Item("Warnung").find("symbolische"), std::string::npos) << Item("Warnung");
}

TEST_F(ReceiptTest, SimpsonsWarningsNameWhatWasFoundAndWhere) {
    struct Case {
        const char* Formula;
        const char* From;
        const char* To;
        const char* Width;
        std::vector<std::string> Warnings;
    };
    const std::string unreliable = ": die Fehlerschätzung ist unzuverlässig";
    // With a width of 0.1 the jump at 0.2537 and the pole at 0.5037 lie between the grid points,
    // so no evaluation fails there and the trouble has to be found by other means. The smooth
    // exp(x) expects an empty list and guards against false alarms.
    const std::vector<Case> cases = {
        {"heav(x-0,2537)", "0", "1", "0,1", {"Sprung bei x = 0,2537" + unreliable}},
        {"1/(x-0,5037)",
         "0",
         "1",
         "0,1",
         {"Polstelle bei x = 0,5037" + unreliable, "die Fehlerschätzung ist größer als der Wert"}},
        {"abs(x-0,3)", "0", "1", "0,1", {"Knick bei x = 0,3" + unreliable}},
        {"sqrt(x)", "0", "1", "0,1", {"Singularität am Rand bei x = 0" + unreliable}},
        {"tan(x)",
         "0",
         "1,5",
         "0,1",
         {"die Intervalle sind für eine Schätzung durch Halbieren zu grob: die "
          "Fehlerschätzung ist der Abstand zu einem feineren Gitter"}},
        {"exp(x)", "0", "2", "0,1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Formula);
        // Limits and width are set together for each case, since tan(x) stops at 1.5, short of its
        // pole near 1.5708, and exp(x) runs to 2.
        Calc.Edits.IntgNumFromEdit = c.From;
        Calc.Edits.IntgNumToEdit = c.To;
        Calc.Edits.IntgNumIntvEdit = c.Width;
        Calculate(c.Formula, CalcMode::IntgNum);
        // Comparing whole lists pins the number and order of the warnings, so an extra one fails
        // too.
        EXPECT_EQ(Calc.Receipt.Warnings(), c.Warnings);
        for (const std::string& warning : c.Warnings)
            EXPECT_NE(Calc.Receipt.Summary.find(warning), std::string::npos);
    }
}

TEST_F(ReceiptTest, PreciseModesSayWhichMethodAndHowFarToTrustIt) {
    Calc.Edits.Precise = true;
    Calc.Edits.IntgNumFromEdit = "0";
    Calc.Edits.IntgNumToEdit = "1";
    Calc.Edits.IntgNumIntvEdit = "0"; // not used
    // The integral of ln(x) from 0 to 1 is exactly -1 although the integrand has no value at 0.
    // The singularity appears under "Trennstellen" but lies on the edge, so there is still one
    // piece, and it is no warning in this mode.
    Calculate("ln(x)", CalcMode::IntgNum);
    EXPECT_EQ(Calc.ResultText, "-1");
    EXPECT_EQ(Item("Verfahren"), "genau: doppelt-exponentielle Regel (tanh-sinh)");
    EXPECT_EQ(Item("Trennstellen"), "Singularität am Rand bei x = 0");
    EXPECT_EQ(Item("Teilstücke"), "1");
    EXPECT_NE(Item("Fehlerschätzung"), "(none)");
    EXPECT_TRUE(Calc.Receipt.Warnings().empty());

    Calc.Edits.DiffNumXValueEdit = "3";
    Calc.Edits.DiffCountNumEdit = 2;
    // The second derivative is 6x, so 18 at x = 3.
    Calculate("x^3", CalcMode::DiffNum);
    EXPECT_EQ(Calc.ResultText, "18") << "the specified step gives 0 here";
    EXPECT_EQ(Item("Verfahren"), "genau: symbolische Ableitung, ausgewertet");
    EXPECT_NE(Item("Fehlerschätzung nach Ridders"), "(none)");
    // The order 2 and x = 3 still hold from above. To the right of the jump at 2 the function is
    // x^2, whose second derivative is 2.
    Calculate("heav(x-2)*x^2", CalcMode::DiffNum);
    EXPECT_EQ(Calc.ResultText, "2");

    Calc.Edits.StartEdit = "1";
    // The root is 1e-12. Far from it a Newton step about halves x, so the way down from 1 takes
    // some 40 steps, and stopping on a small function value alone would end too early.
    Calculate("x^2-1e-24", CalcMode::Iteration);
    EXPECT_EQ(Calc.ResultText, "1E-12");
    EXPECT_EQ(Item("Verfahren"), "genau: Newton mit symbolischer Ableitung");
    EXPECT_EQ(Item("Grund"), "konvergiert");
    Calc.Edits.StartEdit = "1,5";
    // From 1.5 Newton overshoots: 1.5 - arctan(1.5)*(1 + 1.5^2) is about -1.69, the next point
    // about 2.32, and so on outwards. The sign change around 0 still lets the root be bracketed.
    Calculate("arctan(x)", CalcMode::Iteration);
    EXPECT_EQ(Item("Hinweis"),
              "Newton scheiterte; die Nullstelle im Vorzeichenwechsel eingeschlossen (TOMS 748)");
}

TEST_F(ReceiptTest, ARefusalSelectsItsPlaceAndStaysOutOfTheHistory) {
    struct Case {
        const char* Note;
        std::string Input;
        std::pair<int, int> Selection; // in characters of the input box
        std::string Reason;
        std::string Place; // counted from the formula's first character
    };
    // Selections are half-open and count from 0, places count from 1. In "   1+#" the sign is at
    // index 5, hence {5, 6}, while the formula begins at index 3, hence place 5 - 3 + 1 = 3. In
    // "1\n  2 3" the last digit is at index 6, and the inserted plus moves it to 7. Characters
    // count, not UTF-8 bytes.
    const std::vector<Case> cases = {
        {"an open bracket",
         "1+(2*3",
         {2, 3},
         "Klammer zu fehlt: diese ( wird nicht geschlossen",
         "Zeichen 3"},
        {"leading blanks count in the box, not in the place",
         "   1+#",
         {5, 6},
         "Illegales Zeichen: #",
         "Zeichen 3"},
        {"a second line after the inserted plus",
         "1\n  2 3",
         {7, 8},
         "Zwischen 2 und 3 fehlt ein Operator",
         "Zeichen 8"},
        {"a character beyond ASCII counts one", "1+ä", {2, 3}, "Illegales Zeichen: ä", "Zeichen 3"},
        {"and so does a euro sign", "2€x", {1, 2}, "Illegales Zeichen: €", "Zeichen 2"},
        {"a pasted pi reads as Pi but keeps its place",
         "π*(2",
         {2, 3},
         "Klammer zu fehlt: diese ( wird nicht geschlossen",
         "Zeichen 3"},
        {"a bad number", "1+1,2,3", {2, 7}, "Keine gültige Zahl: 1.2.3", "Zeichen 3 bis 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        // A calculator of its own for each case, so that the empty history below speaks for this
        // refusal alone.
        Calculator calc(NumberFormat{','});
        calc.SetInputText(c.Input);
        ASSERT_FALSE(calc.CalcButtonClick());
        EXPECT_EQ(calc.ResultText, "Syntaxfehler");
        EXPECT_EQ(calc.ErrorSelection, c.Selection);
        EXPECT_TRUE(calc.Hist.Empty());
        bool hasReason = false;
        // Scans all items instead of taking the first "Grund", so the reason may stand anywhere in
        // the receipt.
        for (const ReceiptItem& item : calc.Receipt.Items)
            hasReason = hasReason || (item.Name == "Grund" && item.Value == c.Reason);
        EXPECT_TRUE(hasReason);
        EXPECT_TRUE(calc.Receipt.Summary.starts_with(c.Reason)) << calc.Receipt.Summary;
        for (const ReceiptItem& item : calc.Receipt.Items)
            if (item.Name == "Stelle") {
                EXPECT_EQ(item.Value, c.Place);
            }
    }
}

TEST_F(ReceiptTest, NamesTheCalculationBroughtIntoBeingAreListed) {
    // Unknown names become variables with the value 0, so 0*2 + 0 = 0. A mistyped Pi thus gives a
    // result instead of an error, and the list of new names is what reveals it.
    Calculate("Pii*2+sinn", CalcMode::Simple);
    EXPECT_EQ(Calc.ResultText, "0");
    EXPECT_EQ(Calc.CreatedVariables, (std::vector<std::string>{"Pii", "sinn"}));
    EXPECT_EQ(Item("Neue Variable"), "Pii");
    Calculate("Pii+1", CalcMode::Simple);
    EXPECT_TRUE(Calc.CreatedVariables.empty()) << "the second time it is there already";
    // A simple calculation with nothing to tell leaves an empty receipt; the items of the
    // calculation before must be gone.
    EXPECT_TRUE(Calc.Receipt.Empty());
}

TEST_F(ReceiptTest, EvaluationErrorsNameWhereTheyArose) {
    struct Case {
        const char* Formula;
        const char* Origin;
    };
    // The origin is the failing part, not the whole formula: in 3+1/(x+2) only the quotient is
    // named. A function adds its argument, here (-2)^3 = -8 for the root, and "bei x" is left out
    // where no x occurs, as in 1/0.
    const Case cases[] = {
        {"ln(x)", "ln(x) mit Argument -2 bei x = -2"},
        {"3+1/(x+2)", "1/(x+2) bei x = -2"},
        {"sqrt(x*x*x)+1", "sqrt(x*x*x) mit Argument -8 bei x = -2"},
        {"1/0", "1/0"},
    };
    Calc.Edits.DiffNumXValueEdit = "-2"; // the numerical derivative sets x
    // The derivative leaves its point -2 in the variable x, which the simple calculations below
    // then read.
    Calculate("x", CalcMode::DiffNum);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Formula);
        Calculate(c.Formula, CalcMode::Simple);
        EXPECT_TRUE(Calc.ResultIsError);
        EXPECT_EQ(Calc.ErrorOrigin, c.Origin);
        EXPECT_EQ(Item("Fehlerort"), c.Origin);
    }
}

} // namespace
} // namespace kalmor
