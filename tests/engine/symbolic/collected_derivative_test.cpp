// The derivatives with like terms collected: the values of the rules' derivatives, a small
// result where the rules' one explodes, and the trees the form does not cover.
#include "engine/symbolic/collected_derivative.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/symbolic/differencer.h"
#include "engine/tree/node_codes.h"
#include "engine/tree/node_count.h"
#include "tests/engine/symbolic/symbolic_fixture.h"

namespace kalmor::testing {
namespace {

// Compares CollectedDerivative with the derivatives made by the rules, first by value and then by
// size, and checks that formulas outside its form give a null tree. The value test derives the
// rules' tree one order at a time, while the collected derivative of each order is made straight
// from the source; the size test goes through the differencer instead. Each result tree is built
// with, or cloned into, the variable store of the function that holds it.
class CollectedDerivativeTest : public SymbolicTest {};

// Walks the whole subtree and adds 1 for each node that is not a leaf, so an operator over two
// leaves counts 1.
int Operators(const TKaOperatorNode& node) {
    int count = IsLeafCode(node.Code) ? 0 : 1;
    for (const TKaOperatorNode* child : node.Children)
        count += Operators(*child);
    return count;
}

TEST_F(CollectedDerivativeTest, ValuesAreTheRulesDerivatives) {
    const char* formulas[] = {"sin(x)*exp(x^2)",
                              "x^2*sin(x)*exp(x)",
                              "(x^2+1)/(x-1)",
                              "arctan(x)/sqrt(1+x^2)",
                              "sqrt(x^2+1)/(x+2)",
                              "arctan(x)+ln(x+10)-cosh(x/10)",
                              "(x+1)*(x+2)*(x+3)*(x+4)*(x+5)",
                              "a*x^3-sinh(2*x)/3",
                              "cos(sin(x))",
                              "ln(x)^2"};
    const MaxNodeCountGuard nodes(4000000); // the rules' fifth derivatives are large
    for (const char* text : formulas) {
        auto source = Parsed(text);
        // A clone, because rules is replaced by its own derivative in each pass, while the tree in
        // source must stay underived for CollectedDerivative.
        NodePtr rules = source->Tree()->Clone(&source->VarDepot());
        for (int order = 1; order <= 5; ++order) {
            SCOPED_TRACE(std::string(text) + ", order " + std::to_string(order));
            rules = DeriveSubtree(*rules, "x", source->VarDepot());
            TKaMathTreeFunction collected;
            collected.SetTree(CollectedDerivative(*source->Tree(), "x", order, collected.VarDepot(),
                                                  20000, 2000000, [] {}));
            ASSERT_NE(collected.Tree(), nullptr);
            TKaMathTreeFunction expected;
            // Cloned once more, so that rules itself remains for the next order.
            expected.SetTree(rules->Clone(&expected.VarDepot()));
            for (const Extended x : {0.3L, 0.7L, 1.6L}) {
                // The two functions have separate variable stores, so the constant needs the same
                // value in both. Only one of the formulas uses it.
                collected.DeclareVariable("a");
                collected.SetVariable("a", 1.5L);
                expected.DeclareVariable("a");
                expected.SetVariable("a", 1.5L);
                Extended a = 0.0L;
                Extended b = 0.0L;
                ASSERT_TRUE(ValueAt(collected, x, a));
                ASSERT_TRUE(ValueAt(expected, x, b));
                // The tolerance is relative above 1 and fixed at 1e-12 below, so a value of 5000
                // may differ by 5e-9 and one near zero is not held to an unreachable relative
                // precision.
                EXPECT_NEAR(static_cast<double>(a), static_cast<double>(b),
                            1e-12 * std::max(1.0, std::fabs(static_cast<double>(b))))
                    << "at " << static_cast<double>(x);
            }
        }
    }
}

TEST_F(CollectedDerivativeTest, HighOrdersStaySmall) {
    // The rules' tenth derivative has about half a million operators; collected, a sum of
    // 11 products with the sine and 10 with the cosine.
    auto source = Parsed("sin(x)*exp(x^2)");
    auto result = std::make_unique<TKaMathTreeFunction>();
    auto* differencer = new TKaMathDifferencer(result.get());
    result->SetCreator(differencer);
    differencer->SetSourceFunction(source.get());
    differencer->VarName = "x";
    for (const int order : {10, 20}) {
        // The same differencer runs twice, so the tree of order 20 has to replace that of order
        // 10.
        differencer->SetOrder(order);
        differencer->Execute();
        ASSERT_TRUE(differencer->ErrorText.empty()) << order;
        ASSERT_NE(result->Tree(), nullptr);
        // One bound of 20 * 123 = 2460 operators serves both orders, so doubling the order may not
        // make the tree explode.
        EXPECT_LE(Operators(*result->Tree()), 20 * 123) << order;
    }
}

TEST_F(CollectedDerivativeTest, TreesOutsideTheFormAreLeft) {
    // A null result, not an exception, tells the caller that the formula cannot be collected.
    for (const char* text : {"abs(x)", "x^x", "2^x", "tan(x)", "x!"}) {
        auto source = Parsed(text);
        TKaMathTreeFunction collected;
        EXPECT_EQ(CollectedDerivative(*source->Tree(), "x", 3, collected.VarDepot(), 20000, 2000000,
                                      [] {}),
                  nullptr)
            << text;
    }
}

} // namespace
} // namespace kalmor::testing
