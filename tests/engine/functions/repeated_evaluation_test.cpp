// Tests of repeated evaluation: from the second evaluation on, a tree function evaluates its
// dtExtended tree through a flattened form, which must give the value and the text of the
// node-by-node evaluation bit for bit, failures and their repetitions included.
#include "engine/functions/tree_function.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/parser/math_parser.h"
#include "engine/platform/random.h"
#include "engine/tree/extended_bytes.h"
#include "engine/tree/operator_node.h"
#include "engine/tree/routine_binding.h"
#include "engine/values/data_type.h"
#include "engine/values/single_variable.h"
#include "tests/engine/node_count_test.h"

namespace kalmor {
namespace {

constexpr Extended Inf = std::numeric_limits<Extended>::infinity();
constexpr Extended NaN = std::numeric_limits<Extended>::quiet_NaN();

// A formula parsed into a tree function with the variables x and y.
struct Parsed {
    explicit Parsed(const std::string& text) {
        auto* parser = new TKaMathParser(&Function);
        Function.SetCreator(parser);
        Function.DeclareVariable("x");
        Function.DeclareVariable("y");
        parser->SetText(text);
        Function.Evaluate(); // builds the tree
    }
    void Set(Extended x, Extended y) {
        Function.SetVariable("x", x);
        Function.SetVariable("y", y);
    }
    TKaMathTreeFunction Function;
};

struct Outcome {
    Extended Value;
    std::string Text;
};

// The node-by-node evaluation: a clone of the tree handed over afresh each time.
Outcome NodeByNode(Parsed& reference, Extended x, Extended y) {
    reference.Set(x, y);
    reference.Function.SetTree(reference.Function.Tree()->Clone(&reference.Function.VarDepot()));
    reference.Function.Evaluate();
    return {reference.Function.Value, reference.Function.ErrorText};
}

// The routine evaluation of a clone, without the value entries of dtExtended nodes: the
// reference of the node-by-node evaluation.
Outcome ByRoutines(Parsed& reference, Extended x, Extended y) {
    reference.Set(x, y);
    NodePtr tree = reference.Function.Tree()->Clone(&reference.Function.VarDepot());
    BindRoutineEvaluation(*tree);
    alignas(16) std::byte result[16] = {};
    tree->Evaluate(result);
    return {ReadExtended(result), tree->ErrorText};
}

bool SameBits(Extended a, Extended b) {
    if (std::isnan(a) && std::isnan(b))
        return true;
    return std::memcmp(&a, &b, ExtendedBytes) == 0;
}

class RepeatedEvaluationTest : public testing::NodeCountTest {
  protected:
    // Evaluates text at every point three times over (so runs follow runs, failures and
    // successes in every order) and compares each outcome with the node-by-node one.
    static void ExpectSameAsNodeByNode(const std::string& text,
                                       const std::vector<std::pair<Extended, Extended>>& points) {
        Parsed repeated(text);
        Parsed reference(text);
        if (!repeated.Function.Tree())
            return; // a syntax error: nothing to evaluate
        for (int round = 0; round < 3; ++round) {
            for (const auto& [x, y] : points) {
                const Outcome expected = NodeByNode(reference, x, y);
                repeated.Set(x, y);
                repeated.Function.Evaluate();
                EXPECT_TRUE(SameBits(repeated.Function.Value, expected.Value))
                    << text << " at x = " << static_cast<double>(x)
                    << ", y = " << static_cast<double>(y) << ": "
                    << static_cast<double>(repeated.Function.Value) << " instead of "
                    << static_cast<double>(expected.Value);
                EXPECT_EQ(repeated.Function.ErrorText, expected.Text)
                    << text << " at x = " << static_cast<double>(x);
            }
        }
    }
};

const std::vector<std::pair<Extended, Extended>>& Points() {
    static const std::vector<std::pair<Extended, Extended>> points = {
        {0.5L, 2.0L},   {0.0L, 0.0L},      {-1.5L, 3.0L},    {1e2000L, -1e2000L},
        {3.0L, -0.25L}, {-0.0L, 1e-4940L}, {Inf, 1.0L},      {NaN, 2.0L},
        {2.0L, Inf},    {1e4000L, 0.5L},   {7.0L, 1e-3000L},
    };
    return points;
}

TEST_F(RepeatedEvaluationTest, EveryStepAndEveryFailureAsNodeByNode) {
    struct Case {
        const char* Text;
        const char* Why;
    };
    const Case cases[] = {
        {"2*x+1", "constant times variable, plus a constant"},
        {"x^2+3*x-7", "square, subtracted constant"},
        {"sqrt(x^2+1)/(x+2)", "function, quotient of computed operands"},
        {"(x+1)*(x+2)*(x+3)*(x+4)*(x+5)", "n-ary product of computed factors"},
        {"x-y-x*y-(x-y)", "negated variables and a negated subtree"},
        {"-x*-y/-x", "negated leaves as first operand and divisor"},
        {"x/y", "division by a variable that is 0 at some points"},
        {"x/(y-y)", "division by a computed 0"},
        {"1/(x*x)", "an overflow that the division would turn into 0"},
        {"x*x*x/(x*x)", "overflow on both sides of a quotient"},
        {"arctan(x*x)", "an overflow a function would turn into a finite value"},
        {"zero(x*y)+sgn(x*x*x)", "functions that hide an overflow"},
        {"x*x-x*x", "inf - inf"},
        {"(x*x)^0+(y*y)^x", "powers of overflowed bases"},
        {"x^y+y^x+x^-y", "powers with variable exponents, negated exponent"},
        {"x^0.5+(x+1)^(y+1)", "power of computed operands"},
        {"ln(x)+sqrt(y)", "functions that refuse arguments"},
        {"x!+y!", "factorial"},
        {"(x+y)^3-(x-y)^2", "cube and square of computed bases"},
        {"2^20000*x", "constant overflow"},
        {"0*x", "zero times an infinite or NaN variable"},
        {"x", "a single variable leaf"},
        {"-x", "a single negated leaf"},
        {"3", "a single constant"},
        {"-(2)+x*(-(3))", "negated constants"},
        {"sin(cos(tan(x)))*exp(-y)", "nested functions"},
        {"1e4000/x", "a division that overflows"},
        {"x+1e-4940", "a subnormal constant"},
        {"sqr(x)+abs(-y)+sqrt(x*y)", "functions taken without a call, sqrt of negatives and NaN"},
        {"((x*y+2)*x-y)*2+x", "products followed by sums, joined into one step"},
        {"x/(y+2)*(x+1)/(x-y)+2*y", "operands of two leaves beside a held value, joined"},
        {"(0.5*x+1)+(y*x+2)+(x*x+y)-(3*x+y)+(2*y+1e4931)*x",
         "sums of products plus a leaf, joined into one step"},
        {"((0.1*x+2)*x+0.5)*x+(x+0.3)*(1.1+x)+(0.7*x+1e-320)+(3*x+0.1)+x*0.25",
         "joined steps with constants exact as doubles or not, the variable from a register"},
        {"y*(y+1)*(y+2)+x*(x+y)^x+sin(y)*(y+0.5)-y*2",
         "the variable read most kept in a register across calls and powers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Why);
        ExpectSameAsNodeByNode(c.Text, Points());
    }
}

TEST_F(RepeatedEvaluationTest, RandomNumbersAdvanceOncePerEvaluation) {
    // A formula with rnd must draw exactly as many numbers as node-by-node evaluation does,
    // also when an evaluation fails after drawing.
    for (const char* text : {"rnd(x)+x", "rnd(1)/x", "x*rnd(2)*x*x"}) {
        std::vector<Outcome> first;
        std::vector<Outcome> second;
        for (std::vector<Outcome>* outcomes : {&first, &second}) {
            RandomSeedGuard seed(7);
            Parsed parsed(text);
            for (Extended x : {1.0L, 0.0L, 1e2000L, 2.0L, 3.0L}) {
                if (outcomes == &first) {
                    outcomes->push_back(NodeByNode(parsed, x, 0.0L));
                } else {
                    parsed.Set(x, 0.0L);
                    parsed.Function.Evaluate();
                    outcomes->push_back({parsed.Function.Value, parsed.Function.ErrorText});
                }
            }
        }
        for (std::size_t i = 0; i < first.size(); ++i) {
            EXPECT_TRUE(SameBits(first[i].Value, second[i].Value)) << text << " #" << i;
            EXPECT_EQ(first[i].Text, second[i].Text) << text << " #" << i;
        }
    }
}

// Random formulas over x and y with every operator, negations, functions, constants from 0
// to far beyond the range, so that overflows, refusals and domain errors happen anywhere.
class FormulaGenerator {
  public:
    explicit FormulaGenerator(std::uint32_t seed) : Random_(seed) {}

    std::string Next(int depth) {
        if (depth == 0 || Pick(5) == 0)
            return Leaf();
        switch (Pick(10)) {
        case 0:
            return Next(depth - 1) + "+" + Next(depth - 1);
        case 1:
            return Next(depth - 1) + "-" + Next(depth - 1);
        case 2:
            return "(" + Next(depth - 1) + ")*(" + Next(depth - 1) + ")";
        case 3:
            return "(" + Next(depth - 1) + ")/(" + Next(depth - 1) + ")";
        case 4:
            return "(" + Next(depth - 1) + ")^(" + Next(depth - 1) + ")";
        case 5:
            return "(" + Next(depth - 1) + ")^" + std::to_string(Pick(4));
        case 6:
            return "(-" + Next(depth - 1) + ")";
        case 7:
            return Leaf() + "*" + Leaf() + "-" + Leaf() + "/" + Leaf();
        default:
            return Function() + "(" + Next(depth - 1) + ")";
        }
    }

  private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(Random_); }

    std::string Leaf() {
        static constexpr const char* Leaves[] = {"x", "y", "x",      "y",       "2",    "0.5", "0",
                                                 "1", "3", "1e2000", "1e-2000", "(-x)", "(-2)"};
        return Leaves[Pick(13)];
    }

    std::string Function() {
        static constexpr const char* Names[] = {"sin",  "exp",    "ln",   "sqrt", "arctan", "sqr",
                                                "tan",  "cot",    "abs",  "sgn",  "zero",   "frac",
                                                "cosh", "arcsin", "heav", "round"};
        return Names[Pick(16)];
    }

    std::mt19937 Random_;
};

TEST_F(RepeatedEvaluationTest, RandomFormulasAsNodeByNode) {
    FormulaGenerator generator(20261222u);
    for (int i = 0; i < 400; ++i)
        ExpectSameAsNodeByNode(generator.Next(4), Points());
}

TEST_F(RepeatedEvaluationTest, NodeByNodeAsTheRoutineEvaluation) {
    // The value entries of dtExtended nodes pass values in registers; the byte blocks of the
    // routine evaluation must give the same value and text.
    FormulaGenerator generator(20261226u);
    for (int i = 0; i < 400; ++i) {
        const std::string text = generator.Next(4);
        Parsed reference(text);
        Parsed byRoutines(text);
        if (!reference.Function.Tree())
            continue; // a syntax error: nothing to evaluate
        for (const auto& [x, y] : Points()) {
            const Outcome expected = ByRoutines(byRoutines, x, y);
            const Outcome actual = NodeByNode(reference, x, y);
            EXPECT_TRUE(SameBits(actual.Value, expected.Value))
                << text << " at x = " << static_cast<double>(x)
                << ", y = " << static_cast<double>(y) << ": " << static_cast<double>(actual.Value)
                << " instead of " << static_cast<double>(expected.Value);
            EXPECT_EQ(actual.Text, expected.Text) << text << " at x = " << static_cast<double>(x);
        }
    }
}

TEST_F(RepeatedEvaluationTest, ANewTreeIsEvaluatedAfresh) {
    // The flattened form stands for one tree: a tree handed over or taken out is not run
    // through the old form.
    Parsed parsed("x+1");
    parsed.Set(2.0L, 0.0L);
    parsed.Function.Evaluate();
    parsed.Function.Evaluate();
    EXPECT_EQ(parsed.Function.Value, 3.0L);
    parsed.Function.SetTree(TKaOperatorNode::CreateExtendedConstant(5.0L));
    parsed.Function.Evaluate();
    parsed.Function.Evaluate();
    EXPECT_EQ(parsed.Function.Value, 5.0L);
    NodePtr taken = parsed.Function.TakeTree();
    parsed.Function.SetTree(TKaOperatorNode::CreateExtendedConstant(6.0L));
    parsed.Function.Evaluate();
    EXPECT_EQ(parsed.Function.Value, 6.0L);
}

} // namespace
} // namespace kalmor
