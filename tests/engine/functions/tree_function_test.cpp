// Tests of the tree function: its three states, variables, evaluation failures and copies.
#include "engine/functions/tree_function.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/functions/function_creator.h"
#include "engine/functions/printer.h"
#include "engine/parser/math_parser.h"
#include "engine/tree/node_codes.h"
#include "engine/tree/node_count.h"
#include "engine/tree/node_errors.h"
#include "engine/values/variable_errors.h"
#include "tests/engine/parser/parser_test_support.h"

namespace kalmor {
namespace {

// A creator that counts its runs and may fail.
class CountingCreator : public TKaFunctionCreator {
  public:
    // The function may be null here, as in SharedCreator, provided MathFunction is set before
    // Execute runs. Runs points to a counter owned by the test, which must outlive this creator
    // and its copies.
    CountingCreator(TKaMathTreeFunction* function, int* runs, bool fail)
        : TKaFunctionCreator(function), Runs(runs), Fail(fail) {}
    void Execute() override {
        // Counting comes before the failure branch, so a failing run counts too.
        ++*Runs;
        if (Fail) {
            // The text has to be stored before the throw: the exception's own message never shows
            // up in the results the tests expect, only ErrorText does.
            ErrorText = FailText;
            throw std::runtime_error("creator failed");
        }
        MathFunction->SetTree(TKaOperatorNode::CreateExtendedConstant(4.0L));
        ErrorText.clear();
    }
    // The copy adds to the same counter as the source. FailText is carried over by hand because
    // the constructor doesn't take it.
    std::unique_ptr<TKaFunctionCreator> CreateCopy(TKaMathTreeFunction* function) const override {
        auto copy = std::make_unique<CountingCreator>(function, Runs, Fail);
        copy->FailText = FailText;
        return copy;
    }
    int* Runs;
    bool Fail;
    std::string FailText = "kaputt"; // the text a failing run leaves
};

class TreeFunctionTest : public testing::NodeCountTest {
  protected:
    // A function with the parser as creator on text, and x = 3.
    static TKaMathParser* WithParser(TKaMathTreeFunction& function, const char* text) {
        // SetCreator takes the parser over, so the returned pointer is good only while the
        // function lives and keeps this creator.
        auto* parser = new TKaMathParser(&function);
        function.SetCreator(parser);
        function.DeclareVariable("x");
        function.SetVariable("x", 3.0L);
        parser->SetText(text);
        return parser;
    }
};

TEST_F(TreeFunctionTest, States) {
    TKaMathTreeFunction function;
    function.Evaluate();
    EXPECT_EQ(function.Value, 0.0L) << "no tree, no creator";
    EXPECT_EQ(function.GetErrorText(), "");
    function.SetErrorText("alt");
    function.Evaluate();
    EXPECT_EQ(function.GetErrorText(), "alt") << "without tree and creator the text stays";

    int runs = 0;
    // The first Evaluate finds no tree and runs the creator, which hands over the constant 4; the
    // second finds that tree, so the counter stays at 1.
    function.SetCreator(new CountingCreator(&function, &runs, false));
    function.Evaluate();
    function.Evaluate();
    EXPECT_EQ(runs, 1) << "the creator runs only while there is no tree";
    EXPECT_EQ(function.Value, 4.0L);
    EXPECT_EQ(function.GetErrorText(), "");

    // The creator is still set at this point, yet the tree from outside takes precedence: 9 comes
    // out instead of the creator's 4.
    function.SetTree(TKaOperatorNode::CreateExtendedConstant(9.0L));
    function.Evaluate();
    EXPECT_EQ(function.Value, 9.0L) << "a tree set from outside is evaluated as it is";
    EXPECT_EQ(runs, 1);
}

TEST_F(TreeFunctionTest, ParserAsCreator) {
    TKaMathTreeFunction function;
    TKaMathParser* parser = WithParser(function, "2*x");
    function.Evaluate();
    EXPECT_EQ(function.Value, 6.0L);
    EXPECT_EQ(function.GetErrorText(), "");

    parser->SetText("2*");
    EXPECT_EQ(function.Tree(), nullptr) << "SetText drops the tree";
    function.Evaluate();
    EXPECT_EQ(function.Value, 0.0L);
    EXPECT_EQ(function.GetErrorText(), "Syntaxfehler");

    parser->SetText("x_1");
    EXPECT_EQ(function.GetErrorText(), "") << "SetText clears the function's text";
    function.Evaluate();
    EXPECT_EQ(parser->ErrorPos, 2);
    parser->SetText("x+1");
    function.Evaluate();
    EXPECT_EQ(parser->ErrorPos, 0) << "a good parse clears the position";
    EXPECT_EQ(function.Value, 4.0L);

    {
        // SetText must come before the guard reads NodeCount. It frees the three nodes of x+1;
        // counted while still alive, they would raise the limit and leave room for five new nodes,
        // enough for this formula. As it stands there is room for two, and the three leaves alone
        // exceed that.
        parser->SetText("x+1+x");
        MaxNodeCountGuard limit(NodeCount() + 2);
        function.Evaluate();
        EXPECT_EQ(function.GetErrorText(), "Syntaxfehler") << "the live-node limit as well";
        EXPECT_EQ(function.Tree(), nullptr);
    }

    parser->SetText("x+1");
    function.Evaluate();
    parser->SetText("x+1");
    EXPECT_EQ(function.Tree(), nullptr) << "the same text still drops the tree";
    // The new value is set between SetText and Evaluate, so the 11 shows that the fresh parse
    // picks up the stored x rather than the 3 it started with.
    function.SetVariable("x", 10.0L);
    function.Evaluate();
    EXPECT_EQ(function.Value, 11.0L);
}

TEST_F(TreeFunctionTest, EvaluationNeverRaises) {
    struct Case {
        TKaEvaluateRoutine Routine;
        const char* Text;
        const char* Why;
    };
    const Case cases[] = {
        {[](TKaOperatorNode&, std::byte*) { throw EMissingNode("fehlt"); }, "Syntaxfehler",
         "a missing node"},
        {[](TKaOperatorNode&, std::byte*) { throw std::runtime_error("anything"); },
         "Interner Fehler", "any other failure"},
    };
    // A new function per case keeps a text or tree from the previous case out of the result. The
    // node holds 1, so a Value of 0 shows that the failure reset it.
    for (const Case& c : cases) {
        TKaMathTreeFunction function;
        function.SetTree(TKaOperatorNode::CreateExtendedConstant(1.0L));
        function.Tree()->EvaluateRoutine = c.Routine;
        EXPECT_NO_THROW(function.Evaluate()) << c.Why;
        EXPECT_EQ(function.GetErrorText(), c.Text) << c.Why;
        EXPECT_EQ(function.Value, 0.0L) << c.Why;
    }

    TKaMathTreeFunction function;
    int runs = 0;
    function.SetCreator(new CountingCreator(&function, &runs, true));
    EXPECT_NO_THROW(function.Evaluate());
    EXPECT_EQ(function.GetErrorText(), "kaputt") << "a failing creator leaves its own text";
    // With FailText empty, Execute throws while ErrorText is empty too, and the function has to
    // supply the general text itself.
    auto* silent = new CountingCreator(&function, &runs, true);
    silent->FailText.clear();
    function.SetCreator(silent);
    EXPECT_NO_THROW(function.Evaluate());
    EXPECT_EQ(function.GetErrorText(), "Interner Fehler")
        << "a creator failing without a text is still a failure";

    // This text parses, so the failure comes from evaluating the tree; "sin)" below already fails
    // in the parser and leaves nothing to evaluate.
    TKaMathParser* parser = WithParser(function, "ln(0)");
    function.Evaluate();
    EXPECT_EQ(function.GetErrorText(), "Fehler bei Gleitkomma-Operation")
        << "the evaluation's own message";
    parser->SetText("sin)");
    function.Evaluate();
    EXPECT_EQ(function.GetErrorText(), "Syntaxfehler") << "a ) without ( is refused";
}

TEST_F(TreeFunctionTest, Variables) {
    TKaMathTreeFunction function;
    // Neither reading nor writing creates a variable; only a declaration or a parse does.
    EXPECT_THROW(function.GetVariable("a"), ENotExistingVariable);
    EXPECT_THROW(function.SetVariable("a", 1.0L), ENotExistingVariable);
    // WithParser declares x only, so a doesn't exist until Evaluate parses the text, and it starts
    // at 0.
    WithParser(function, "a+1");
    function.Evaluate();
    EXPECT_EQ(function.GetVariable("A"), 0.0L) << "the parse made a; names ignore case";

    function.SetVariable("a", 2.5L);
    function.DeclareVariable("A");
    EXPECT_EQ(function.GetVariable("a"), 2.5L) << "declaring an existing variable keeps it";
    function.DeclareVariable("neu");
    EXPECT_EQ(function.GetVariable("neu"), 0.0L);

    const int index = function.VariableIndex("a");
    // The index is used for access below, so a -1 has to end the test here.
    ASSERT_GE(index, 0);
    EXPECT_EQ(function.VariableName(index), "a");
    function.SetVariableValue(index, 7.0L);
    EXPECT_EQ(function.VariableValue(index), 7.0L);
    EXPECT_EQ(function.VariableIndex("b"), -1);
    EXPECT_EQ(function.VariableName(-1), "");
    EXPECT_EQ(function.VariableName(function.VariableCount()), "");
}

TEST_F(TreeFunctionTest, CopiesAreIndependent) {
    // Copying is checked with a tree present, which must be cloned, and without one, where the
    // copied parser has to build it later.
    for (bool parsedFirst : {true, false}) {
        TKaMathTreeFunction source;
        WithParser(source, "x*2");
        if (parsedFirst)
            source.Evaluate();
        TKaMathTreeFunction copy;
        copy.DeclareVariable("old");
        copy.Assign(source);
        EXPECT_EQ(copy.VariableIndex("old"), -1) << "the copy's store is replaced";
        EXPECT_EQ(copy.GetVariable("x"), 3.0L);
        EXPECT_NE(copy.Creator(), source.Creator()) << "the parser is copied";
        EXPECT_EQ(static_cast<TKaMathParser*>(copy.Creator())->Text(), "x*2");
        // If the copied parser still pointed to the source, its next run would hand the tree to
        // the wrong function.
        EXPECT_EQ(copy.Creator()->MathFunction, &copy);
        EXPECT_EQ(copy.Tree() != nullptr, parsedFirst) << "the tree is cloned when there is one";

        // The copy gives 5*2 = 10 and the source 3*2 = 6. A cloned tree whose leaf still read the
        // source's store would give 6 for both.
        copy.SetVariable("x", 5.0L);
        copy.Evaluate();
        source.Evaluate();
        EXPECT_EQ(copy.Value, 10.0L) << "the copy reads its own x";
        EXPECT_EQ(source.Value, 6.0L) << "the source keeps its x";
        EXPECT_EQ(source.GetVariable("x"), 3.0L);
    }
}

TEST_F(TreeFunctionTest, SharedCreator) {
    int runs = 0;
    // The creator is declared outside the block so that it outlives both functions, and Shared is
    // set before either of them holds it.
    CountingCreator shared(nullptr, &runs, false);
    shared.Shared = true;
    {
        TKaMathTreeFunction function;
        shared.MathFunction = &function;
        function.SetCreator(&shared);
        TKaMathTreeFunction copy;
        copy.Assign(function);
        EXPECT_EQ(copy.Creator(), &shared) << "a shared creator is not copied";
        copy.SetCreator(nullptr);
    } // neither function destroys the creator, which lives on this stack
    EXPECT_TRUE(shared.Shared);
}

TEST_F(TreeFunctionTest, BaseCopyByName) {
    TKaMathTreeFunction source;
    TKaMathTreeFunction destination;
    source.DeclareVariable("x");
    source.SetVariable("x", 2.0L);
    destination.DeclareVariable("X");
    destination.DeclareVariable("y");
    source.SetVariable("x", 8.0L);
    // The qualified name calls the base version even if the tree function overrides it. The x goes
    // into the destination's X, and the destination's extra y is no obstacle.
    source.TKaMathFunction::AssignTo(destination);
    EXPECT_EQ(destination.GetVariable("x"), 8.0L) << "the base copies values by name";
    source.DeclareVariable("z");
    EXPECT_THROW(source.TKaMathFunction::AssignTo(destination), ENotExistingVariable)
        << "a variable the destination lacks stops the copy";
}

TEST_F(TreeFunctionTest, CopyOntoItself) {
    TKaMathTreeFunction function;
    WithParser(function, "x+1");
    function.Evaluate();
    // Assign replaces the destination's variables and creator, which here are also what it reads
    // from. The result 3+1 = 4 needs both x and the formula to survive.
    function.Assign(function);
    function.Evaluate();
    EXPECT_EQ(function.Value, 4.0L) << "copying a function onto itself changes nothing";
}

} // namespace
} // namespace kalmor
