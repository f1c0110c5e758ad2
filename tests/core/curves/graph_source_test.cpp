// Tests of what the graph takes from the calculator, and of the graph window's settings section.
#include "ui/core/curves/graph_source.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/functions/tree_function.h"
#include "ui/core/input/history.h"
#include "ui/core/session/calculator.h"
#include "ui/core/settings/settings_file.h"

namespace kalmor {
namespace {

// Checks how a calculator's input, mode and edits turn into the functions, labels and interval of
// a graph, and how the graph window's placement passes through the settings text. The table cases
// fill a new calculator, hand it to GraphSourceOf without pressing equals first, and evaluate the
// first function it returns. The second test writes and reads settings text around shared
// function, history and panel objects, so that only the two placements vary.
TEST(GraphSource, FormulaVariableIntervalAndTheModesResult) {
    const struct {
        const char* Formula;
        CalcMode Mode;
        const char* Variable;
        const char* From;
        const char* To;
        // The expected interval. Equal bounds or a bound that is no number give -10 to 10, and
        // reversed bounds are put in order: "4" and "-2" become -2 and 4.
        Extended XMin, XMax;
        // One label per function. floor(x) in Diff mode expects only the formula's label and still
        // no error, so a missing derivative does not cost the graph its formula.
        std::vector<std::string> Labels;
    } cases[] = {
        {"x^2", CalcMode::Simple, "x", "1", "10", 1, 10, {"Formel: x^2"}},
        {"x^2", CalcMode::Simple, "x", "3", "3", -10, 10, {"Formel: x^2"}},
        {"x^2", CalcMode::Simple, "x", "a", "3", -10, 10, {"Formel: x^2"}},
        {"x^2", CalcMode::Simple, "x", "4", "-2", -2, 4, {"Formel: x^2"}},
        {"t^3", CalcMode::Diff, "t", "1", "10", 1, 10, {"Formel: t^3", "Ableitung: 3*t^2"}},
        {"cos(x)",
         CalcMode::Intg,
         "x",
         "1",
         "10",
         1,
         10,
         {"Formel: cos(x)", "Stammfunktion: sin(x)"}},
        {"floor(x)", CalcMode::Diff, "x", "1", "10", 1, 10, {"Formel: floor(x)"}},
    };
    for (const auto& c : cases) {
        Calculator calculator;
        calculator.SetInputText(c.Formula);
        calculator.Mode = c.Mode;
        calculator.Edits.DiffVarEdit = c.Variable;
        // The interval comes from the bounds of the numerical integration, although no case in the
        // table uses that mode.
        calculator.Edits.IntgNumFromEdit = c.From;
        calculator.Edits.IntgNumToEdit = c.To;
        // A marker that no calculation here would produce. If it is still there at the end,
        // building the source did not write a result.
        calculator.ResultText = "unchanged";
        const GraphSource source = GraphSourceOf(calculator);
        EXPECT_EQ(source.Error, "") << c.Formula;
        EXPECT_EQ(source.XMin, c.XMin) << c.Formula;
        EXPECT_EQ(source.XMax, c.XMax) << c.Formula;
        EXPECT_EQ(source.Labels, c.Labels) << c.Formula;
        // This has to be an ASSERT, because Functions[0] is read below and would be out of range
        // in an empty list.
        ASSERT_EQ(source.Functions.size(), c.Labels.size());
        // The formula in the variable: its value at 2.
        const Extended expected = c.Formula[0] == 't'   ? 8
                                  : c.Formula[0] == 'c' ? std::cos(2.0L)
                                  : c.Formula[0] == 'f' ? 2
                                                        : 4;
        // A formula without a value at 2 becomes -1, which equals none of the expected values, so
        // it cannot pass by accident.
        EXPECT_EQ(source.Functions[0]->ValueAt(2).value_or(-1), expected) << c.Formula;
        EXPECT_EQ(calculator.ResultText, "unchanged");
    }
    Calculator broken;
    broken.SetInputText("2+*");
    const GraphSource none = GraphSourceOf(broken);
    EXPECT_EQ(none.Error, "Syntaxfehler");
    EXPECT_TRUE(none.Functions.empty());
}

TEST(GraphSource, PlacementInASectionOfItsOwn) {
    TKaMathTreeFunction function;
    History history;
    bool panel = false;
    // The settings text stores corners instead of a size: left 10 plus width 300 gives 310, and
    // top 20 plus height 400 gives 420.
    WindowPlacement main{true, 10, 20, 300, 400, false};
    WindowPlacement graph;
    const std::string before = "[MainForm]\nNormPos=10,20,310,420\nShowCmd=1\n";
    // A file from before the graph window loads, and the graph keeps its own placement.
    ApplySettingsText(before, {function, history, panel, main, &graph});
    EXPECT_FALSE(graph.Valid);
    // Not stored while the window never opened; stored apart from the main window's once it did.
    EXPECT_EQ(SettingsText(before, {function, history, panel, main, &graph}).find("GraphWindow"),
              std::string::npos);
    graph = {true, 50, 60, 700, 500, true};
    const std::string text = SettingsText(before, {function, history, panel, main, &graph});
    EXPECT_NE(text.find("[MainForm]\nNormPos=10,20,310,420\nShowCmd=1"), std::string::npos) << text;
    EXPECT_NE(text.find("[GraphWindow]"), std::string::npos);
    // Both placements start out empty, so whatever they hold afterwards was read from the text and
    // not left over from the writing side.
    WindowPlacement read;
    WindowPlacement mainRead;
    ApplySettingsText(text, {function, history, panel, mainRead, &read});
    EXPECT_TRUE(read.Valid);
    EXPECT_EQ(read.Left, 50);
    EXPECT_EQ(read.Width, 700);
    EXPECT_TRUE(read.Maximized);
    EXPECT_EQ(mainRead.Left, 10);
}

} // namespace
} // namespace kalmor
