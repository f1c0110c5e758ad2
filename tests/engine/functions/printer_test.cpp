// Tests of expression printing: the corpus, the bracket cases and printing failures.
#include "engine/functions/printer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "engine/functions/tree_function.h"
#include "engine/parser/math_parser.h"
#include "engine/tree/node_codes.h"
#include "engine/values/data_type.h"
#include "engine/values/var_depot.h"
#include "tests/engine/parser/parser_test_support.h"

namespace kalmor {
namespace {

// Builds trees by hand, so a test controls the exact node structure and does not depend on how the
// parser would read a text.
class PrinterTest : public testing::NodeCountTest {
  protected:
    // A negative value makes a single constant node, which is a different tree from a negation
    // above a positive constant. The bracket cases need both, and C(-3) and N(opNeg, C(3)) must
    // both print as x-3 when added to x.
    NodePtr C(Extended value) { return TKaOperatorNode::CreateExtendedConstant(value); }
    NodePtr V(const char* name) { return TKaOperatorNode::CreateVariable(dtExtended, name, Depot); }
    // Children are taken by value and moved into the new node, so nested calls hand each subtree
    // to its parent. The fold runs from left to right and so keeps the operand order, which
    // matters for opDiv and opPow. Without children it does nothing and leaves the bare node that
    // UnprintableTrees relies on.
    template <typename... Children> NodePtr N(std::uint16_t code, Children... children) {
        NodePtr node = TKaOperatorNode::Create(dtExtended, code);
        (node->AddChild(-1, std::move(children)), ...);
        return node;
    }

    // Shared by the variables of one test. The trees are local to the test bodies and so are gone
    // before this member is destroyed.
    TKaVarDepot Depot;
};

// Every formula of the corpus prints as its second column and that text evaluates to the
// value of the formula.
TEST_F(PrinterTest, Corpus) {
    const auto rows = testing::ReadDataTable("parse_corpus.txt");
    // An empty table would let the loop below pass without checking anything.
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        // The columns are the formula, its printed text, its value and the reason for the row.
        ASSERT_EQ(row.size(), 4u) << row[0];
        const std::string& formula = row[0];
        const std::string& printed = row[1];
        const Extended expected = std::stold(row[2]);
        // Both texts must print as the second column. The second pass shows that printing is
        // stable: the printed text, parsed again, gives itself and the same value.
        for (const std::string& text : {formula, printed}) {
            TKaMathTreeFunction function;
            auto* parser = new TKaMathParser(&function);
            function.SetCreator(parser);
            // The values are set before the text is parsed and evaluated, and they are the ones on
            // which the third column rests.
            for (auto [name, value] : {std::pair{"x", 3.0L}, {"y", 2.0L}, {"z", 5.0L}}) {
                function.DeclareVariable(name);
                function.SetVariable(name, value);
            }
            parser->SetText(text);
            function.Evaluate();
            // Checked before text and value, because neither says anything about the printer if
            // the evaluation failed.
            ASSERT_EQ(function.GetErrorText(), "") << text << " — " << row[3];
            EXPECT_EQ(FunctionText(function), printed) << text << " — " << row[3];
            // The tolerance is purely relative, so a row whose expected value is 0 must come out
            // as exactly 0.
            EXPECT_NEAR(static_cast<double>(function.Value), static_cast<double>(expected),
                        1e-14 * std::fabs(static_cast<double>(expected)))
                << text << " — " << row[3];
        }
    }
}

TEST_F(PrinterTest, Brackets) {
    struct Case {
        // A recipe instead of a finished tree: the loop calls it when the row is due, and the tree
        // lives for that one pass only.
        std::function<NodePtr()> Tree;
        const char* Text;
        const char* Why;
    };
    // The table rests on two rules. A leading minus needs no brackets at the very front but gets
    // them deeper inside, so (−x)·y prints as -x*y alone and as 1+(-x)*y in a sum. Powers read
    // from left to right, so x^y^z means (x^y)^z and a power as exponent keeps its brackets.
    const Case cases[] = {
        {[&] { return N(opAdd, V("x"), N(opNeg, C(3))); }, "x-3", "a negation takes no +"},
        {[&] { return N(opAdd, V("x"), C(-3)); }, "x-3", "nor a negative number"},
        {[&] { return N(opAdd, V("x"), C(0)); }, "x+0", "zero is not negative"},
        {[&] { return N(opMul, N(opNeg, V("x")), V("y")); }, "-x*y",
         "a negation leads the whole formula without brackets"},
        {[&] { return N(opAdd, C(1), N(opMul, N(opNeg, V("x")), V("y"))); }, "1+(-x)*y",
         "deeper it needs them"},
        {[&] { return N(opMul, V("y"), N(opNeg, V("x"))); }, "y*(-x)", "and as second factor"},
        {[&] { return N(opMul, C(-2), V("x")); }, "-2*x", "a negative number at the front"},
        {[&] { return N(opAdd, C(1), N(opMul, C(-2), V("x"))); }, "1+(-2)*x",
         "a negative number deeper"},
        {[&] { return N(opPow, C(-2), C(2)); }, "(-2)^2",
         "-2^2 would read as -(2^2): the base keeps its brackets even at the front"},
        {[&] { return N(opDiv, N(opNeg, V("x")), V("y")); }, "(-x)/y",
         "a divided negation keeps brackets"},
        {[&] { return N(opDiv, V("x"), N(opMul, V("y"), V("z"))); }, "x/(y*z)",
         "a product as divisor"},
        {[&] { return N(opDiv, N(opMul, V("x"), V("y")), V("z")); }, "x*y/z",
         "a product as dividend"},
        {[&] { return N(opPow, V("x"), N(opPow, V("y"), V("z"))); }, "x^(y^z)",
         "a power as exponent"},
        {[&] { return N(opPow, N(opPow, V("x"), V("y")), V("z")); }, "x^y^z", "a power as base"},
        {[&] { return N(opPow, N(opMul, V("x"), V("y")), C(2)); }, "(x*y)^2", "a product as base"},
        {[&] { return N(opPow, N(opFact, V("x")), C(2)); }, "x!^2", "a factorial as base"},
        {[&] { return N(opNeg, N(opAdd, V("a"), V("b"))); }, "-(a+b)", "negation of a sum"},
        {[&] { return N(opNeg, N(opMul, V("a"), V("b"))); }, "-a*b", "negation of a product"},
        {[&] { return N(opNeg, N(opNeg, V("a"))); }, "-(-a)", "negation of a negation"},
        {[&] { return N(opNeg, C(-3)); }, "-(-3)", "negation of a negative number"},
        {[&] { return N(opFact, C(3)); }, "3!", "factorial of a number"},
        {[&] { return N(opFact, N(opAdd, V("x"), C(1))); }, "(x+1)!", "factorial of a sum"},
        {[&] { return N(opFact, C(-2)); }, "(-2)!", "-2! would be -(2!)"},
        {[&] { return N(fnSin, N(opAdd, V("x"), C(1))); }, "sin(x+1)", "function brackets"},
        {[&] { return N(fnSin, V("a"), V("b")); }, "sin(a, b)", "several arguments"},
        {[&] { return N(opAdd, N(opAdd, V("y"), N(opAdd, N(opNeg, V("x")), V("z"))), C(1)); },
         "y-x+z+1", "a sum that starts with a negation takes no + either"},
        {[&] { return N(opAdd, V("x"), N(opAdd, C(-2), V("y"))); }, "x-2+y",
         "nor one that starts with a negative number"},
        {[&] { return N(opAdd, C(-2), V("y")); }, "-2+y", "a negative number leads a sum"},
    };
    for (const Case& c : cases) {
        const NodePtr tree = c.Tree();
        // The second argument says that the text starts at the front of the whole formula, where a
        // leading minus may stand without brackets.
        EXPECT_EQ(PrintNode(*tree, true), c.Text) << c.Why;
    }
}

TEST_F(PrinterTest, PrintOperandAlone) {
    const NodePtr product = N(opMul, N(opNeg, V("x")), V("y"));
    // The arguments are the parent, the operand's index in it, the operand itself and whether it
    // stands at the front. Only the last differs between the two calls, and it alone decides about
    // the brackets around -x.
    EXPECT_EQ(PrintOperand(*product, 0, *product->Child(0), true), "-x");
    EXPECT_EQ(PrintOperand(*product, 0, *product->Child(0), false), "(-x)");
}

TEST_F(PrinterTest, FunctionText) {
    TKaMathTreeFunction function;
    EXPECT_EQ(FunctionText(function), "") << "no tree, empty text";

    // The sum has 201 terms and 401 characters, enough to show a text that is cut off. It nests to
    // the left, so it also prints without brackets.
    std::string formula = "x";
    for (int i = 0; i < 200; ++i)
        formula += "+x";
    auto* parser = new TKaMathParser(&function);
    function.SetCreator(parser);
    parser->SetText(formula);
    // Nothing is evaluated in this test, so the parser is run directly to give the function its
    // tree.
    parser->Execute();
    EXPECT_EQ(FunctionText(function), formula) << "long formulas print whole";
}

TEST_F(PrinterTest, UnprintableTrees) {
    struct Case {
        std::function<NodePtr()> Tree;
        const char* Why;
    };
    // N without children leaves an operator or function with no operand. The third row hides such
    // a node below a valid product, so the failure has to travel up from a deeper level.
    const Case cases[] = {
        {[&] { return N(fnSin); }, "a function without argument"},
        {[&] { return N(opAdd); }, "a sum without operands"},
        {[&] { return N(opMul, V("x"), N(opNeg)); }, "a negation without operand, deeper"},
        {[&] { return N(opFact); }, "a factorial without operand"},
    };
    for (const Case& c : cases) {
        TKaMathTreeFunction function;
        function.SetTree(c.Tree());
        // A snapshot taken before printing, to be compared once the exception has been caught.
        const std::string before = testing::TreeText(*function.Tree());
        // Written as a try block because the message is checked too, not only the type of the
        // exception. The failure line after the call is reached only if nothing was thrown.
        try {
            FunctionText(function);
            ADD_FAILURE() << c.Why;
        } catch (const EKaMathTreeFunction& e) {
            EXPECT_STREQ(e.what(), "Fehler in Funktionsstringerstellung!") << c.Why;
        }
        // A failed print must leave the function's tree as it was, so that the caller can go on
        // using it.
        EXPECT_EQ(testing::TreeText(*function.Tree()), before) << "tree unchanged: " << c.Why;
    }
}

} // namespace
} // namespace kalmor
