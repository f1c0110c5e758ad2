// Tests of the command-line reader: switches, pending values, variables, the formula words.
#include "ui/core/session/command_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace kalmor {
namespace {

// The L suffix keeps the literal from being rounded to double first; the test of the defaults
// compares it with EXPECT_EQ, which allows no tolerance.
constexpr Extended Pi = 3.14159265358979323846264338327950288L;

struct Variable {
    std::string Name;
    // Empty for a name declared without a value, as by "\Va", which is not the same as a value of
    // 0.
    std::optional<Extended> Value;
    // Lets EXPECT_EQ compare whole vectors, so number, order, names and exact values of the
    // entries must all agree.
    bool operator==(const Variable&) const = default;
};

// The variables after Pi and e, which every list starts with.
std::vector<Variable> ExtraVariables(const TKaMathCommandLine& line) {
    std::vector<Variable> list;
    // With just the two constants in the list the loop does not run, and the result is the empty
    // list that many rows expect.
    for (int i = 2; i < line.VarListCount(); ++i)
        list.push_back({line.VarListName(i), line.VarListValue(i)});
    return list;
}

TEST(CommandLineTest, NoWordsGiveTheDefaultsWithPiAndE) {
    const TKaMathCommandLine line({});
    EXPECT_EQ(line.Formula, "");
    EXPECT_EQ(line.VarName, "x");
    EXPECT_EQ(line.DiffLevel, 0);
    EXPECT_FALSE(line.Integrate || line.Iterate || line.Numeric || line.SimplifyMode);
    // The default holds when no \L is given; an \L whose value is no number sets 0 instead, as a
    // later test shows.
    EXPECT_EQ(line.Interval, 0.01L);
    EXPECT_EQ(line.UpperBound, 0.0L);
    // Fatal on a mismatch, so that the indexed reads below do not run on a list of another length.
    ASSERT_EQ(line.VarListCount(), 2);
    EXPECT_EQ(line.VarListName(0), "Pi");
    EXPECT_EQ(line.VarListValue(0), Pi);
    EXPECT_EQ(line.VarListName(1), "e");
    EXPECT_EQ(line.VarListValue(1), std::exp(1.0L));
}

TEST(CommandLineTest, WordsAndSwitchesFillTheFields) {
    struct Case {
        const char* Note;
        // Words as already split; one may hold blanks of its own, such as " b = 2.5 ". In the
        // literals "\\D2" stands for the three characters \D2.
        std::vector<std::string> Words;
        // Each formula word brings its own leading blank, so "1", "+", "2" give " 1 + 2", while no
        // formula word at all gives "" and not " ".
        std::string Formula;
        std::int32_t DiffLevel;
        std::string VarName;
        std::vector<Variable> Variables;
    };
    // A value may be attached to its switch or be the next word. In "\D", "2", "x^3" the switch
    // sets order 1 and waits, "2" fits and makes the order 2, and "x^3" goes to the formula. In
    // "\V", "\Xt", "a=1" the second switch ends the wait of the first, so "a=1" finds nothing
    // pending and becomes formula text.
    const std::vector<Case> cases = {
        {"words join with a leading blank each", {"1", "+", "2"}, " 1 + 2", 0, "x", {}},
        {"a bare \\D leaves a word that is no whole number to the formula",
         {"\\D", "x^2"},
         " x^2",
         1,
         "x",
         {}},
        {"\\D2 attached", {"\\D2", "x^3"}, " x^3", 2, "x", {}},
        {"\\D then 2 as the next word", {"\\D", "2", "x^3"}, " x^3", 2, "x", {}},
        {"\\D with zero stays at order 1", {"\\D0", "x"}, " x", 1, "x", {}},
        {"\\D with a huge order keeps all of it", {"\\D70000", "x"}, " x", 70000, "x", {}},
        {"\\D beyond 32 bits stays at 1", {"\\D99999999999", "x"}, " x", 1, "x", {}},
        {"lower-case letters count", {"\\d3", "\\xt", "t"}, " t", 3, "t", {}},
        {"\\X needs a letter first", {"\\X1t", "t"}, " t", 0, "x", {}},
        {"\\Va=5 attached", {"\\Va=5"}, "", 0, "x", {{"a", 5.0L}}},
        {"\\V then a=5", {"\\V", "a=5"}, "", 0, "x", {{"a", 5.0L}}},
        {"a lone backslash leaves the pending switch",
         {"\\V", "\\", "a=5"},
         "",
         0,
         "x",
         {{"a", 5.0L}}},
        {"a=x declares nothing", {"\\Va=x"}, "", 0, "x", {}},
        {"a without = declares without value", {"\\Va"}, "", 0, "x", {{"a", std::nullopt}}},
        {"names and values are trimmed", {"\\V", " b = 2.5 "}, "", 0, "x", {{"b", 2.5L}}},
        {"a later entry follows the earlier",
         {"\\Va=1", "\\Va=2"},
         "",
         0,
         "x",
         {{"a", 1.0L}, {"a", 2.0L}}},
        {"a name-less value is dropped", {"\\V=3"}, "", 0, "x", {}},
        {"a new switch replaces a pending one", {"\\V", "\\Xt", "a=1"}, " a=1", 0, "t", {}},
        {"a pending switch at the end does nothing", {"x", "\\V"}, " x", 0, "x", {}},
        {"flags ignore the rest of their word", {"\\Cabc", "y"}, " y", 0, "x", {}},
        {"other letters consume their value", {"\\Q", "lost", "kept"}, " kept", 0, "x", {}},
        {"\\J and \\S are flags without effect", {"\\J", "\\S", "1"}, " 1", 0, "x", {}},
    };
    // The checks are non-fatal, so a failing row is reported with its note and the remaining rows
    // still run.
    for (const Case& c : cases) {
        const TKaMathCommandLine line(c.Words);
        EXPECT_EQ(line.Formula, c.Formula) << c.Note;
        EXPECT_EQ(line.DiffLevel, c.DiffLevel) << c.Note;
        EXPECT_EQ(line.VarName, c.VarName) << c.Note;
        EXPECT_EQ(ExtraVariables(line), c.Variables) << c.Note;
    }
}

TEST(CommandLineTest, FlagsAndBoundsAreRead) {
    // Attached and separate values are mixed with flags on purpose: a flag that wrongly waited for
    // a value would swallow the word after it and change the formula or a bound.
    const TKaMathCommandLine line({"\\I", "\\M", "\\T5", "\\L", "0.5", "\\N", "\\c", "x"});
    EXPECT_TRUE(line.Integrate);
    EXPECT_TRUE(line.Numeric);
    EXPECT_TRUE(line.Iterate);
    EXPECT_TRUE(line.SimplifyMode);
    EXPECT_EQ(line.UpperBound, 5.0L);
    EXPECT_EQ(line.Interval, 0.5L);
    EXPECT_EQ(line.Formula, " x");
    EXPECT_EQ(TKaMathCommandLine({"\\Tabc", "\\Lx"}).UpperBound, 0.0L) << "no number gives 0";
    // The 0 replaces the default of 0.01, so a value that cannot be read differs from a missing
    // switch.
    EXPECT_EQ(TKaMathCommandLine({"\\Lx"}).Interval, 0.0L) << "no number gives 0";
}

TEST(CommandLineTest, OnACommaSystemVariablesAndBoundsTakeTheCommaAndThePoint) {
    // The same "0,5" is a malformed value when no format is passed, as the \T row of the next test
    // shows.
    const TKaMathCommandLine line({"\\Va=1,5", "\\Vb=2.5", "\\L0,5", "\\T-1.25"},
                                  NumberFormat{','});
    // The parentheses around the vector keep the commas inside its braces from being taken as
    // separators of macro arguments.
    EXPECT_EQ(ExtraVariables(line), (std::vector<Variable>{{"a", 1.5L}, {"b", 2.5L}}));
    EXPECT_EQ(line.Interval, 0.5L);
    EXPECT_EQ(line.UpperBound, -1.25L);
    EXPECT_TRUE(line.Problems.empty());
}

TEST(CommandLineTest, MalformedSwitchesAreNamedInProblems) {
    struct Case {
        std::vector<std::string> Words;
        // Expected messages in the order in which the words cause them, compared literally; empty
        // when nothing is to be reported.
        std::vector<std::string> Problems;
    };
    // A final "\D" is complete without a value and stays unreported, whereas a final "\T" is named
    // as lacking one. In the row with the long options, "0" comes as the next word, "x" after the
    // equals sign, and the last --delta finds no word left, which gives three messages.
    const std::vector<Case> cases = {
        {{"\\D2", "\\Xt", "\\Vt=2", "\\T5", "\\L0.5", "\\Va", "\\C", "\\J", "t", "\\D"}, {}},
        {{"\\Q", "lost", "kept"}, {"unbekannter Schalter \"\\Q\""}},
        {{"\\D", "0"},
         {"ungültiger Wert \"0\" für \\D: erwartet wird eine ganze Zahl größer als 0"}},
        {{"\\V", "\\", "a=1"}, {"einzelner Rückstrich \"\\\" ohne Schalterbuchstaben"}},
        {{"--delta", "0", "--max-iterations=x", "--delta"},
         {"ungültiger Wert \"0\" für --delta: erwartet wird eine Zahl größer als 0",
          "ungültiger Wert \"x\" für --max-iterations: erwartet wird eine ganze Zahl größer als 0",
          "Option --delta ohne Wert"}},
        {{"\\Lx", "\\L-1"},
         {"ungültiger Wert \"x\" für \\L: erwartet wird eine Zahl",
          "ungültiger Wert \"-1\" für \\L: erwartet wird eine Zahl größer als 0"}},
        {{"\\T0,5"}, {"ungültiger Wert \"0,5\" für \\T: erwartet wird eine Zahl"}},
        {{"\\Xt+1", "\\V1a=2"},
         {"ungültiger Wert \"t+1\" für \\X: erwartet wird ein Variablenname",
          "ungültiger Wert \"1a=2\" für \\V: erwartet wird name=Zahl oder ein Variablenname"}},
        {{"\\V", "\\Xt", "a=1", "\\T"}, {"Schalter \\V ohne Wert", "Schalter \\T ohne Wert"}},
        {{"\\Xsin"}, {"ungültiger Wert \"sin\" für \\X: erwartet wird ein Variablenname"}},
    };
    // The first word labels the row in a failure, so a row needs at least one word.
    for (const Case& c : cases)
        EXPECT_EQ(TKaMathCommandLine(c.Words).Problems, c.Problems) << c.Words.front();
}

} // namespace
} // namespace kalmor
