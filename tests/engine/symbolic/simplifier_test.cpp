// Tests of the simplifier: the rewrite rules pass by pass, the repeated simplification, and
// that simplifying keeps the value of random formulas.
#include "engine/symbolic/simplifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/symbolic/differencer.h"
#include "engine/symbolic/tree_structure.h"
#include "engine/tree/node_codes.h"
#include "engine/tree/node_errors.h"
#include "engine/values/data_type.h"
#include "engine/values/var_depot.h"
#include "tests/engine/symbolic/random_formula.h"
#include "tests/engine/symbolic/symbolic_fixture.h"

namespace kalmor::testing {
namespace {

struct RewriteCase {
    const char* Formula;
    const char* OnePass;
    const char* Stable;
    const char* Why;
};

constexpr RewriteCase RewriteCases[] = {
    {"x+0", "x", "x", "zero term dropped"},
    {"2+3", "5", "5", "constants of a sum folded"},
    {"x+2+3", "x+5", "x+5", "the sum constant goes last"},
    {"x+x", "2*x", "2*x", "equal variables counted"},
    {"x-x", "0", "0", "a variable and its negation cancel"},
    {"x*1", "x", "x", "factor 1 dropped"},
    {"2*3*x", "x*6", "x*6", "the product constant goes last"},
    {"0*(x+1)", "0", "0", "factor 0 ends the product"},
    {"0/x", "0", "0", "zero dividend"},
    {"x/0", "x/0", "x/0", "division by zero left for evaluation"},
    {"x/2/3", "x/6", "x/6", "constant divisors folded"},
    {"6/2", "6/2", "6/2", "a constant dividend is not divided out"},
    {"x^0", "1", "1", "zero exponent"},
    {"1^x", "1", "1", "base 1"},
    {"x^1", "x", "x", "exponent 1 dropped"},
    {"x^2^3", "x^6", "x^6", "whole exponents merge"},
    {"0^2", "0", "0", "zero base, positive exponent"},
    {"2^3", "2^3", "2^3", "constant powers are not folded"},
    {"-(-x)", "x", "x", "double negation"},
    {"x*(-y)", "-x*y", "-x*y", "the sign moves to the first factor"},
    {"(-x)*(-y)", "x*y", "x*y", "two signs cancel"},
    {"5", "5", "5", "a lone constant stays"},
    {"sin(x)", "sin(x)", "sin(x)", "a function call has no rule of its own"},
    {"x-x+y-y", "0", "0", "every term cancels"},
    {"1*1", "1", "1", "every factor is 1"},
    {"x+x-x", "1*x", "x", "net count 1 gives 1*x, the next pass x"},
    {"2+(-5)+x", "x-3", "x-3", "negative sum constant printed as a difference"},
    {"x+2-2", "x+0", "x", "a zero sum constant is appended, then dropped"},
    {"0^0", "1", "1", "the zero-exponent rule comes first"},
    {"0^(-1)", "0^(-1)", "0^(-1)", "zero base with a negated exponent stays"},
    {"a^(b^c)", "a^(b^c)", "a^(b^c)", "an exponent that is a power stays nested"},
    {"(a^b)^c", "a^b^c", "a^b^c", "a power base is flattened"},
    {"(x^2)^0.5", "x^2^0.5", "x^2^0.5", "not merged: the value is abs(x)"},
    {"x^0.5^2", "x^1", "x", "merged, the later exponent is whole"},
    {"x^y^2^3", "x^y^6", "x^y^6", "whole later exponents merge after a variable one"},
    {"x^2^y^3", "x^2^y^3", "x^2^y^3", "a variable later exponent blocks the merge"},
    {"x-y+(-x)+y", "0", "0", "negated variables inside a nested sum"},
    {"x-x-x", "-x", "-x", "net count -1 gives the negation"},
    {"x*(-2)", "-x*2", "-x*2", "negated constant factor"},
    {"(x+y)+(x+y)", "2*x+2*y", "2*x+2*y", "nested sums dissolved before counting"},
};

class SimplifierTest : public SymbolicTest {};

TEST_F(SimplifierTest, OnePassAndStableTexts) {
    for (const RewriteCase& c : RewriteCases) {
        auto once = Parsed(c.Formula);
        SimplifyOnce(*once);
        EXPECT_EQ(Printed(*once), c.OnePass) << c.Formula << ": " << c.Why;
        auto stable = Parsed(c.Formula);
        Simplify(*stable);
        EXPECT_EQ(Printed(*stable), c.Stable) << c.Formula << ": " << c.Why;
    }
}

TEST_F(SimplifierTest, NegativeConstantBecomesNegation) {
    TKaMathTreeFunction function;
    function.SetTree(TKaOperatorNode::CreateExtendedConstant(-3.0L));
    SimplifyOnce(function);
    ASSERT_EQ(function.Tree()->Code, opNeg);
    EXPECT_EQ(function.Tree()->Child(0)->LeafValue(), 3.0L);
    EXPECT_EQ(Printed(function), "-3");
}

TEST_F(SimplifierTest, EmptyFunctionStaysEmpty) {
    TKaMathTreeFunction function;
    SimplifyOnce(function);
    Simplify(function);
    EXPECT_EQ(function.Tree(), nullptr);
}

// Names that differ in letter case share a count, but only exact names are combined: leaves
// of two stores, named x and X, are never merged into one term.
TEST_F(SimplifierTest, SumCombinesExactNamesOnly) {
    TKaVarDepot lower;
    TKaVarDepot upper;
    TKaMathTreeFunction function;
    NodePtr sum = TKaOperatorNode::Create(dtExtended, opAdd);
    sum->AddChild(-1, TKaOperatorNode::CreateVariable(dtExtended, "x", lower));
    sum->AddChild(-1, TKaOperatorNode::CreateVariable(dtExtended, "X", upper));
    sum->AddChild(-1, TKaOperatorNode::CreateVariable(dtExtended, "x", lower));
    function.SetTree(std::move(sum));
    SimplifyOnce(function);
    // The list holds the name of the last term, x; only the two x leaves are combined.
    EXPECT_EQ(Printed(function), "X+2*x");
}

// A tree bound in another store (as an antiderivative is) is simplified without adding
// variables to the function's own store; the flattening pass keeps the text and is printed.
TEST_F(SimplifierTest, LeavesTheStoresAlone) {
    auto source = Parsed("(a*b)*(c*a)");
    TKaMathTreeFunction function;
    function.SetTree(source->Tree()->Clone(&source->VarDepot()));
    Simplify(function);
    EXPECT_EQ(Printed(function), "a*b*c*a");
    EXPECT_EQ(function.VariableCount(), 0);
    EXPECT_EQ(source->VariableCount(), 3);
}

TEST_F(SimplifierTest, NodeLimitLeavesAValidTreeAndNoLeak) {
    auto function = Parsed("x+x+y+y+2+3");
    {
        MaxNodeCountGuard limit(NodeCount() + 2); // the holder and one more node
        EXPECT_THROW(SimplifyOnce(*function), ETooMuchInstances);
    }
    ASSERT_NE(function->Tree(), nullptr);
    Simplify(*function);
    EXPECT_EQ(Printed(*function), "2*x+2*y+5");
}

TEST_F(SimplifierTest, KeepsTheValueOfRandomFormulas) {
    RandomFormula generator(20261222);
    int compared = 0;
    for (int round = 0; round < 300; ++round) {
        const std::string text = generator.Next(4);
        auto original = Parsed(text);
        auto simplified = Parsed(text);
        Simplify(*simplified);
        for (const Extended x : {0.3L, 0.7L, 1.3L, 1.9L}) {
            Extended before = 0.0L;
            Extended after = 0.0L;
            if (!ValueAt(*original, x, before) || std::fabs(before) > 1e12L)
                continue;
            ASSERT_TRUE(ValueAt(*simplified, x, after))
                << text << " -> " << Printed(*simplified) << " at " << static_cast<double>(x);
            EXPECT_NEAR(static_cast<double>(after), static_cast<double>(before),
                        1e-12 * (1.0 + std::fabs(static_cast<double>(before))))
                << text << " -> " << Printed(*simplified);
            ++compared;
        }
    }
    EXPECT_GT(compared, 300);
}

// Simplify judges most passes without printing; it must stop exactly where repeating passes
// until the printed text is unchanged stops. The raw derivatives bring nested products and
// negative constants, whose passes change the tree but often not its text.
TEST_F(SimplifierTest, StopsWhereThePrintedTextStopsChanging) {
    RandomFormula generator(777);
    for (int round = 0; round < 150; ++round) {
        const std::string text = generator.Next(4);
        auto source = Parsed(text);
        for (const bool derived : {false, true}) {
            TKaMathTreeFunction fast;
            TKaMathTreeFunction plain;
            NodePtr tree = derived ? DeriveSubtree(*source->Tree(), "x", fast.VarDepot())
                                   : source->Tree()->Clone(&fast.VarDepot());
            plain.SetTree(tree->Clone(&plain.VarDepot()));
            fast.SetTree(std::move(tree));
            Simplify(fast);
            std::string before = Printed(plain);
            for (;;) {
                SimplifyOnce(plain);
                std::string after = Printed(plain);
                if (after == before)
                    break;
                before = std::move(after);
            }
            EXPECT_EQ(Printed(fast), before) << text << (derived ? " derived" : "");
        }
    }
}

// Near the live-node limit the text before a pass is printed instead of rebuilt later; the
// outcome is the same.
TEST_F(SimplifierTest, SameOutcomeCloseToTheNodeLimit) {
    auto source = Parsed("x^2*sin(x)*exp(x)/(x+1)");
    TKaMathTreeFunction reference;
    reference.SetTree(DeriveSubtree(*source->Tree(), "x", reference.VarDepot()));
    TKaMathTreeFunction tight;
    tight.SetTree(reference.Tree()->Clone(&tight.VarDepot()));
    Simplify(reference);
    const int size = TreeSize(*tight.Tree());
    MaxNodeCountGuard limit(NodeCount() + size / 2);
    Simplify(tight);
    EXPECT_EQ(Printed(tight), Printed(reference));
}

} // namespace
} // namespace kalmor::testing
