// Tests of the variable edits: which texts name a variable, and a calculation refusing the others.
#include "ui/core/input/variable_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/functions/tree_function.h"
#include "ui/core/session/calculator.h"

namespace kalmor {
namespace {

// Checks which texts count as a variable name and what happens to the others at each stage.
// IsVariableName decides, CheckVariableEdit turns a refusal into a hint for the user, and
// ReadVariableEdit throws EBadVariableName with the text quoted. The last test goes through the
// calculator and shows that a bad name stops a calculation before it changes the variables or the
// result.
TEST(VariableEditTest, OnlyWhatAFormulaReadsAsOneVariableIsAName) {
    struct Case {
        const char* Text;
        bool Name;
        const char* Note;
    };
    const Case cases[] = {
        {"x", true, "one letter"},
        {"Zins2", true, "letters and digits"},
        {"Pi", true, "a standard variable"},
        {"", false, "empty"},
        {"9", false, "a number"},
        {"1a", false, "begins with a digit"},
        {"a b", false, "two names"},
        {" x", false, "a leading blank"},
        {"_a", false, "the formula language has no underscore"},
        {"x+1", false, "a formula"},
        {"Sin", false, "a function name"},
        {"sqrt", false, "a function name in any case"},
        {"\xc3\xa4", false, "an umlaut is no letter of a formula"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsVariableName(c.Text), c.Name) << c.Note;
        // The two functions must agree: a name gives no message, which value_or turns into the
        // empty string expected here.
        EXPECT_EQ(CheckVariableEdit(c.Text).value_or(""),
                  c.Name ? "" : "Hier muß ein Variablenname eingegeben werden!")
            << c.Note;
    }
}

TEST(VariableEditTest, TheRefusalQuotesTheText) {
    EXPECT_EQ(ReadVariableEdit("Zins"), "Zins");
    struct Case {
        std::string Text;
        const char* Message;
    };
    // The last text is built with its length of 3, since a plain literal would end at the zero
    // character and leave just "a". The message shows that character as "?", so the quoted text is
    // complete in what().
    const Case cases[] = {
        {"a b", "'a b' ist kein legaler Variablenname!"},
        {"", "'' ist kein legaler Variablenname!"},
        {std::string("a\0b", 3), "'a?b' ist kein legaler Variablenname!"},
    };
    for (const Case& c : cases) {
        try {
            ReadVariableEdit(c.Text);
            // Reached only when the call returns normally, which would otherwise let the case pass
            // without any comparison.
            ADD_FAILURE() << c.Message;
        } catch (const EBadVariableName& error) {
            EXPECT_STREQ(error.what(), c.Message);
        }
    }
}

TEST(VariableEditTest, EveryModeRefusesABadNameAndDeclaresNothing) {
    struct Case {
        CalcMode Mode;
        // A pointer to member lets each row pick the edit its mode reads. Diff and Intg share
        // DiffVarEdit.
        std::string ModeEdits::*Edit;
    };
    const Case cases[] = {
        {CalcMode::Iteration, &ModeEdits::IterVarEdit},
        {CalcMode::Diff, &ModeEdits::DiffVarEdit},
        {CalcMode::Intg, &ModeEdits::DiffVarEdit},
        {CalcMode::DiffNum, &ModeEdits::DiffNumVarEdit},
        {CalcMode::IntgNum, &ModeEdits::IntgNumVarEdit},
    };
    for (const Case& c : cases) {
        for (const char* name : {"9", "1", "a b", "", "Sin"}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(c.Mode)) + " '" + name + "'");
            Calculator calculator;
            calculator.SetInputText("2*3");
            // This first calculation leaves the result 6, which the refused one must not replace.
            ASSERT_FALSE(calculator.CalcButtonClick());
            // Counted after a successful calculation, so that only declarations made by the
            // refused one can change the number.
            const int variables = calculator.MainFunction().VariableCount();
            calculator.Mode = c.Mode;
            calculator.Edits.*c.Edit = name;
            // The message returned here comes from the exception text of ReadVariableEdit, passed
            // on by the calculator instead of being thrown at its caller.
            EXPECT_EQ(calculator.CalcButtonClick().value_or("(no message)"),
                      std::string("'") + name + "' ist kein legaler Variablenname!");
            EXPECT_EQ(calculator.MainFunction().VariableCount(), variables);
            EXPECT_EQ(calculator.ResultText, "6") << "the result stays";
            EXPECT_EQ(calculator.Hist.Count(), 1) << "nothing recorded";
        }
    }
}

} // namespace
} // namespace kalmor
