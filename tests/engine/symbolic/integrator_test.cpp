// Tests of the integrator: the antiderivative rules text for text, the outcomes of Execute,
// the result bound in the source's store, and antiderivatives checked by differentiating back.
#include "engine/symbolic/integrator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/symbolic/differencer.h"
#include "engine/symbolic/simplifier.h"
#include "engine/symbolic/symbolic_errors.h"
#include "engine/tree/node_errors.h"
#include "engine/values/var_depot.h"
#include "tests/engine/symbolic/random_formula.h"
#include "tests/engine/symbolic/symbolic_fixture.h"

namespace kalmor::testing {
namespace {

// A source formula and a result function whose creator is an integrator on it.
struct Integration {
    // Declared before Result so that it is destroyed after it: the result's tree reads its
    // variables from this function's store, which must outlive that tree.
    std::unique_ptr<TKaMathTreeFunction> Source;
    std::unique_ptr<TKaMathTreeFunction> Result = std::make_unique<TKaMathTreeFunction>();
    // Kept only to reach ErrorText and VarName. The struct does not delete it, because the object
    // is handed to Result through SetCreator.
    TKaMathIntegrator* Integrator = nullptr;

    // The whole integration runs in the constructor, so a test can look at ErrorText and the
    // result's tree at once. An empty var leaves the choice of variable to the integrator, which
    // takes x in these tests, even for a formula without variables.
    explicit Integration(std::unique_ptr<TKaMathTreeFunction> source, const std::string& var = "")
        : Source(std::move(source)) {
        Integrator = new TKaMathIntegrator(Result.get());
        Result->SetCreator(Integrator);
        Integrator->SetSourceFunction(Source.get());
        Integrator->VarName = var;
        // Comes last, since Execute works from the source and the variable name set above.
        Integrator->Execute();
    }
};

// Raw is the text exactly as the rules build it, Simplified the text after Simplify has run on the
// same tree. Why only labels a failing row.
struct IntegrateCase {
    const char* Formula;
    const char* Raw;
    const char* Simplified;
    const char* Why;
};

constexpr IntegrateCase IntegrateCases[] = {
    {"x", "0.5*x^2", "0.5*x^2", "the variable"},
    {"5", "5*x", "5*x", "a constant"},
    {"x+1", "0.5*x^2+1*x", "0.5*x^2+x", "a sum, term by term"},
    {"x^2", "1/(2+1)*x^(2+1)", "1/3*x^3", "power with a constant exponent"},
    {"exp(2*x)", "exp(2*x)/2", "exp(2*x)/2", "linear substitution"},
    {"exp(2*x+1)", "exp(2*x+1)/2", "exp(2*x+1)/2", "divided by the unsimplified derivative"},
    {"sin(x)", "-cos(x)", "-cos(x)", "sine"},
    {"ln(x)", "x*ln(x)-x", "x*ln(x)-x", "logarithm template"},
    {"2^x", "exp(x*ln(2))/ln(2)", "exp(x*ln(2))/ln(2)", "constant base via exp-ln"},
    {"3*cos(x)/2", "3*sin(x)/2", "3*sin(x)/2", "constant factor and divisor"},
    {"x^(-1)", "ln(abs(x))", "ln(abs(x))", "u^-1 gives a logarithm, not 1/0"},
    {"(2*x+1)^(0-1)", "ln(abs(2*x+1))/2", "ln(abs(2*x+1))/2", "u^-1 with a substitution"},
    {"x^2^3", "1/(2*3+1)*x^(2*3+1)", "1/7*x^7", "whole later exponents merge"},
    {"-sqrt(x)", "-1/(0.5+1)*x^(0.5+1)", "-1/1.5*x^1.5", "negation and square root"},
};

class IntegratorTest : public SymbolicTest {};

TEST_F(IntegratorTest, RulesTextForText) {
    for (const IntegrateCase& c : IntegrateCases) {
        Integration in(Parsed(c.Formula));
        ASSERT_TRUE(in.Integrator->ErrorText.empty())
            << c.Formula << ": " << in.Integrator->ErrorText;
        ASSERT_NE(in.Result->Tree(), nullptr) << c.Formula;
        EXPECT_EQ(Printed(*in.Result), c.Raw) << c.Formula << ": " << c.Why;
        // Works in place, so the raw text has to be compared before this call.
        Simplify(*in.Result);
        EXPECT_EQ(Printed(*in.Result), c.Simplified) << c.Formula << ": " << c.Why;
    }
}

// Two outcomes are told apart. The long text means that no rule yields an antiderivative; "Fehler
// im Integrieren" is what remains when a rule routine throws, as it does for exp(x^2) and abs(x).
// In both cases the result must be left without a tree.
TEST_F(IntegratorTest, FailuresGiveTheirTextsAndNoTree) {
    struct Failure {
        const char* Formula;
        const char* Text;
        const char* Why;
    };
    // In x^2^0.5 the exponents multiply to 2*0.5 = 1, yet the row must fail, because for x = -3
    // the value is 3 and not -3. In cos(x-x) the inner slope is 1-1 = 0, and the substitution rule
    // would have to divide by it.
    constexpr Failure Failures[] = {
        {"x*sin(x)", "Die Stammfunktion konnte nicht gebildet werden.", "two varying factors"},
        {"1/x", "Die Stammfunktion konnte nicht gebildet werden.", "varying divisor"},
        {"tan(x)", "Die Stammfunktion konnte nicht gebildet werden.", "sin/cos"},
        {"x*sin(x)+1", "Die Stammfunktion konnte nicht gebildet werden.", "none inside a sum"},
        {"x!", "Die Stammfunktion konnte nicht gebildet werden.", "factorial"},
        {"x^2^0.5", "Die Stammfunktion konnte nicht gebildet werden.",
         "not x^1: the value is abs(x)"},
        {"(x^2)^0.5", "Fehler im Integrieren", "the base x^2 is no linear substitution"},
        {"exp(x^2)", "Fehler im Integrieren", "substitution not linear"},
        {"x^x", "Fehler im Integrieren", "substitution not linear"},
        {"abs(x)", "Fehler im Integrieren", "not continuous"},
        {"cos(x-x)", "Fehler im Integrieren", "inner derivative 0: no division by it"},
        {"2*", "Syntaxfehler", "the source's error"},
    };
    for (const Failure& c : Failures) {
        // The last row is no valid formula, so the sources come from Unbuilt here instead of
        // Parsed. Its expected text shows that the source's own error is passed on unchanged.
        Integration in(Unbuilt(c.Formula));
        EXPECT_EQ(in.Integrator->ErrorText, c.Text) << c.Formula << ": " << c.Why;
        EXPECT_EQ(in.Result->Tree(), nullptr) << c.Formula;
    }
}

TEST_F(IntegratorTest, BothTransformationsWithoutSourceFail) {
    // The differencer and the integrator start alike: no source clears the target's tree.
    struct Case {
        bool Integrate;
        const char* Text;
        const char* Why;
    };
    const Case cases[] = {
        {true, "Fehler im Integrieren", "integrator without source"},
        {false, "Fehler im Differenzieren", "differencer without source"},
    };
    for (const Case& c : cases) {
        TKaMathTreeFunction result;
        // The target starts with a tree, so the null check at the end proves that Execute removed
        // it and not merely that none was built.
        result.SetTree(TKaOperatorNode::CreateExtendedConstant(1.0L));
        // Declared after result and therefore destroyed before it, as the creator was given a
        // pointer to that function.
        std::unique_ptr<TKaFunctionCreator> creator;
        if (c.Integrate)
            creator = std::make_unique<TKaMathIntegrator>(&result);
        else
            creator = std::make_unique<TKaMathDifferencer>(&result);
        creator->Execute();
        EXPECT_EQ(creator->ErrorText, c.Text) << c.Why;
        EXPECT_EQ(result.Tree(), nullptr) << c.Why;
    }
}

// Execute reduces both failures to one general text, so the rule routine is called directly to see
// the distinct exception types and messages. It needs only a tree, a variable name and a store,
// which is why the integrator can do without a target function.
TEST_F(IntegratorTest, RuleRoutineMessages) {
    auto source = Parsed("exp(x^2)+abs(x)");
    TKaMathIntegrator integrator(nullptr);
    // A try block instead of EXPECT_THROW, because the message is compared too. ADD_FAILURE
    // reports the case where nothing is thrown. Child 0 of the sum is exp(x^2), child 1 is abs(x).
    try {
        (void)integrator.IntegrateTree(*source->Tree()->Child(0), "x", source->VarDepot());
        ADD_FAILURE() << "exp(x^2) was integrated";
    } catch (const EKaMathIntegrator& e) {
        EXPECT_EQ(e.Message(), "Integration nicht möglich bzw. zu kompliziert!");
    }
    try {
        (void)integrator.IntegrateTree(*source->Tree()->Child(1), "x", source->VarDepot());
        ADD_FAILURE() << "abs(x) was integrated";
    } catch (const EKaFunctionNotStetic& e) {
        EXPECT_EQ(e.Message(), "abs nicht stetig!");
    }
}

// The formula 3 has no variable, so x can only have entered the source's store through the
// integration. It gets index 0 and starts at 0; setting it to 2 in the source makes the result 3*2
// = 6.
TEST_F(IntegratorTest, ResultIsBoundInTheSourceStore) {
    Integration constant(Parsed("3"));
    ASSERT_NE(constant.Result->Tree(), nullptr);
    EXPECT_EQ(Printed(*constant.Result), "3*x");
    EXPECT_EQ(constant.Source->VariableIndex("x"), 0);
    EXPECT_EQ(constant.Source->GetVariable("x"), 0.0L);
    constant.Source->SetVariable("x", 2.0L);
    constant.Result->Evaluate();
    EXPECT_EQ(constant.Result->Value, 6.0L);
    // The source's own tree is not changed.
    EXPECT_EQ(Printed(*constant.Source), "3");
}

// The value of the antiderivative of source at x, read through the source's store.
bool AntiderivativeAt(Integration& in, Extended x, Extended& value) {
    // The point is set in the source, not in the result, because the result's leaves are bound
    // there.
    in.Source->SetVariable("x", x);
    in.Result->Evaluate();
    value = in.Result->Value;
    // On false the value already stored must not be used.
    return in.Result->ErrorText.empty();
}

// Antiderivatives, including the functions added to the rules, agree with the formula: their
// central difference is the formula's value, and so is their symbolic derivative where it
// exists.
TEST_F(IntegratorTest, DifferentiatedBackGivesTheFormula) {
    struct Case {
        const char* Formula;
        Extended Low;
        Extended High;
    };
    // Each interval keeps a margin to the edge of the domain, since the difference also evaluates
    // at x-h and x+h. For example, arccosh(2*x) needs x >= 0.5 and starts at 0.6, and
    // (3-2*x)^(0-1) has its pole at 1.5 and ends at 1.2. The negative interval of x^(-1) exercises
    // the abs inside the logarithm.
    constexpr Case Cases[] = {
        {"arcsin(x/2)", -1.5L, 1.5L},       {"arccos(0.5*x-0.25)", -1.2L, 1.5L},
        {"arctan(3*x+1)", -2.0L, 2.0L},     {"arccot(x+0.5)", 0.1L, 2.0L},
        {"tanh(2*x)", -2.0L, 2.0L},         {"coth(x/3)", 0.2L, 3.0L},
        {"coth(x)", -3.0L, -0.2L},          {"arcsinh(x-1)", -2.0L, 2.0L},
        {"arccosh(2*x)", 0.6L, 3.0L},       {"arctanh(x/3)", -2.5L, 2.5L},
        {"arccoth(x+2)", -0.8L, 2.0L},      {"x^(-1)", -2.0L, -0.3L},
        {"(3-2*x)^(0-1)", -1.0L, 1.2L},     {"5*(x+1)^3-x/4", -2.0L, 2.0L},
        {"sinh(x)-cosh(2*x)", -1.0L, 1.0L}, {"sqr(x)+sqrt(x)+log(x)+ld(x)", 0.2L, 3.0L},
        {"x^2^(-1)", 0.4L, 2.1L},           {"x^2^(1+2)", -1.0L, 1.0L},
        {"x^2^(1/1)", -1.0L, 1.0L},         {"x^(-1)^(2-1)", 0.3L, 2.0L},
        {"(2*x+1)^3^(1+1)", -1.0L, 1.0L},
    };
    for (const Case& c : Cases) {
        Integration in(Parsed(c.Formula));
        ASSERT_TRUE(in.Integrator->ErrorText.empty())
            << c.Formula << ": " << in.Integrator->ErrorText;
        Simplify(*in.Result);
        // A second parse with its own store, so evaluating the formula does not move x in the
        // store that the antiderivative reads.
        std::unique_ptr<TKaMathTreeFunction> formula = Parsed(c.Formula);
        for (int i = 0; i <= 4; ++i) {
            // Five evenly spaced points including both ends: -1.5, -0.75, 0, 0.75 and 1.5 for the
            // first row.
            const Extended x = c.Low + (c.High - c.Low) * static_cast<Extended>(i) / 4.0L;
            constexpr Extended h = 1e-5L;
            Extended above = 0.0L;
            Extended below = 0.0L;
            Extended expected = 0.0L;
            ASSERT_TRUE(ValueAt(*formula, x, expected)) << c.Formula;
            ASSERT_TRUE(AntiderivativeAt(in, x + h, above)) << Printed(*in.Result);
            ASSERT_TRUE(AntiderivativeAt(in, x - h, below)) << Printed(*in.Result);
            const Extended slope = (above - below) / (2.0L * h);
            // The bound is absolute near 0 and relative for large values. It has to cover the
            // error of the central difference, which shrinks with h squared.
            EXPECT_NEAR(static_cast<double>(slope), static_cast<double>(expected),
                        1e-6 * (1.0 + std::fabs(static_cast<double>(expected))))
                << c.Formula << " -> " << Printed(*in.Result) << " at " << static_cast<double>(x);
        }
        // Where no abs occurs, the symbolic derivative of the result is the formula as well.
        if (Printed(*in.Result).find("abs") != std::string::npos)
            continue;
        // Derived in the source's store, where the result's leaves live, then cloned into the
        // store of derivative so that ValueAt can set x there.
        NodePtr back = DeriveSubtree(*in.Result->Tree(), "x", in.Source->VarDepot());
        TKaMathTreeFunction derivative;
        derivative.SetTree(back->Clone(&derivative.VarDepot()));
        back.reset();
        const Extended x = (c.Low + c.High) / 2.0L;
        Extended value = 0.0L;
        Extended expected = 0.0L;
        ASSERT_TRUE(ValueAt(derivative, x, value)) << c.Formula;
        ASSERT_TRUE(ValueAt(*formula, x, expected));
        // Much tighter than the bound above, because a symbolic derivative has no differencing
        // error, only rounding.
        EXPECT_NEAR(static_cast<double>(value), static_cast<double>(expected),
                    1e-12 * (1.0 + std::fabs(static_cast<double>(expected))))
            << c.Formula;
    }
}

// (b^e1)^e2 is b^(e1*e2) for every e2 whose value is whole, whatever its form (their slopes
// are checked with the functions above).
TEST_F(IntegratorTest, LaterExponentsMergeByTheirValue) {
    struct Case {
        const char* Formula;
        const char* Simplified;
    };
    // For x^2^(1+2) the exponents give 2*3 = 6, so the result has 6+1 = 7. For x^2^(-1) they give
    // -2, hence the exponent -1 and the divisor -1. For x^(-1)^(2-1) they give -1, which must lead
    // to the logarithm. The last row has 3*2 = 6 and is also divided by the inner slope 2.
    constexpr Case Cases[] = {
        {"x^2^(-1)", "1/(-1)*x^(-1)"},
        {"x^2^(1+2)", "1/7*x^7"},
        {"x^2^(1/1)", "1/3*x^3"},
        {"x^(-1)^(2-1)", "ln(abs(x))"},
        {"(2*x+1)^3^(1+1)", "1/7*(2*x+1)^7/2"},
    };
    for (const Case& c : Cases) {
        Integration in(Parsed(c.Formula));
        ASSERT_EQ(in.Integrator->ErrorText, "") << c.Formula;
        Simplify(*in.Result);
        EXPECT_EQ(Printed(*in.Result), c.Simplified) << c.Formula;
    }
    // Later exponents whose value is not whole, or not known, still have no rule.
    for (const char* formula : {"x^2^(1/2)", "x^2^(3/2-1)", "x^2^y"}) {
        // Both 1/2 and 3/2-1 come to 0.5, and y has no value that could be relied on as whole.
        Integration in(Parsed(formula));
        EXPECT_EQ(in.Integrator->ErrorText, "Die Stammfunktion konnte nicht gebildet werden.")
            << formula;
    }
}

// An inner function of slope 0 is refused also when its slope holds other variables; a slope
// that is a variable is not 0.
TEST_F(IntegratorTest, ASlopeOfZeroIsRefusedWithOtherVariablesToo) {
    // Each inner function is constant in x although x occurs in it: the slope of a*0*x is a*0.
    // Without the refusal the result would carry a division by zero.
    for (const char* formula : {"Pi^(x-x)", "exp(a*0*x)", "sin(x*(e-e))", "(x*(b-b)+1)^2"}) {
        Integration in(Parsed(formula));
        EXPECT_EQ(in.Integrator->ErrorText, "Fehler im Integrieren") << formula;
        EXPECT_EQ(in.Result->Tree(), nullptr) << formula;
    }
    // The slope here is a, which stays in the result as the divisor. No variable name is given,
    // and x is chosen although a occurs as well.
    Integration scaled(Parsed("exp(a*x)"));
    ASSERT_EQ(scaled.Integrator->ErrorText, "");
    Simplify(*scaled.Result);
    EXPECT_EQ(Printed(*scaled.Result), "exp(a*x)/a");
}

// Not every random formula has an antiderivative, so those without a tree are skipped. The seed is
// fixed, which makes the number formed repeatable.
TEST_F(IntegratorTest, RandomAntiderivativesHaveTheFormulaAsSlope) {
    RandomFormula generator(99);
    int formed = 0;
    for (int round = 0; round < 400; ++round) {
        const std::string text = generator.Next(3);
        Integration in(Parsed(text));
        if (!in.Result->Tree())
            continue;
        ++formed;
        Simplify(*in.Result);
        std::unique_ptr<TKaMathTreeFunction> formula = Parsed(text);
        // Positive points, so that ln(x) and sqrt(x) of the plain variable are defined.
        for (const Extended x : {0.35L, 0.8L, 1.25L, 1.7L}) {
            constexpr Extended h = 1e-5L;
            Extended expected = 0.0L;
            Extended above = 0.0L;
            Extended below = 0.0L;
            // The values at x+h and x-h only show that the formula is defined on both sides of the
            // point; above and below are overwritten afterwards. Values beyond 1e6 are left out.
            if (!ValueAt(*formula, x, expected) || std::fabs(expected) > 1e6L ||
                !ValueAt(*formula, x + h, above) || !ValueAt(*formula, x - h, below))
                continue;
            // An assertion and not another skip: where the formula has a value, its antiderivative
            // must have one too.
            ASSERT_TRUE(AntiderivativeAt(in, x + h, above))
                << text << " -> " << Printed(*in.Result);
            ASSERT_TRUE(AntiderivativeAt(in, x - h, below))
                << text << " -> " << Printed(*in.Result);
            EXPECT_NEAR(static_cast<double>((above - below) / (2.0L * h)),
                        static_cast<double>(expected),
                        1e-5 * (1.0 + std::fabs(static_cast<double>(expected))))
                << text << " -> " << Printed(*in.Result) << " at " << static_cast<double>(x);
        }
    }
    // Guards against a test that passes because nearly every formula was skipped.
    EXPECT_GT(formed, 60);
}

// With t as the variable, x counts as a constant factor and gives x*0.5*t^2. The copy points to
// the same source but has an empty name, so its own Execute chooses x and gives t*0.5*x^2.
TEST_F(IntegratorTest, CopyKeepsTheSourceButNotTheVariable) {
    Integration in(Parsed("t*x"), "t");
    EXPECT_EQ(Printed(*in.Result), "x*0.5*t^2");
    TKaMathTreeFunction copy;
    in.Result->AssignTo(copy);
    auto* copied = dynamic_cast<TKaMathIntegrator*>(copy.Creator());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->SourceFunction(), in.Source.get());
    EXPECT_TRUE(copied->VarName.empty());
    // Reads the source still owned by in, which therefore has to be alive at this call.
    copied->Execute();
    EXPECT_EQ(copied->VarName, "x");
    EXPECT_EQ(Printed(copy), "t*0.5*x^2");
}

TEST_F(IntegratorTest, NodeLimitGivesTheErrorTextAndLeaksNothing) {
    auto source = Parsed("sin(2*x)+x^3+exp(x/2)");
    // Set after the source is parsed, so its nodes are already counted and 40 more may exist at
    // the same time. The three terms need more than that during integration.
    MaxNodeCountGuard limit(NodeCount() + 40);
    TKaMathTreeFunction result;
    TKaMathIntegrator integrator(&result);
    integrator.SetSourceFunction(source.get());
    // Must not let the node limit's exception out; the failure shows only as the error text and a
    // result without a tree.
    integrator.Execute();
    EXPECT_EQ(integrator.ErrorText, "Fehler im Integrieren");
    EXPECT_EQ(result.Tree(), nullptr);
}

} // namespace
} // namespace kalmor::testing
