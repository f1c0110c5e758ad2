// Tests of own functions: definitions, their refusals, and calls expanded while a formula is read.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/functions/printer.h"
#include "engine/functions/tree_function.h"
#include "engine/parser/definition_errors.h"
#include "engine/parser/definition_store.h"
#include "engine/parser/math_parser.h"
#include "engine/platform/number_format.h"
#include "engine/values/data_type.h"
#include "engine/values/var_depot.h"
#include "tests/engine/parser/parser_test_support.h"

namespace kalmor {
namespace {

// Tests functions defined by text such as "f(x) = x^2 - 1", from storing and refusing them to
// expanding their calls inside a formula. Each test starts with four definitions in Store and with
// the variables x, y and a in the depot of Main. Parse reads a formula into Main's tree with Store
// attached; Evaluate then leaves the result in Main.Value. Expansion is checked by comparing trees
// and values with the formula written out by hand, and refusals by their exact message.
class DefinitionTest : public testing::NodeCountTest {
  protected:
    void SetUp() override {
        NodeCountTest::SetUp();
        Main.VarDepot().AddVariable("x", dtExtended);
        Main.VarDepot().AddVariable("y", dtExtended);
        // a gets a value unlike any argument used for it, so mixing up the variable and the
        // parameter a of k shows: k(2; 3) is 12, but would be 400 with the variable.
        const Extended hundred = 100.0L;
        Main.VarDepot().AssignVariable("a", &hundred, dtExtended);
        // The order matters: g calls f, so f has to be defined before it.
        for (const char* text :
             {"f(x) = x^2 - 1", "k(x; a) = a*x^2", "g(t) = f(t) + 1", "h(u; v; w) = u - v*w"})
            Store.Define(text, Main.VarDepot());
    }
    void TearDown() override {
        // Main is a member and outlives TearDown, so its tree is dropped here, before the base
        // class finishes its own work.
        Main.SetTree(nullptr);
        NodeCountTest::TearDown();
    }
    TKaMathParser& Parse(const std::string& text, NumberFormat format = {}) {
        // The parser is handed to Main by SetCreator and is not deleted here. Tests read its error
        // fields before they call Parse again.
        auto* parser = new TKaMathParser(&Main);
        parser->SetNumberFormat(format);
        // Number format and definitions have to be in place before Execute, since both decide how
        // the text is read: whether a comma separates arguments, and whether f is a function or a
        // variable.
        parser->Definitions = &Store;
        Main.SetCreator(parser);
        parser->SetText(text);
        parser->Execute();
        return *parser;
    }
    // Returns the message of the refusal, or "accepted" if Define went through, in which case
    // Store has changed. An exception of another type is not caught and fails the test.
    std::string Refusal(const std::string& text) {
        try {
            Store.Define(text, Main.VarDepot());
        } catch (const EKaDefinitionError& error) {
            return error.what();
        }
        return "accepted";
    }
    // Declared before Main and so destroyed after it, because Main's parser holds a pointer to it.
    TKaDefinitionStore Store;
    TKaMathTreeFunction Main;
};

TEST_F(DefinitionTest, CallsGiveTheValuesOfTheWrittenOutFormulas) {
    struct Case {
        const char* Note;
        const char* Call;
        const char* WrittenOut;
    };
    // The brackets in the written-out formulas show that an argument or a call enters as one
    // operand. f(-3) must give (-3)^2-1 = 8, and 2^f(2) must give 2^3 = 8, not (2^2)^2-1 = 15.
    const std::vector<Case> cases = {
        {"one argument", "f(3)", "3^2-1"},
        {"two calls in a product", "f(2)*g(1)", "(2^2-1)*((1^2-1)+1)"},
        {"a negative argument is one operand", "f(-3)", "(-3)^2-1"},
        {"an argument sum is one operand", "f(1+2)", "(1+2)^2-1"},
        {"the call is one operand of a power", "2^f(2)", "2^(2^2-1)"},
        {"a parameter shadows the variable a", "k(2; 3)", "3*2^2"},
        {"outside the definition a is the variable", "a*k(1; 2)", "a*(2*1^2)"},
        {"a call in an argument", "g(f(2))", "((2^2-1)^2-1)+1"},
        {"three parameters in their order", "h(10; 2; 3)", "10-2*3"},
        {"the variable x as argument", "f(x+1)", "(x+1)^2-1"},
        {"letter case of the name is ignored", "F(3)", "3^2-1"},
        {"spaces around the brackets", "f (3 ) + k( 1 ;2 )", "(3^2-1)+(2*1^2)"},
    };
    const Extended three = 3.0L;
    Main.VarDepot().SetValue("x", &three);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        TKaMathParser& written = Parse(c.WrittenOut);
        ASSERT_EQ(written.ErrorText, "");
        // Tree text and value are copied now, because parsing the call replaces the tree of Main.
        const std::string expected = testing::TreeText(*Main.Tree());
        Main.Evaluate();
        const Extended value = Main.Value;
        TKaMathParser& call = Parse(c.Call);
        ASSERT_EQ(call.ErrorText, "") << call.ErrorReason;
        EXPECT_EQ(testing::TreeText(*Main.Tree()), expected);
        Main.Evaluate();
        EXPECT_EQ(Main.Value, value);
    }
}

TEST_F(DefinitionTest, CommaSeparatesArgumentsOnlyWhereItIsNoDecimalSeparator) {
    {
        TKaMathParser& call = Parse("k(2, 3)");
        // The default format has the decimal point, so the comma splits the arguments and the
        // result is 3*2^2 = 12.
        ASSERT_EQ(call.ErrorText, "");
        Main.Evaluate();
        EXPECT_EQ(Main.Value, 12.0L);
        EXPECT_EQ(Store.Define("m(p, q) = p/q", Main.VarDepot()).Body, "p/q");
    }
    const NumberFormat comma{','};
    TKaMathParser& german = Parse("k(2; 1,5)", comma);
    ASSERT_EQ(german.ErrorText, "");
    Main.Evaluate();
    EXPECT_EQ(Main.Value, 6.0L);
    // With a decimal comma, 2,5 is the single number 2.5, so k gets one argument instead of two.
    EXPECT_EQ(Parse("k(2,5)", comma).ErrorReason,
              "Die Funktion \"k\" erwartet 2 Argumente, nicht 1");
    // The term is kept in the "." notation whatever the locale.
    EXPECT_EQ(Store.Define("n(x) = 2,5*x", Main.VarDepot(), comma).Body, "2.5*x");
}

TEST_F(DefinitionTest, RefusalsSayWhyAndChangeNothing) {
    struct Case {
        const char* Note;
        const char* Text;
        const char* Message;
    };
    // A new definition is checked against the stored ones as well as by itself. f(x; y) = x*y is a
    // valid term, but g still calls f with one argument, so the message names g.
    const std::vector<Case> cases = {
        {"a built-in function", "sin(x) = x",
         "\"sin\" ist eine eingebaute Funktion und kann "
         "nicht neu definiert werden"},
        {"a variable in use", "y(t) = t",
         "\"y\" ist bereits eine Variable und kann nicht als Funktion definiert werden"},
        {"calls itself", "f(x) = f(x) + 1", "Rekursive Definition: \"f\" ruft sich selbst auf"},
        {"a circle through g", "f(x) = g(x)*2",
         "Rekursive Definition: \"f\" und \"g\" rufen sich gegenseitig auf"},
        {"a term that does not parse", "p(x) = x+",
         "Fehler im Funktionsterm von \"p\": Listenindex außerhalb des zulässigen Bereichs"},
        {"no term", "p(x) =", "Der Funktionsterm von \"p\" fehlt"},
        {"a parameter twice", "p(x; x) = x",
         "Der Parameter \"x\" kommt in der Definition "
         "zweimal vor"},
        {"a parameter named like a function", "p(sin) = 1",
         "Der Parameter \"sin\" ist der Name einer eingebauten Funktion"},
        {"a wrong call in the term", "p(x) = k(x)",
         "Fehler im Funktionsterm von \"p\": Die Funktion \"k\" erwartet 2 Argumente, nicht 1"},
        {"a change that breaks a caller", "f(x; y) = x*y",
         "Fehler im Funktionsterm von \"g\": Die Funktion \"f\" erwartet 2 Argumente, nicht 1"},
        {"no head", "f = 3", "Eine Definition hat die Form Name(Variable; ...) = Term"},
    };
    // Some refusals come only after the term has been looked into, so the count shows that no
    // variable is left behind by a failed attempt.
    const int variables = Main.VarDepot().Count();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        EXPECT_EQ(Refusal(c.Text), c.Message);
        EXPECT_EQ(Store.Count(), 4);
        // Several rows try to replace f; its old term has to survive each of them.
        EXPECT_EQ(Store.Find("f")->Body, "x^2 - 1");
        EXPECT_EQ(Main.VarDepot().Count(), variables);
    }
}

TEST_F(DefinitionTest, DefiningCreatesNoVariableAndCallingCreatesTheTermsOwn) {
    // c is neither a parameter nor a known variable. It may enter the depot only when a call
    // expands the term, while s and r are replaced by the arguments and never get there.
    Store.Define("q(s; r) = r*s + c", Main.VarDepot());
    EXPECT_LT(Main.VarDepot().IndexOf("c"), 0);
    EXPECT_LT(Main.VarDepot().IndexOf("s"), 0);
    ASSERT_EQ(Parse("q(1; 2)").ErrorText, "");
    EXPECT_GE(Main.VarDepot().IndexOf("c"), 0);
    EXPECT_LT(Main.VarDepot().IndexOf("s"), 0);
    EXPECT_LT(Main.VarDepot().IndexOf("r"), 0);
}

TEST_F(DefinitionTest, ARedefinitionReachesItsCallersAndRemovalWaitsForThem) {
    Store.Define("f(x) = 2*x", Main.VarDepot());
    // g was not defined again, yet it uses the new f: 2*5 + 1 = 11, where the old f would give 25.
    ASSERT_EQ(Parse("g(5)").ErrorText, "");
    Main.Evaluate();
    EXPECT_EQ(Main.Value, 11.0L);
    // g still calls f, so f cannot go first. Once g is removed, by its name in the other letter
    // case, the same call succeeds.
    EXPECT_THROW(Store.Remove("f"), EKaDefinitionError);
    Store.Remove("G");
    Store.Remove("f");
    EXPECT_EQ(Store.Find("f"), nullptr);
    EXPECT_EQ(Store.Count(), 2);
    EXPECT_THROW(Store.Remove("f"), EKaDefinitionError);
    // With the definition gone the name is an ordinary variable again.
    EXPECT_EQ(Parse("f+1").ErrorText, "");
}

TEST_F(DefinitionTest, WrongCallsAreRefusedAtTheirPlace) {
    struct Case {
        const char* Note;
        const char* Text;
        int First, Last;
        const char* Reason;
    };
    // First and Last count characters from 1 in the whole formula, both ends included, even for an
    // error inside an argument. In "1+k(1)" the call covers 3 to 6; in "f(2*)" only the argument
    // at 3 to 4 is marked.
    const std::vector<Case> cases = {
        {"too few arguments", "1+k(1)", 3, 6, "Die Funktion \"k\" erwartet 2 Argumente, nicht 1"},
        {"too many arguments", "f(1;2)", 1, 6, "Die Funktion \"f\" erwartet 1 Argument, nicht 2"},
        {"no brackets", "f+1", 1, 1, "Die Funktion \"f\" braucht ihre Argumente in Klammern"},
        {"an empty argument", "k(1;)", 1, 5, "Leeres Argument im Aufruf der Funktion \"k\""},
        {"the bracket left open", "2*f(1", 3, 5, "Klammer zu fehlt!"},
        {"a bad character in an argument", "f(1+#)", 5, 5, "Illegales Zeichen: #"},
        {"a bad argument", "f(2*)", 3, 4, "Listenindex außerhalb des zulässigen Bereichs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Note);
        TKaMathParser& parser = Parse(c.Text);
        EXPECT_EQ(parser.ErrorText, "Syntaxfehler");
        EXPECT_EQ(parser.ErrorReason, c.Reason);
        EXPECT_EQ(parser.ErrorFirst, c.First);
        EXPECT_EQ(parser.ErrorLast, c.Last);
        // A formula that fails must leave no tree behind, neither a partial one nor that of the
        // row before.
        EXPECT_EQ(Main.Tree(), nullptr);
    }
}

TEST_F(DefinitionTest, ThePrinterWritesTheDefinitionWithCallsExpanded) {
    EXPECT_EQ(Store.PrintedDefinition(*Store.Find("f"), Main.VarDepot()), "f(x) = x^2-1");
    // The expanded call stands at the left of a sum and needs no brackets; as a factor in f(x)*x
    // below it does.
    EXPECT_EQ(Store.PrintedDefinition(*Store.Find("g"), Main.VarDepot()), "g(t) = t^2-1+1");
    EXPECT_EQ(DefinitionText(*Store.Find("k")), "k(x; a) = a*x^2");
    ASSERT_EQ(Parse("f(x)*x").ErrorText, "");
    EXPECT_EQ(FunctionText(Main), "(x^2-1)*x");
}

TEST_F(DefinitionTest, ExpansionThatGrowsTooLargeIsRefused) {
    Store.Define("d1(x) = x*x*x*x", Main.VarDepot());
    Store.Define("d2(x) = d1(d1(d1(x)))", Main.VarDepot());
    // Each d1 uses its parameter four times, so d2 holds 4^3 = 64 copies and d3 would hold 64^3 =
    // 262144. rfind from position 0 tests only the start of the message, leaving the reason after
    // it open.
    EXPECT_EQ(Refusal("d3(x) = d2(d2(d2(x)))").rfind("Fehler im Funktionsterm von \"d3\": ", 0), 0);
    // The same growth must also be stopped in a plain formula, where no definition is being
    // checked.
    TKaMathParser& parser = Parse("d2(d2(d2(1)))");
    EXPECT_EQ(parser.ErrorText, "Syntaxfehler");
    EXPECT_FALSE(parser.ErrorReason.empty());
}

} // namespace
} // namespace kalmor
