// Property tests over random trees and texts: printing reads back, failures leave no node.
#include <gtest/gtest.h>

#include <pthread.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "engine/functions/printer.h"
#include "engine/functions/tree_function.h"
#include "engine/parser/math_parser.h"
#include "engine/parser/nesting_limit.h"
#include "engine/parser/template_to_tree.h"
#include "engine/tree/node_codes.h"
#include "engine/tree/node_count.h"
#include "engine/values/data_type.h"
#include "engine/values/var_depot.h"
#include "tests/engine/parser/parser_test_support.h"

namespace kalmor {
namespace {

// Random trees of the finished codes over x, y and z, with constants that print exactly.
class TreeGenerator {
  public:
    TreeGenerator(std::uint32_t seed, TKaVarDepot& depot) : Random_(seed), Depot_(depot) {}

    NodePtr Make(int depth) {
        if (depth == 0 || Pick(5) == 0)
            return Leaf();
        static constexpr std::uint16_t functions[] = {fnSin, fnCos, fnExp,    fnSqrt,
                                                      fnAbs, fnLn,  fnArcTan, fnFrac};
        switch (Pick(9)) {
        case 0:
        case 1:
            return Operator(opAdd, depth);
        case 2:
            return Operator(opMul, depth);
        case 3:
            return Operator(opDiv, depth);
        case 4: { // small exponents keep the values in range
            NodePtr node = TKaOperatorNode::Create(dtExtended, opPow);
            node->AddChild(-1, Make(depth - 1));
            node->AddChild(-1, Pick(2) ? TKaOperatorNode::CreateExtendedConstant(Pick(4))
                                       : TKaOperatorNode::CreateExtendedConstant(-1.0L));
            return node;
        }
        case 5:
        case 6: {
            NodePtr node = TKaOperatorNode::Create(dtExtended, opNeg);
            node->AddChild(-1, Make(depth - 1));
            return node;
        }
        case 7: {
            NodePtr node = TKaOperatorNode::Create(dtExtended, opFact);
            node->AddChild(-1, Pick(2) ? Leaf() : Make(depth - 1));
            return node;
        }
        default: {
            NodePtr node = TKaOperatorNode::Create(dtExtended, functions[Pick(8)]);
            node->AddChild(-1, Make(depth - 1));
            return node;
        }
        }
    }

  private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(Random_); }

    NodePtr Leaf() {
        static constexpr const char* names[] = {"x", "y", "z"};
        if (Pick(2))
            return TKaOperatorNode::CreateVariable(dtExtended, names[Pick(3)], Depot_);
        // Quarters from -4 to 4: exact in binary and in the printed text.
        return TKaOperatorNode::CreateExtendedConstant((Pick(33) - 16) / 4.0L);
    }

    NodePtr Operator(std::uint16_t code, int depth) {
        NodePtr node = TKaOperatorNode::Create(dtExtended, code);
        const int count = 2 + Pick(2);
        for (int i = 0; i < count; ++i)
            node->AddChild(-1, Make(depth - 1));
        return node;
    }

    std::mt19937 Random_;
    TKaVarDepot& Depot_;
};

class RoundTripTest : public testing::NodeCountTest {};

// Reads text into a new function with the variables of source; the function's text and value.
struct Reading {
    std::string Text;
    std::string ErrorText;
    long double Value;
};

Reading ReadBack(TKaMathTreeFunction& source, const std::string& text) {
    TKaMathTreeFunction function;
    for (int i = 0; i < source.VariableCount(); ++i) {
        function.DeclareVariable(source.VariableName(i));
        function.SetVariable(source.VariableName(i), source.VariableValue(i));
    }
    auto* parser = new TKaMathParser(&function);
    function.SetCreator(parser);
    parser->SetText(text);
    function.Evaluate();
    return {function.Tree() ? FunctionText(function) : "", function.GetErrorText(), function.Value};
}

// Printing a tree and parsing the text gives a tree that evaluates to the same value (up to
// the rounding of regrouped sums and products) or to the same failure, and prints the same.
// The reading may gather left-nested equal operators into one node, which can move a leading
// negative factor to the front of the formula, where it prints without brackets; from the
// first reading on the text is stable.
TEST_F(RoundTripTest, PrintedTreesReadBack) {
    TKaMathTreeFunction original;
    for (auto [name, value] : {std::pair{"x", 0.75L}, {"y", 1.5L}, {"z", 2.25L}}) {
        original.DeclareVariable(name);
        original.SetVariable(name, value);
    }
    TreeGenerator generator(20261222u, original.VarDepot());
    int compared = 0;
    int samePrint = 0;
    const int rounds = 3000;
    for (int round = 0; round < rounds; ++round) {
        original.SetTree(generator.Make(1 + round % 6));
        const std::string text = FunctionText(original);
        original.Evaluate();
        const Reading first = ReadBack(original, text);
        ASSERT_NE(first.ErrorText, "Syntaxfehler") << text;
        const Reading second = ReadBack(original, first.Text);
        EXPECT_EQ(second.Text, first.Text) << "tree " << testing::TreeText(*original.Tree());
        samePrint += first.Text == text;
        EXPECT_EQ(first.ErrorText, original.GetErrorText()) << text;
        EXPECT_EQ(second.ErrorText, original.GetErrorText()) << text;
        if (original.GetErrorText().empty() && first.ErrorText.empty()) {
            const long double scale = std::fmax(1.0L, std::fabs(original.Value));
            EXPECT_LE(std::fabs(first.Value - original.Value), 1e-12L * scale) << text;
            EXPECT_EQ(second.Value, first.Value) << text;
            ++compared;
        }
    }
    EXPECT_GT(compared, rounds / 3) << "most random trees evaluate";
    EXPECT_GT(samePrint, rounds * 9 / 10) << "nearly every tree prints the same at once";
}

// Cut and spoilt formulas fail somewhere in the tokenizer or the builder; each failure leaves
// no node alive and reaches the user as "Syntaxfehler".
TEST_F(RoundTripTest, FailuresLeaveNoNode) {
    const char* formulas[] = {
        "sin(x)*exp(0-x)",     "(x+1)*(x+2)*(x+3)", "arctan(x)+ln(x+10)-cosh(x/10)",
        "-(x^2-3!)/sqrt(2*x)", "x-y+z-1*2/3^4!",    "{0}*ln({0})-{0}",
    };
    const char spoilers[] = {'(', ')', '+', '-', '*', '/', '^', '!', '_', '{', '}', ' ', 'x', '1'};
    std::mt19937 random(7u);
    TKaVarDepot depot;
    int failures = 0;
    for (const std::string formula : formulas) {
        for (std::size_t cut = 0; cut <= formula.size(); ++cut) {
            for (int variant = 0; variant < 4; ++variant) {
                std::string text = formula.substr(0, cut);
                if (variant > 0)
                    text.insert(random() % (text.size() + 1), 1, spoilers[random() % 14]);
                const int before = NodeCount();
                try {
                    TemplateToTree(text, TKaOperatorNode::CreateExtendedConstant(2.0L), nullptr,
                                   depot);
                } catch (const std::exception&) {
                    ++failures;
                }
                ASSERT_EQ(NodeCount(), before) << text;

                TKaMathTreeFunction function;
                auto* parser = new TKaMathParser(&function);
                function.SetCreator(parser);
                parser->SetText(text);
                parser->Execute();
                ASSERT_TRUE(parser->ErrorText.empty() || parser->ErrorText == "Syntaxfehler");
                ASSERT_EQ(parser->ErrorText.empty(),
                          function.Tree() != nullptr ||
                              text.find_first_not_of(' ') == std::string::npos)
                    << text;
            }
        }
    }
    EXPECT_GT(failures, 200);
}

// The deepest formulas the parser accepts go through every walk of this layer on a 2 MiB
// stack: parse, evaluate, print, copy, destroy. A chain of equal operators at the node limit
// stays one flat node.
void* DeepFormulas(void* failures) {
    const int limit = MaxNestingDepth;
    const std::string texts[] = {
        testing::Repeated("(", limit) + "x" + testing::Repeated(")", limit),
        testing::Repeated("sin(", limit / 2 - 1) + "x" + testing::Repeated(")", limit / 2 - 1),
        testing::Repeated("sin ", limit - 1) + "x",
        "x" + testing::Repeated("!", limit - 1),
        testing::Repeated("-(", limit / 2) + "x" + testing::Repeated(")", limit / 2),
        testing::Repeated("x-(", limit / 2 - 1) + "x" + testing::Repeated(")", limit / 2 - 1),
        testing::Repeated("x*y/", limit / 2 - 2) + "x",
        "x" + testing::Repeated("+x", 4998),
    };
    int& count = *static_cast<int*>(failures);
    for (const std::string& text : texts) {
        TKaMathTreeFunction function;
        function.DeclareVariable("x");
        function.SetVariable("x", 0.5L);
        auto* parser = new TKaMathParser(&function);
        function.SetCreator(parser);
        parser->SetText(text);
        function.Evaluate();
        if (function.Tree() == nullptr)
            ++count;
        const std::string printed = FunctionText(function);
        TKaMathTreeFunction copy;
        copy.Assign(function);
        copy.Evaluate();
        if (FunctionText(copy) != printed || printed.empty())
            ++count;
    }
    return nullptr;
}

TEST_F(RoundTripTest, DeepestFormulasOnASmallStack) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 2u << 20);
    int failures = 0;
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, DeepFormulas, &failures), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_EQ(failures, 0);
}

} // namespace
} // namespace kalmor
