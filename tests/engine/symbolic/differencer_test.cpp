// Tests of the differencer: the derivative rules text for text, orders above 1, the variable
// choice, the refusals and error texts, the live-node limit, and numerical agreement.
#include "engine/symbolic/differencer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/functions/creator_errors.h"
#include "engine/symbolic/simplifier.h"
#include "engine/symbolic/symbolic_errors.h"
#include "engine/symbolic/tree_structure.h"
#include "engine/tree/node_errors.h"
#include "tests/engine/symbolic/random_formula.h"
#include "tests/engine/symbolic/symbolic_fixture.h"

namespace kalmor::testing {
namespace {

// A source formula and a result function whose creator is a differencer on it.
struct Derivation {
    // Declared first and so destroyed last: the differencer holds only a plain pointer to this
    // formula, which must outlive it.
    std::unique_ptr<TKaMathTreeFunction> Source;
    std::unique_ptr<TKaMathTreeFunction> Result = std::make_unique<TKaMathTreeFunction>();
    // A plain pointer for the tests' convenience. SetCreator hands the object to Result, and
    // nothing here deletes it.
    TKaMathDifferencer* Differencer = nullptr;

    // Derives at once, so a test finds either a tree in Result or a text in ErrorText. Order and
    // variable have to be set before Execute. An empty var leaves the choice of the variable to
    // the differencer, and an order below 1 throws from SetOrder before anything is derived.
    Derivation(std::unique_ptr<TKaMathTreeFunction> source, int order, const std::string& var)
        : Source(std::move(source)) {
        Differencer = new TKaMathDifferencer(Result.get());
        Result->SetCreator(Differencer);
        Differencer->SetSourceFunction(Source.get());
        Differencer->SetOrder(order);
        Differencer->VarName = var;
        Differencer->Execute();
    }
};

// The derivative is compared at two stages, so a change in the rules and a change in the
// simplification show up separately.
struct DeriveCase {
    const char* Formula;
    const char* Var;
    int Order;
    const char* Raw;        // as the rules build it
    const char* Simplified; // after Simplify
    const char* Why;
};

// Texts must match character for character, the order of the factors included. For x^3 the power
// rule writes 3*x^(3-1) and leaves the subtraction to Simplify. Order 2 derives that unsimplified
// tree and gives 3*(3-1)*x^(3-1-1); simplified, the factors 3 and 2 become 6 and the exponent 1
// vanishes, which prints as x*6.
constexpr DeriveCase DeriveCases[] = {
    {"5", "", 1, "0", "0", "a constant"},
    {"x", "", 1, "1", "1", "the variable itself"},
    {"y", "x", 1, "0", "0", "another variable, x named"},
    {"x^3", "", 1, "3*x^(3-1)", "3*x^2", "power rule, exponent cleaned up later"},
    {"sin(2*x)", "", 1, "cos(2*x)*2", "cos(2*x)*2", "chain factor of a constant product"},
    {"x*sin(x)", "", 1, "sin(x)+x*cos(x)", "sin(x)+x*cos(x)", "product rule, x' left out"},
    {"1/x", "", 1, "-1/x^2", "-1/x^2", "dividend 1: the derivative of the divisor alone"},
    {"3/x", "", 1, "-3*1/x^2", "-3/x^2", "constant dividend"},
    {"2^x", "", 1, "exp(x*ln(2))*ln(2)", "exp(x*ln(2))*ln(2)", "variable exponent via exp-ln"},
    {"arccos(2*x)", "", 1, "(-1)/sqrt(1-sqr(2*x))*2", "(-1)/sqrt(1-sqr(2*x))*2",
     "negative constant and inner factor"},
    {"a*b^2", "", 1, "b^2", "b^2", "no x: the first variable in store order"},
    {"x^3", "", 2, "3*(3-1)*x^(3-1-1)", "x*6", "order 2 from the unsimplified order 1"},
    {"x^3", "", 3, "3*(3-1)*(3-1-1)*x^(3-1-1-1)", "6", "order 3"},
    {"ln(x)", "", 1, "1/x", "1/x", "logarithm of the variable"},
    {"exp(x^2)", "", 1, "exp(x^2)*2*x^(2-1)", "exp(x^2)*2*x", "chain rule with a power"},
    {"(x^2)^0.5", "", 1, "0.5*x^2^(0.5-1)*2*x^(2-1)", "x^2^(-0.5)*x", "x/abs(x), not 1"},
    {"x^2^0.5", "", 1, "0.5*x^2^(0.5-1)*2*x^(2-1)", "x^2^(-0.5)*x",
     "a flat power with a later exponent not whole is derived as nested"},
    {"X^2", "x", 1, "2*X^(2-1)", "2*X", "the variable matched without regard to case"},
};

class DifferencerTest : public SymbolicTest {};

TEST_F(DifferencerTest, RulesTextForText) {
    for (const DeriveCase& c : DeriveCases) {
        Derivation d(Parsed(c.Formula), c.Order, c.Var);
        ASSERT_TRUE(d.Differencer->ErrorText.empty()) << c.Formula;
        ASSERT_NE(d.Result->Tree(), nullptr) << c.Formula;
        EXPECT_EQ(Printed(*d.Result), c.Raw) << c.Formula << ": " << c.Why;
        // Works in place, so the raw text has to be printed before this call.
        Simplify(*d.Result);
        EXPECT_EQ(Printed(*d.Result), c.Simplified) << c.Formula << ": " << c.Why;
    }
}

TEST_F(DifferencerTest, PiecewiseFunctionsAndFactorialAreRefused) {
    struct Refusal {
        const char* Formula;
        const char* Message;
    };
    for (const Refusal& c :
         {Refusal{"abs(x)", "abs nicht stetig!"}, Refusal{"1+round(2*x)", "round nicht stetig!"},
          Refusal{"x!", "! nicht stetig!"}}) {
        Derivation d(Parsed(c.Formula), 1, "");
        EXPECT_EQ(d.Differencer->ErrorText, "Fehler im Differenzieren") << c.Formula;
        EXPECT_EQ(d.Result->Tree(), nullptr) << c.Formula;
        // Execute, run by the constructor above, reported only the general text. Called directly,
        // DeriveTree lets the exception through, and its message names the function that was
        // refused.
        auto source = Parsed(c.Formula);
        try {
            (void)d.Differencer->DeriveTree(*source->Tree(), "x", source->VarDepot());
            ADD_FAILURE() << c.Formula << " was derived";
        } catch (const EKaFunctionNotStetic& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
    }
    // A piecewise function free of the variable is a constant.
    Derivation constant(Parsed("abs(y)*x"), 1, "x");
    // The refusal depends on the variable: abs(y) does not contain x, so it is a constant factor
    // and is never derived itself. The derivative of abs(y)*x is then the factor alone.
    EXPECT_EQ(Printed(*constant.Result), "abs(y)");
}

TEST_F(DifferencerTest, OrderBelowOneIsRefused) {
    TKaMathTreeFunction result;
    TKaMathDifferencer differencer(&result);
    // A known order to start from, so that the check after each refused call shows that the old
    // value was kept.
    differencer.SetOrder(4);
    for (const int order : {0, -3}) {
        try {
            differencer.SetOrder(order);
            ADD_FAILURE() << order;
        } catch (const EKaIllegalDiffLevel& e) {
            EXPECT_EQ(e.Message(), "Es gibt keine " + std::to_string(order) + ". Ableitung!");
        }
        EXPECT_EQ(differencer.Order(), 4);
    }
}

TEST_F(DifferencerTest, SourceErrorsAndUnbuiltSources) {
    // With or without a variable named: the source's error is passed on.
    {
        // The formula breaks off after its operator, so building it fails. Both runs share this
        // source, and the second, which meets a source that has already failed, must report the
        // same text.
        auto source = Unbuilt("2*");
        for (const char* var : {"", "x"}) {
            TKaMathTreeFunction result;
            // Lives on the stack and is not made the creator of result, so the test drives it by
            // hand. Declared after result, it is also destroyed before it.
            TKaMathDifferencer differencer(&result);
            differencer.SetSourceFunction(source.get());
            differencer.VarName = var;
            differencer.Execute();
            EXPECT_EQ(differencer.ErrorText, "Syntaxfehler") << "variable '" << var << "'";
            EXPECT_EQ(result.Tree(), nullptr);
        }
    }
    // The variable named and the source not yet built: it is built first.
    auto source = Unbuilt("t^2+x");
    TKaMathTreeFunction result;
    TKaMathDifferencer differencer(&result);
    differencer.SetSourceFunction(source.get());
    differencer.VarName = "t";
    differencer.Execute();
    EXPECT_TRUE(differencer.ErrorText.empty());
    ASSERT_NE(result.Tree(), nullptr);
    Simplify(result);
    // With t named, x is a constant whose derivative 0 drops out of the sum.
    EXPECT_EQ(Printed(result), "2*t");
}

TEST_F(DifferencerTest, CopyKeepsOrderAndSourceButChoosesItsOwnVariable) {
    // The original is told to derive by y, which is not the variable the differencer would choose,
    // so a copied name would be noticed below.
    Derivation d(Parsed("x^4+y"), 2, "y");
    TKaMathTreeFunction copy;
    d.Result->AssignTo(copy);
    auto* copied = dynamic_cast<TKaMathDifferencer*>(copy.Creator());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->Order(), 2);
    // The formula is shared and not cloned, so d has to outlive the copy.
    EXPECT_EQ(copied->SourceFunction(), d.Source.get());
    EXPECT_TRUE(copied->VarName.empty());
    // With VarName empty, Execute chooses the variable and stores its name: x, although the
    // original was given y. The second derivative of x^4+y by x is 12*x^2, printed as x^2*12.
    copied->Execute();
    Simplify(copy);
    EXPECT_EQ(copied->VarName, "x");
    EXPECT_EQ(Printed(copy), "x^2*12");
}

TEST_F(DifferencerTest, HugeOrdersAnswerWithoutAllThePasses) {
    struct Case {
        const char* Formula;
        const char* Simplified;
        const char* Why;
    };
    constexpr Case Cases[] = {
        {"2*x+1", "0", "free of x after one order"},
        {"x*sin(y)", "0", "free of x after one order"},
        {"x^3", "0", "free of x only once simplified: the unsimplified way hits the limit"},
        {"exp(x)", "exp(x)", "every derivative is the same tree"},
        {"sin(x)", "sin(x)", "derivatives repeat every fourth order once simplified"},
        {"cos(3*x)", "cos(3*x)*3^2000000000", "never repeats, so it ends at the limit"},
    };
    for (const Case& c : Cases) {
        // Two thousand million passes would never finish in a test, so each row has to end early:
        // at a tree free of x, at a repetition or at the node limit. For sin(x) the period is 4
        // and 2000000000 = 4 * 500000000, so the answer is sin(x) itself.
        Derivation d(Parsed(c.Formula), 2000000000, "");
        // Each order multiplies this derivative by another 3, so no tree recurs. The run has to
        // end in the error text, and there is no result to simplify or print.
        if (std::string(c.Formula) == "cos(3*x)") {
            EXPECT_EQ(d.Differencer->ErrorText, "Fehler im Differenzieren") << c.Why;
            continue;
        }
        ASSERT_TRUE(d.Differencer->ErrorText.empty()) << c.Formula;
        Simplify(*d.Result);
        EXPECT_EQ(Printed(*d.Result), c.Simplified) << c.Formula << ": " << c.Why;
    }
}

TEST_F(DifferencerTest, LongDerivativesCanBeStopped) {
    // Many orders of a product that keeps growing: far more than a few milliseconds of work.
    auto source = Parsed("h*x^y");
    TKaMathTreeFunction result;
    auto* differencer = new TKaMathDifferencer(&result);
    result.SetCreator(differencer);
    differencer->SetSourceFunction(source.get());
    differencer->SetOrder(1000);
    differencer->VarName = "x";
    int calls = 0;
    // The return value is the request to stop: true here ends the derivation, false in the watcher
    // further down lets it go on.
    differencer->Progress = [&calls](std::uint64_t done, std::uint64_t total) {
        ++calls;
        EXPECT_LE(done, total);
        return true;
    };
    differencer->Execute();
    EXPECT_GE(calls, 1);
    // Stopping has a text of its own, different from that of a failed derivation, and no
    // half-finished tree stays behind.
    EXPECT_EQ(differencer->ErrorText, "Berechnung abgebrochen");
    EXPECT_EQ(result.Tree(), nullptr);

    // A watcher that never asks to stop leaves the result as it is without one.
    Derivation plain(Parsed("x^3*sin(x)"), 3, "x");
    // The constructor already executes, before a watcher can be attached. It is therefore built
    // with order 1, and the second Execute, now watched and of order 3, must replace that first
    // derivative.
    Derivation watched(Parsed("x^3*sin(x)"), 1, "x");
    watched.Differencer->Progress = [](std::uint64_t, std::uint64_t) { return false; };
    watched.Differencer->SetOrder(3);
    watched.Differencer->Execute();
    ASSERT_TRUE(watched.Differencer->ErrorText.empty());
    EXPECT_EQ(Printed(*watched.Result), Printed(*plain.Result));
}

// The central difference of function at x; false when an evaluation fails.
bool CentralDifference(TKaMathTreeFunction& function, Extended x, Extended& slope) {
    // The error of a central difference falls with the square of h, here a factor of 1e-10, well
    // inside the 1e-5 the comparisons allow. A much smaller h would lose digits when two nearly
    // equal values are subtracted.
    constexpr Extended h = 1e-5L;
    Extended above = 0.0L;
    Extended below = 0.0L;
    Extended middle = 0.0L;
    // The slope does not need the middle value, but a function can be defined on both sides of x
    // and not at x itself; such a point is turned away.
    if (!ValueAt(function, x + h, above) || !ValueAt(function, x - h, below) ||
        !ValueAt(function, x, middle))
        return false;
    slope = (above - below) / (2.0L * h);
    // Very large values and slopes are rejected as well, since the error of the difference formula
    // may outgrow the tolerance there. A NaN fails both comparisons and so gives false too.
    return std::fabs(middle) < 1e6L && std::fabs(slope) < 1e6L;
}

// True when the derivative agrees with the central difference of the function where both
// are defined; counts the points compared.
void ExpectSlopeAgrees(TKaMathTreeFunction& function, TKaMathTreeFunction& derivative,
                       const std::string& what, int& compared) {
    for (const Extended x : {0.35L, 0.8L, 1.25L, 1.7L}) {
        Extended slope = 0.0L;
        // A skipped point is not counted, so callers look at compared to be sure that enough
        // points remained.
        if (!CentralDifference(function, x, slope))
            continue;
        Extended value = 0.0L;
        // Where the function has a usable slope its derivative must have a value, so a failed
        // evaluation here is an error and not a skip. ASSERT_TRUE returns from the function and
        // needs it to be void, which is why the count comes back through a reference.
        ASSERT_TRUE(ValueAt(derivative, x, value))
            << what << " at " << static_cast<double>(x) << ": " << derivative.ErrorText;
        // The allowance is absolute near zero and relative for steep slopes: a slope of 100 may be
        // missed by about 0.001.
        EXPECT_NEAR(static_cast<double>(value), static_cast<double>(slope),
                    1e-5 * (1.0 + std::fabs(static_cast<double>(slope))))
            << what << " at " << static_cast<double>(x);
        ++compared;
    }
}

TEST_F(DifferencerTest, AgreesWithCentralDifferences) {
    // A fixed starting number, so a failing formula turns up again in the next run.
    RandomFormula generator(4242);
    int compared = 0;
    for (int round = 0; round < 200; ++round) {
        const std::string text = generator.Next(4);
        Derivation first(Parsed(text), 1, "x");
        ASSERT_TRUE(first.Differencer->ErrorText.empty()) << text;
        Derivation second(Parsed(text), 2, "x");
        ASSERT_TRUE(second.Differencer->ErrorText.empty()) << text;
        // The unsimplified derivative goes first, because Simplify rewrites it in place. Comparing
        // it again afterwards shows that the simplification kept its values.
        ExpectSlopeAgrees(*first.Source, *first.Result, "d/dx " + text, compared);
        Simplify(*first.Result);
        Simplify(*second.Result);
        ExpectSlopeAgrees(*first.Source, *first.Result, "simplified d/dx " + text, compared);
        // The first derivative now plays the part of the function, and its slope must be the
        // second derivative.
        ExpectSlopeAgrees(*first.Result, *second.Result, "d2/dx2 " + text, compared);
    }
    // Three comparisons at four points for 200 formulas make at most 2400, so more than 1000 means
    // that the skipped points have not emptied the test.
    EXPECT_GT(compared, 1000);
}

// The count of a derivative's nodes, made mostly without building it, is the size of the
// derivative built: for random formulas and for their unsimplified derivatives, whose sums
// and products the count does not build.
TEST_F(DifferencerTest, DerivativeSizeIsTheSizeOfTheDerivative) {
    RandomFormula generator(5151);
    std::vector<std::string> texts = {"x^2*sin(x)*exp(x)", "(x+1)*(x+2)*(x+3)", "2*x*y*x",
                                      "x*(-x)*3",          "sin(x)*y",          "y",
                                      "-(x*x)+x"};
    for (int round = 0; round < 150; ++round)
        texts.push_back(generator.Next(4));
    for (const std::string& text : texts) {
        auto function = Parsed(text);
        for (int order = 1; order <= 3; ++order) {
            // Counting may build parts of the derivative on the way. The number of live nodes must
            // return to this value, so those parts have to be freed.
            const int start = NodeCount();
            const std::int64_t counted =
                DerivativeSize(*function->Tree(), "x", function->VarDepot());
            EXPECT_EQ(NodeCount(), start) << text;
            NodePtr derivative = DeriveSubtree(*function->Tree(), "x", function->VarDepot());
            ASSERT_EQ(counted, TreeSize(*derivative)) << text << ", order " << order;
            // Hands the derivative over as the function of the next order. This has to follow the
            // comparison, which still reads the tree through derivative.
            function->SetTree(std::move(derivative));
        }
    }
}

// Without a simplification between the orders the trees of a product grow about threefold
// per order and reach the live-node limit; then every order is simplified.
TEST_F(DifferencerTest, HighOrderOfAProductAnswersWithinTheNodeLimit) {
    // Serves as the function whose slope the sixth derivative has to match.
    Derivation fifth(Parsed("x^2*sin(x)*exp(x)"), 5, "");
    Derivation sixth(Parsed("x^2*sin(x)*exp(x)"), 6, "");
    ASSERT_TRUE(sixth.Differencer->ErrorText.empty());
    int compared = 0;
    ExpectSlopeAgrees(*fifth.Result, *sixth.Result, "6th derivative", compared);
    // All four points must have been compared, none skipped.
    EXPECT_EQ(compared, 4);
    // The printed derivative is not cut: read back, it has the same value.
    Simplify(*sixth.Result);
    const std::string text = Printed(*sixth.Result);
    // Only a text longer than 255 characters can show that nothing is cut off at that length.
    EXPECT_GT(text.size(), 255u);
    auto reread = Parsed(text);
    Extended expected = 0.0L;
    Extended value = 0.0L;
    ASSERT_TRUE(ValueAt(*sixth.Result, 0.7L, expected));
    ASSERT_TRUE(ValueAt(*reread, 0.7L, value));
    // Tighter than the slope checks and purely relative, because both sides evaluate the same
    // expression with no difference formula between them.
    EXPECT_NEAR(static_cast<double>(value), static_cast<double>(expected),
                1e-12 * std::fabs(static_cast<double>(expected)));
}

// Derivatives that fit within the live-node limit although the plain way with the copy of
// its last derivative does not, nor the way simplified after every order, whose trees can be
// larger than the plain ones simplified once.
TEST_F(DifferencerTest, HighOrdersThatFitTheNodeLimitAreFound) {
    struct Case {
        const char* Formula;
        int Order;
    };
    const Case cases[] = {
        {"tan(x)", 5},         {"arccoth(tan(tan(x)))", 3}, {"cot(x)", 5},
        {"cot(sqrt(x))", 4},   {"sin(ld(x))", 6},           {"x-tanh(3*x^2)", 5},
        {"log(sinh(x^3))", 5}, {"(sqrt(x*x))^2", 6},        {"arctan(1/(x+2))", 5},
    };
    const Extended points[] = {0.35L, 0.8L, 1.25L, 1.7L};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Formula) + ", order " + std::to_string(c.Order));
        // Taken before the inner block. When that block ends, the derivation and all its trees are
        // gone, and the count must be back at this value.
        const int start = NodeCount();
        // Kept outside the block so that the higher derivative can be freed before the lower one
        // is built; otherwise both would count against the live-node limit together. An element of
        // values has a meaning only where defined holds true at the same index.
        Extended values[std::size(points)];
        bool defined[std::size(points)];
        {
            Derivation higher(Parsed(c.Formula), c.Order, "x");
            ASSERT_EQ(higher.Differencer->ErrorText, "");
            // The simplification that follows in the mode fits as well.
            Simplify(*higher.Result);
            for (std::size_t i = 0; i < std::size(points); ++i)
                defined[i] = ValueAt(*higher.Result, points[i], values[i]);
        }
        EXPECT_EQ(NodeCount(), start) << "nodes leaked";
        // The slope of the derivative of one order less, where both are defined.
        Derivation lower(Parsed(c.Formula), c.Order - 1, "x");
        ASSERT_EQ(lower.Differencer->ErrorText, "");
        int compared = 0;
        for (std::size_t i = 0; i < std::size(points); ++i) {
            Extended slope = 0.0L;
            // Where the higher derivative had no value the test stops at the first operand, and no
            // slope is computed.
            if (!defined[i] || !CentralDifference(*lower.Result, points[i], slope))
                continue;
            EXPECT_NEAR(static_cast<double>(values[i]), static_cast<double>(slope),
                        1e-5 * (1.0 + std::fabs(static_cast<double>(slope))))
                << "at " << static_cast<double>(points[i]);
            ++compared;
        }
        // At most one of the four points may drop out.
        EXPECT_GE(compared, 3);
    }
}

TEST_F(DifferencerTest, NodeLimitGivesTheErrorTextAndLeaksNothing) {
    auto source = Parsed("x^2*sin(x)*exp(x)");
    // The limit counts live nodes, so it is set after parsing and relative to the present count.
    // That leaves room for 20 more, too few even for the first derivative of this product.
    MaxNodeCountGuard limit(NodeCount() + 20);
    for (const int order : {1, 3, 9}) {
        TKaMathTreeFunction result;
        TKaMathDifferencer differencer(&result);
        differencer.SetSourceFunction(source.get());
        differencer.SetOrder(order);
        differencer.Execute();
        EXPECT_EQ(differencer.ErrorText, "Fehler im Differenzieren") << order;
        // The failed run must not leave a partial tree in the result.
        EXPECT_EQ(result.Tree(), nullptr) << order;
    }
}

} // namespace
} // namespace kalmor::testing
