// Tests of the variable grid: rows at showing, cell checks, "Standard" and the apply step.
#include "ui/core/input/variable_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/functions/tree_function.h"
#include "engine/tree/node_count.h"
#include "ui/core/session/calculator.h"

namespace kalmor {
namespace {

// Tests the variable grid from single cells up to the whole table. CheckNameCell and
// CheckValueCell return a message only for a bad cell, StandardRows and VariableRows produce the
// rows to show, and ApplyVariableRows replaces the function's variables by the rows it is given.
// Values pass through the rows as text, so they are in display precision after being applied.
constexpr NumberFormat Comma{','};

// The grid accepts an underscore as the first character, which the variable edits refuse.
TEST(VariableGridTest, NameCellsNeedALetterOrUnderscoreFirst) {
    struct Case {
        const char* Note;
        std::string Text;
        bool Valid;
    };
    const Case cases[] = {
        {"letter", "a1", true},        {"underscore", "_a", true}, {"upper case", "Pi", true},
        {"digit first", "1a", false},  {"empty", "", false},       {"blank first", " a", false},
        {"umlaut first", "äx", false},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> message = CheckNameCell(c.Text);
        EXPECT_EQ(!message, c.Valid) << c.Note;
        if (message) {
            // The refused text is put in front without quotes, so for an empty cell the message
            // begins with a blank.
            EXPECT_EQ(*message, c.Text +
                                    " ist kein legaler Variablenname!\rIm Zweifelsfall drücken Sie "
                                    "die Esc-Taste.")
                << c.Note;
        }
    }
}

TEST(VariableGridTest, ValueCellsNeedANumberInTheSystemFormat) {
    EXPECT_FALSE(CheckValueCell("1,5", Comma));
    EXPECT_FALSE(CheckValueCell("-2e3", Comma));
    EXPECT_EQ(CheckValueCell("abc", Comma).value_or(""),
              "abc ist kein numerischer Wert!\rIm Zweifelsfall geben Sie bitte eine 0 ein\roder "
              "drücken Sie die Esc-Taste.");
    EXPECT_TRUE(CheckValueCell("1.5", Comma)) << "a point is no separator on a comma system";
    // The 300 characters of the cell exceed the limit on their own, so the explanation after them
    // is cut off completely and 255 letters remain.
    const std::optional<std::string> longMessage = CheckValueCell(std::string(300, 'z'), Comma);
    ASSERT_TRUE(longMessage);
    EXPECT_EQ(*longMessage, std::string(255, 'z')) << "messages are cut at 255 characters";
}

TEST(VariableGridTest, StandardRowsArePiAndEInTheGeneralFormat) {
    const std::vector<VariableRow> rows = StandardRows(Comma);
    // An ASSERT, because the rows are indexed right below.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Name, "Pi");
    EXPECT_EQ(rows[0].Value, "3,14159265358979");
    EXPECT_EQ(rows[1].Name, "e");
    EXPECT_EQ(rows[1].Value, "2,71828182845905");
}

TEST(VariableGridTest, ApplyRebuildsTheStoreFromTheRows) {
    // Counted before the calculator exists and compared after the inner block has destroyed it, so
    // every node its trees created must have been freed by then.
    const int nodes = NodeCount();
    {
        Calculator calculator;
        TKaMathTreeFunction& f = calculator.MainFunction();
        f.DeclareVariable("old");
        // A tree refers to the variables: applying must not leave it dangling.
        calculator.SetInputText("old*2");
        ASSERT_FALSE(calculator.CalcButtonClick());

        // Five rows leave three variables: the row without a name is skipped and the two rows for
        // a fall together. "old" disappears because no row names it, although the last calculated
        // formula used it.
        ApplyVariableRows(f, {{"a", "1,5"}, {"", "7"}, {"b", "kaputt"}, {"a", "2,5"}, {"Pi", "3"}},
                          Comma);
        ASSERT_EQ(f.VariableCount(), 3);
        EXPECT_EQ(f.VariableIndex("old"), -1);
        EXPECT_EQ(f.GetVariable("a"), 2.5L) << "the later row wins";
        EXPECT_EQ(f.GetVariable("b"), 0.0L) << "a value that does not convert becomes 0";
        EXPECT_EQ(f.GetVariable("Pi"), 3.0L);

        // Showing and applying without change keeps the values in display precision.
        const std::vector<VariableRow> shown = VariableRows(f, Comma);
        ApplyVariableRows(f, shown, Comma);
        // Rows made from the store must come out the same after being applied, or opening and
        // closing the grid would alter values by itself.
        EXPECT_EQ(VariableRows(f, Comma), shown);

        // An empty table empties the store, including Pi, which was among the rows before.
        ApplyVariableRows(f, {}, Comma);
        EXPECT_EQ(f.VariableCount(), 0);
        // c is declared by the parse and starts at 0, so c+1 gives 1. This also shows that the
        // calculator works on after its variables were taken away.
        calculator.SetInputText("c+1");
        ASSERT_FALSE(calculator.CalcButtonClick());
        EXPECT_EQ(calculator.ResultText, "1") << "the next calculation declares what it uses";
    }
    EXPECT_EQ(NodeCount(), nodes);
}

} // namespace
} // namespace kalmor
