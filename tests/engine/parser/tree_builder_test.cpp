// Tests of the tree builder and the parse failures: tree shapes, messages, clean-up, nesting.
#include "engine/parser/tree_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "engine/functions/creator_errors.h"
#include "engine/functions/tree_function.h"
#include "engine/parser/math_parser.h"
#include "engine/parser/nesting_limit.h"
#include "engine/parser/template_to_tree.h"
#include "engine/parser/tokenizer.h"
#include "engine/platform/engine_messages.h"
#include "engine/tree/node_codes.h"
#include "engine/tree/node_count.h"
#include "engine/tree/node_errors.h"
#include "engine/values/data_type.h"
#include "engine/values/var_depot.h"
#include "tests/engine/parser/parser_test_support.h"

namespace kalmor {
namespace {

using testing::Repeated;
using testing::TreeText;

// Fixture that runs the tokenizer and the builder directly, without the parser facade, so their
// own exceptions reach the test. Parse returns the tree, and Shape turns it into text for
// comparison.
class TreeBuilderTest : public testing::NodeCountTest {
  protected:
    // The tokenizer, token list and builder all end with this call while the tree lives on, so the
    // tree has to own its nodes by then.
    NodePtr Parse(const std::string& text) {
        TKaMathRealTokenizer tokenizer(Depot);
        const auto tokens = tokenizer.Tokenize(text);
        TKaRealMathTreeBuilder builder;
        return builder.Build(*tokens);
    }
    std::string Shape(const std::string& text) {
        const NodePtr tree = Parse(text);
        // An empty formula yields no tree and no exception, hence the null check before the tree
        // is read.
        return tree ? TreeText(*tree) : "null";
    }

    // Kept in the fixture so that the variables outlast the trees Parse returns.
    TKaVarDepot Depot;
};

TEST_F(TreeBuilderTest, Shapes) {
    struct Case {
        const char* Text;
        const char* Tree;
        const char* Why;
    };
    // Equal operators in a row gather in one node, while a change of operator makes the node so
    // far the first child of a new one. That is decided while minus is still an operator of its
    // own: "x-y+z" changes from minus to plus and therefore nests as add(add(x,neg(y)),z),
    // although both end up as sums.
    const Case cases[] = {
        {"1+2*3", "add(1,mul(2,3))", "* below +"},
        {"(1+2)*3", "mul(add(1,2),3)", "brackets"},
        {"x+y+z", "add(x,y,z)", "equal operators share one node"},
        {"x*y/z", "div(mul(x,y),z)", "a change of operator nests what came before"},
        {"x-y-z", "add(x,neg(y),neg(z))", "a minus chain becomes one sum of negations"},
        {"x-y+z", "add(add(x,neg(y)),z)", "minus then plus"},
        {"2^3^2", "pow(2,3,2)", "powers gather from the left"},
        {"-x^2", "neg(pow(x,2))", "the negation takes the power"},
        {"-2*3", "neg(mul(2,3))", "and the product"},
        {"-2+3", "add(neg(2),3)", "but not the sum"},
        {"2^(-1)", "pow(2,neg(1))", "a negation in brackets"},
        {"sin x^2", "pow(sin(x),2)", "a function takes the base expression after it"},
        {"sin(x)^2", "pow(sin(x),2)", "the same with brackets"},
        {"sin sin x", "sin(sin(x))", "function names nest"},
        {"3!!", "fact(fact(3))", "postfix operators nest"},
        {"2^3!", "pow(2,fact(3))", "! binds tighter than ^"},
        {"", "null", "no tokens, no tree"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shape(c.Text), c.Tree) << c.Text << " — " << c.Why;
}

TEST_F(TreeBuilderTest, FinishedTreesHoldNoTwoOperandMinus) {
    // The subtractions sit at three depths, so the replacement has to reach the innermost one:
    // (1-1) becomes add(1,neg(1)), which is then negated inside the next sum, and so on outwards.
    const NodePtr tree = Parse("5-3-1-(2-1-(1-1))");
    EXPECT_EQ(TreeText(*tree), "add(5,neg(3),neg(1),neg(add(2,neg(1),neg(add(1,neg(1))))))");
}

// Text -> exception class, message and ErrorPos, read from the tokenizer and builder; through
// the parser facade every one of them is "Syntaxfehler" with the same ErrorPos.
TEST_F(TreeBuilderTest, Failures) {
    struct Case {
        const char* Text;
        // A reference because type_info objects cannot be copied; those named by typeid exist
        // until the program ends.
        const std::type_info& Class;
        std::string Message;
        // Set for a trailing sign or an illegal character. Bad numerals and failures in the
        // builder leave it at 0.
        int ErrorPos;
        const char* Why;
    };
    // Begins with the closing quote of the operator name. A case puts the opening part in front,
    // so "+" gives: Operator "+" Error: Argument fehlt!
    const std::string argumentMissing = "\" Error: Argument fehlt!";
    const Case cases[] = {
        {"+", typeid(ESyntaxError), "Plusoperator als letztes Zeichen nicht gestattet.", 1,
         "a lone sign"},
        {"(+", typeid(ESyntaxError), "Plusoperator als letztes Zeichen nicht gestattet.", 2,
         "a sign at the end after ("},
        {" 1.2.3 ", typeid(EBadValue), "Numerischer Wert wurde erwartet: \"1.2.3\"", 0,
         "two decimal points; the message quotes the normalized text"},
        {"x+2e", typeid(EBadValue), "Numerischer Wert wurde erwartet: \"x+2e\"", 0,
         "an exponent without digits"},
        {"2exp(1)", typeid(EBadValue), "Numerischer Wert wurde erwartet: \"2exp(1)\"", 0,
         "the numeral scan takes 2e"},
        {"1e5000", typeid(EBadValue), "Numerischer Wert wurde erwartet: \"1e5000\"", 0,
         "outside the Extended range"},
        {"x_1", typeid(EBadToken), "Illegales Zeichen: _", 2, "no underscore in names"},
        {"1+ä", typeid(EBadToken), "Illegales Zeichen: ä", 3, "a whole UTF-8 character"},
        {"1,5", typeid(EBadToken), "Illegales Zeichen: ,", 2, "the comma with a decimal point"},
        {"2x", typeid(ESyntaxError), "Syntaxfehler! Wahrscheinlich fehlt ein Operator!", 0,
         "no implicit multiplication"},
        {"2 3", typeid(ESyntaxError), "Syntaxfehler! Wahrscheinlich fehlt ein Operator!", 0,
         "two operands"},
        {"1+2)", typeid(ESyntaxError), "Syntaxfehler! Wahrscheinlich fehlt ein Operator!", 0,
         "a ) too many"},
        {"2^-1", typeid(ESyntaxError), "Fehler in Basisexpression: Unbekanntes Token!", 0,
         "minus after ^ is the two-operand minus"},
        {"++2", typeid(ESyntaxError), "Fehler in Basisexpression: Unbekanntes Token!", 0,
         "the second plus is an operator"},
        {"{x}", typeid(ESyntaxError), "Fehler in Basisexpression: Unbekanntes Token!", 0,
         "a brace token"},
        {"(1+2", typeid(EMissMatchingBracket), "Klammer zu fehlt!", 0, "no closing bracket"},
        {"()", typeid(EMissMatchingBracket), "Klammer zu fehlt!", 0, "empty brackets"},
        {"sin()", typeid(EMissMatchingBracket), "Klammer zu fehlt!", 0, "empty argument"},
        {"(2+)", typeid(EMissingNode), "Operator \"+" + argumentMissing, 0, "no right operand"},
        {"(2-)", typeid(EMissingNode), "Operator \"" + argumentMissing, 0,
         "the two-operand minus has an empty text"},
        {"(-)", typeid(EMissingNode), "Operator \"-" + argumentMissing, 0, "negation of nothing"},
        {"(!)", typeid(ESyntaxError), "Fehler in Basisexpression: Unbekanntes Token!", 0,
         "factorial of nothing"},
        {")", typeid(ESyntaxError), "Klammer auf fehlt!", 0, "a ) without ("},
        {")+3", typeid(ESyntaxError), "Klammer auf fehlt!", 0, "wherever it stands"},
        {"sin)", typeid(ESyntaxError), "Klammer auf fehlt!", 0, "also as an argument"},
        {"(1)+)", typeid(ESyntaxError), "Klammer auf fehlt!", 0, "after a closed pair"},
        {"2+", typeid(EKaTokenListError), "Listenindex außerhalb des zulässigen Bereichs", 0,
         "the tokens end where an operand is due"},
        {"-", typeid(EKaTokenListError), "Listenindex außerhalb des zulässigen Bereichs", 0,
         "a lone negation"},
        {"sin", typeid(EKaTokenListError), "Listenindex außerhalb des zulässigen Bereichs", 0,
         "a function without argument"},

    };
    // Each text is tried twice: first through tokenizer and builder, to see the exact exception,
    // then through the parser, to see what is left of it for a user of the facade.
    for (const Case& c : cases) {
        // Declared outside the try block because ErrorPos is read after the exception has been
        // caught.
        TKaMathRealTokenizer tokenizer(Depot);
        try {
            // Declared inside the try block, so the list and its nodes are gone before the node
            // count is checked.
            const auto tokens = tokenizer.Tokenize(c.Text);
            TKaRealMathTreeBuilder builder;
            builder.Build(*tokens);
            // Reached only if nothing was thrown. It does not end the test, so the remaining
            // checks and cases still run.
            ADD_FAILURE() << c.Text << " parsed — " << c.Why;
        } catch (const std::exception& e) {
            // Caught through the base class, typeid of the reference gives the class actually
            // thrown. The match is exact: a class derived from the expected one would fail.
            EXPECT_EQ(typeid(e), c.Class) << c.Text << " — " << c.Why;
            EXPECT_EQ(e.what(), c.Message) << c.Text << " — " << c.Why;
        }
        EXPECT_EQ(tokenizer.ErrorPos, c.ErrorPos) << c.Text << " — " << c.Why;
        EXPECT_EQ(NodeCount(), StartCount()) << c.Text << ": token nodes left alive";

        // The second way stands outside any try block: Execute has to turn the failure into field
        // values, and an exception escaping here would fail the test.
        TKaMathTreeFunction function;
        auto* parser = new TKaMathParser(&function);
        function.SetCreator(parser);
        parser->SetText(c.Text);
        parser->Execute();
        EXPECT_EQ(parser->ErrorText, "Syntaxfehler") << c.Text;
        // The position is handed on unchanged, even though the facade replaces the message by a
        // general one.
        EXPECT_EQ(parser->ErrorPos, c.ErrorPos) << c.Text;
        // A failed parse must not leave a partly built tree in the function.
        EXPECT_EQ(function.Tree(), nullptr) << c.Text;
    }
}

TEST_F(TreeBuilderTest, NodeLimitInTheFinalPass) {
    // 5-3 makes three token nodes; replacing the opSub needs two more while it still lives.
    for (int spare : {3, 4}) {
        // With 3 spare nodes the first replacement node already fails; with 4 the first is made
        // and the second fails. The two values thus test the clean-up before and in the middle of
        // the replacement.
        MaxNodeCountGuard limit(NodeCount() + spare);
        EXPECT_THROW(Parse("5-3"), ETooMuchInstances) << spare;
        EXPECT_EQ(NodeCount(), StartCount()) << spare;
    }
    // Exactly enough: three token nodes plus two new ones at the peak. The finished tree needs
    // only four, as the subtraction node is dropped after its replacement.
    MaxNodeCountGuard limit(NodeCount() + 5);
    EXPECT_EQ(TreeText(*Parse("5-3")), "add(5,neg(3))");
}

// Brackets and function names open at once, and the levels of the finished tree, are bounded.
TEST_F(TreeBuilderTest, NestingLimit) {
    const int limit = MaxNestingDepth;
    struct Case {
        std::string Text;
        bool Accepted;
        const char* Why;
    };
    // Two different things are bounded. Plain brackets leave no node, so they count while open;
    // factorials open nothing and count as tree levels. "1-(x)" ends as add(1,neg(x)), two levels
    // for each repetition plus the leaf, so limit / 2 repetitions exceed an even limit, while "-("
    // adds just one level each time.
    const Case cases[] = {
        {Repeated("(", limit) + "x" + Repeated(")", limit), true, "deepest brackets"},
        {Repeated("(", limit + 1) + "x" + Repeated(")", limit + 1), false, "one bracket more"},
        {Repeated("sin ", limit - 1) + "x", true, "functions: the tree has limit levels"},
        {Repeated("sin ", limit) + "x", false, "one function more"},
        {"x" + Repeated("!", limit - 1), true, "factorials make levels without brackets"},
        {"x" + Repeated("!", limit), false, "one factorial more"},
        {Repeated("-(", limit / 2) + "x" + Repeated(")", limit / 2), true, "negations in brackets"},
        {Repeated("1-(", limit / 2) + "x" + Repeated(")", limit / 2), false,
         "each minus adds a negation level in the finished tree"},
        {Repeated("(", 100000) + "x" + Repeated(")", 100000), false, "far too deep"},
        {Repeated("sin ", 5000) + "x", false, "far too deep without brackets"},
    };
    for (const Case& c : cases) {
        TKaMathRealTokenizer tokenizer(Depot);
        // Outside the try block because the tokenizer does not limit nesting: even the row with
        // 200001 tokens has to pass here and be refused by Build.
        const auto tokens = tokenizer.Tokenize(c.Text);
        TKaRealMathTreeBuilder builder;
        if (c.Accepted) {
            const NodePtr tree = builder.Build(*tokens);
            // Measures the finished tree once more, so that acceptance by the builder and the
            // limit on tree levels cannot drift apart.
            EXPECT_FALSE(NestingExceeds(*tree, 1)) << c.Why;
        } else {
            try {
                builder.Build(*tokens);
                ADD_FAILURE() << c.Why;
            } catch (const ESyntaxError& e) {
                EXPECT_EQ(e.what(), std::string(MsgNestingTooDeep)) << c.Why;
            }
        }
        // The token list is still in scope here, so the count shows that Build leaves no nodes in
        // it, whether it returns a tree or throws.
        EXPECT_EQ(NodeCount(), StartCount()) << c.Why;
    }
}

TEST_F(TreeBuilderTest, TemplatesOnTrees) {
    struct Case {
        const char* Template;
        const char* Tree;
        const char* Why;
    };
    // In these cases {0} is the sum add(a,1) and {1} is the variable b. The sum goes in as a unit,
    // so "{0}*{1}" needs no brackets to give mul(add(a,1),b).
    const Case cases[] = {
        {"{0}*{1}", "mul(add(a,1),b)", "a placeholder stands for a whole subtree"},
        {"{0}*ln({0})-{0}", "add(mul(add(a,1),ln(add(a,1))),neg(add(a,1)))",
         "each occurrence is a copy"},
        {"-{0}/{1}^2", "neg(div(add(a,1),pow(b,2)))", "a leading minus is a negation"},
        {"{1}*k", "mul(b,k)", "a template may name a variable of its own"},
    };
    for (const Case& c : cases) {
        // The given nodes take their variables from a store of their own, separate from Depot. It
        // is declared first in the loop body, so it is destroyed after the nodes and the tree.
        TKaVarDepot source;
        // Built anew for each case, since TemplateToTree takes both nodes over by move.
        NodePtr node0 = TKaOperatorNode::Create(dtExtended, opAdd);
        node0->AddChild(-1, TKaOperatorNode::CreateVariable(dtExtended, "a", source));
        node0->AddChild(-1, TKaOperatorNode::CreateExtendedConstant(1.0L));
        NodePtr node1 = TKaOperatorNode::CreateVariable(dtExtended, "b", source);
        const NodePtr tree = TemplateToTree(c.Template, std::move(node0), std::move(node1), Depot);
        EXPECT_EQ(TreeText(*tree), c.Tree) << c.Template << " — " << c.Why;
    }
    // Checked after the loop, which works because Depot is shared by the cases and keeps the k
    // that the last template introduced.
    EXPECT_GE(Depot.IndexOf("k"), 0) << "template variables are bound in the given store";
}

TEST_F(TreeBuilderTest, PlaceholderOperandsAreNeverOperators) {
    // A copy of a sum sits in an operand token; it must not take part as the operator "+".
    NodePtr sum = TKaOperatorNode::Create(dtExtended, opAdd);
    // The sum is complete with two operands of its own. If its node code were mistaken for an
    // operator token, "x{0}" could pass as a formula; as an operand it stands next to x with no
    // operator between them and is refused.
    sum->AddChild(-1, TKaOperatorNode::CreateExtendedConstant(1.0L));
    sum->AddChild(-1, TKaOperatorNode::CreateExtendedConstant(2.0L));
    // The second node may be null here because the template does not use {1}.
    EXPECT_THROW(TemplateToTree("x{0}", std::move(sum), nullptr, Depot), ESyntaxError);
    // Only {0} and {1} can be filled, so {2} stays a brace token, which the builder does not
    // accept as an operand.
    EXPECT_THROW(TemplateToTree("{2}", TKaOperatorNode::CreateExtendedConstant(1.0L),
                                TKaOperatorNode::CreateExtendedConstant(2.0L), Depot),
                 ESyntaxError)
        << "an unused placeholder number is a brace token; both given nodes are destroyed";
}

} // namespace
} // namespace kalmor
