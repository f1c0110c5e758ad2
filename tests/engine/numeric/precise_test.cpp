// The accurate methods on a battery with 30-digit references: digits, and whether the stated
// estimate bounds the true error.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/numerics/precise_derivative.h"
#include "engine/numerics/precise_integral.h"
#include "engine/numerics/precise_newton.h"
#include "engine/numerics/symbolic_derivative.h"
#include "tests/engine/numeric/parsed_formula_fixture.h"

namespace kalmor::numeric_test {
namespace {

// The references were computed with 60-digit arithmetic and are given to 30 digits.
Extended Reference(const char* text) { return std::strtold(text, nullptr); }

// Correct significant digits of value against reference (the full 19.3 where they agree).
double Digits(Extended value, Extended reference) {
    const Extended error = std::fabs(value - reference);
    const Extended scale = std::fabs(reference);
    if (error == 0.0L)
        return 19.3;
    return static_cast<double>(-std::log10(error / scale));
}

struct IntegralCase {
    const char* Text;
    Extended Lower, Upper;
    const char* Exact;
};

const IntegralCase SmoothIntegrals[] = {
    {"sin(x)", 0L, 3L, "1.98999249660044545727157279473"},
    {"exp(x)", 0L, 2L, "6.38905609893065022723042746058"},
    {"1/(1+x^2)", -2L, 2L, "2.21429743558818100603413092036"},
    {"x^5", 0L, 1L, "0.166666666666666666666666666667"},
    {"sqrt(x+1)", 0L, 3L, "4.66666666666666666666666666667"},
    {"exp(0-x)*cos(5*x)", 0L, 4L, "0.0413896766925544761925731220529"},
    {"ln(1+x)", 0L, 1L, "0.386294361119890618834464242916"},
    {"cos(x)^2", 0L, 10L, "5.22823631268190691359402499596"},
    {"1/(2+sin(x))", 0L, 6.25L, "3.61086688783054186521394051289"},
    {"exp(0-x^2)", -3L, 3L, "1.77241469651904246778896915582"},
    {"x*exp(x)", 0L, 1L, "1.0"},
    {"arctan(x)", 0L, 5L, "5.23795556571433828157099985071"},
    {"1/x", 1L, 10L, "2.30258509299404568401799145468"},
    {"sinh(x)", 0L, 2L, "2.76219569108363145956221347777"},
    {"x^10-3*x^4+2", -1L, 1.5L, "7.79807350852272727272727272727"},
    {"sin(10*x)", 0L, 3L, "0.0845748550112415949281337853386"},
    {"exp(x)*sin(x)", 0L, 5L, "-91.7080910027208139004748057218"},
    {"1/(1+25*x^2)", -1L, 1L, "0.549360306778006344344508770578"},
    {"cosh(x)^(0-2)", -1L, 2L, "1.72562173603158177206587200671"},
    {"x^2*cos(x)", 0L, 3.5L, "-10.1507248948541778071243835871"},
};

const IntegralCase SingularIntegrals[] = {
    {"1/sqrt(x)", 0L, 1L, "2.0"},
    {"ln(x)", 0L, 1L, "-1.0"},
    {"sqrt(x)", 0L, 1L, "0.666666666666666666666666666667"},
    {"x*ln(x)", 0L, 1L, "-0.25"},
    {"sqrt(1-x^2)", -1L, 1L, "1.57079632679489661923132169164"},
    {"ln(x)^2", 0L, 1L, "2.0"},
    {"x^(0-0.25)", 0L, 1L, "1.33333333333333333333333333333"},
    {"sqrt(x)*ln(x)", 0L, 1L, "-0.444444444444444444444444444444"},
    {"ln(x)/sqrt(x)", 0L, 1L, "-4.0"},
    {"exp(x)/sqrt(x)", 0L, 2L, "6.6876855256219744701022458543"},
};

class PreciseTest : public ParsedFormulaTest {
  protected:
    // Cases where the estimate held, and all cases.
    int Held = 0, Cases = 0;
    void Count(Extended error, Extended estimate) {
        ++Cases;
        Held += error <= estimate;
    }
    void CheckIntegrals(const IntegralCase* cases, std::size_t count, double digits) {
        for (std::size_t k = 0; k < count; ++k) {
            const IntegralCase& c = cases[k];
            SCOPED_TRACE(c.Text);
            SetFormula(c.Text);
            TKaMathIntgPreciseFunction intg(&Main);
            intg.SharedOther = true;
            intg.VarName = "x";
            intg.LowerBound = c.Lower;
            intg.UpperBound = c.Upper;
            intg.Evaluate();
            ASSERT_EQ(intg.GetErrorText(), "");
            const Extended exact = Reference(c.Exact);
            EXPECT_GE(Digits(intg.Value, exact), digits)
                << static_cast<double>(intg.Value) << " estimate "
                << static_cast<double>(intg.Receipt.Estimate);
            ASSERT_TRUE(intg.Receipt.HasEstimate);
            Count(std::fabs(intg.Value - exact), intg.Receipt.Estimate);
        }
    }
};

TEST_F(PreciseTest, SmoothIntegralsToSeventeenDigitsAndSingularEndsToFifteen) {
    CheckIntegrals(SmoothIntegrals, std::size(SmoothIntegrals), 17.0);
    CheckIntegrals(SingularIntegrals, std::size(SingularIntegrals), 15.0);
    EXPECT_GE(Held, Cases - Cases / 100) << "the estimate bounds the error";
}

TEST_F(PreciseTest, IntegralsSplitAtJumpsAndKinks) {
    struct Case {
        const char* Text;
        Extended Lower, Upper, Exact;
        TKaFeature Kind;
        Extended Where;
    };
    const Case cases[] = {
        {"heav(x-0.2537)", 0.0L, 1.0L, 1.0L - 0.2537L, TKaFeature::Jump, 0.2537L},
        {"floor(x)", 0.0L, 1.5L, 0.5L, TKaFeature::Jump, 1.0L},
        {"abs(x-0.3)", 0.0L, 1.0L, (0.09L + 0.49L) / 2, TKaFeature::Kink, 0.3L},
        {"sqrt(abs(x-0.5))", 0.0L, 1.0L, 2.0L / 3 * std::sqrt(0.5L), TKaFeature::Kink, 0.5L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        SetFormula(c.Text);
        TKaMathIntgPreciseFunction intg(&Main);
        intg.SharedOther = true;
        intg.VarName = "x";
        intg.LowerBound = c.Lower;
        intg.UpperBound = c.Upper;
        intg.Evaluate();
        ASSERT_EQ(intg.GetErrorText(), "");
        EXPECT_GE(Digits(intg.Value, c.Exact), 15.0) << static_cast<double>(intg.Value);
        EXPECT_LE(std::fabs(intg.Value - c.Exact), intg.Receipt.Estimate);
        ASSERT_EQ(intg.Receipt.Features.size(), 1u);
        EXPECT_EQ(intg.Receipt.Features[0].Kind, c.Kind);
        EXPECT_NEAR(static_cast<double>(intg.Receipt.Features[0].Where),
                    static_cast<double>(c.Where), 1e-15);
        EXPECT_EQ(intg.Receipt.Pieces, 2);
    }
}

TEST_F(PreciseTest, FailuresBecomeTheFormulasErrorText) {
    SetFormula("sqrt(x)");
    TKaMathIntgPreciseFunction intg(&Main);
    intg.SharedOther = true;
    intg.VarName = "x";
    intg.LowerBound = -2.0L;
    intg.UpperBound = -1.0L;
    intg.Value = 7.0L;
    intg.Evaluate();
    EXPECT_NE(intg.GetErrorText(), "");
    EXPECT_EQ(intg.Value, 0.0L);
    intg.LowerBound = 1.0L;
    intg.Evaluate();
    EXPECT_NE(intg.GetErrorText().find("Intervall"), std::string::npos) << intg.GetErrorText();
}

struct DerivativeCase {
    const char* Text;
    Extended X;
    std::int32_t Order;
    const char* Exact;
};

const DerivativeCase Derivatives[] = {
    {"sin(x)", 1L, 1, "0.540302305868139717400936607443"},
    {"sin(x)", 1L, 2, "-0.84147098480789650665250232163"},
    {"sin(x)", 1L, 4, "0.84147098480789650665250232163"},
    {"exp(x)", 0.5L, 1, "1.64872127070012814684865078781"},
    {"exp(x)", 0.5L, 2, "1.64872127070012814684865078781"},
    {"exp(x)", 0.5L, 4, "1.64872127070012814684865078781"},
    {"ln(x)", 3L, 1, "0.333333333333333333333333333333"},
    {"ln(x)", 3L, 2, "-0.111111111111111111111111111111"},
    {"ln(x)", 3L, 4, "-0.0740740740740740740740740740741"},
    {"x^5", 2L, 1, "80.0"},
    {"x^5", 2L, 2, "160.0"},
    {"x^5", 2L, 4, "240.0"},
    {"arctan(x)", 0.75L, 1, "0.64"},
    {"arctan(x)", 0.75L, 2, "-0.6144"},
    {"arctan(x)", 0.75L, 4, "1.32120576"},
    {"1/(1+x^2)", 0.375L, 1, "-0.576468380559204353537249014825"},
    {"1/(1+x^2)", 0.375L, 2, "-0.779153610253536477840300038302"},
    {"1/(1+x^2)", 0.375L, 4, "-3.82087291666438844497735587851"},
    {"exp(sin(x))", 1L, 1, "1.25338076749344683697237458088"},
    {"exp(sin(x))", 1L, 2, "-1.27482037042069605989148408755"},
    {"exp(sin(x))", 1L, 4, "0.94953001188472077245790078138"},
    {"sqrt(x)", 2L, 1, "0.353553390593273762200422181052"},
    {"sqrt(x)", 2L, 2, "-0.0883883476483184405501055452631"},
    {"sqrt(x)", 2L, 4, "-0.0828640759202985380157239486842"},
    {"x*exp(x)", -0.5L, 1, "0.303265329856316711801899767496"},
    {"x*exp(x)", -0.5L, 2, "0.909795989568950135405699302487"},
    {"x*exp(x)", -0.5L, 4, "2.12285730899421698261329837247"},
    {"cos(x)^3", 0.375L, 1, "-0.951405092388857043218494110278"},
    {"cos(x)^3", 0.375L, 2, "-1.66802787923123461560403794075"},
    {"cos(x)^3", 0.375L, 4, "9.42920518160722579353948071334"},
};

double DerivativeGoal(std::int32_t order) { return order == 1 ? 13.0 : order == 2 ? 10.0 : 6.0; }

TEST_F(PreciseTest, DerivativesOfOrderOneTwoFourToThirteenTenSixDigits) {
    for (const bool symbolic : {true, false}) {
        for (const DerivativeCase& c : Derivatives) {
            SCOPED_TRACE(std::string(c.Text) + " order " + std::to_string(c.Order) +
                         (symbolic ? " with" : " without") + " the symbolic derivative");
            SetFormula(c.Text);
            ASSERT_EQ(ErrorAt(c.X), ""); // parses the formula
            TKaMathDiffPreciseFunction diff(&Main);
            diff.SharedOther = true;
            diff.VarName = "x";
            diff.SetLevel(c.Order);
            const std::unique_ptr<TKaMathTreeFunction> tree =
                symbolic ? SymbolicDerivative(Main, "x", c.Order, {}) : nullptr;
            diff.Symbolic = tree.get();
            diff.Evaluate();
            ASSERT_EQ(diff.GetErrorText(), "");
            const Extended exact = Reference(c.Exact);
            EXPECT_GE(Digits(diff.Value, exact), DerivativeGoal(c.Order))
                << static_cast<double>(diff.Value);
            EXPECT_EQ(diff.Receipt.HasSymbolic, symbolic);
            EXPECT_EQ(Main.GetVariable("x"), c.X) << "the variable as it was found";
            Count(std::fabs(diff.Value - exact), diff.Receipt.Estimate);
        }
    }
    EXPECT_GE(Held, Cases - Cases / 100) << "the estimate bounds the error";
}

struct RootCase {
    const char* Text;
    Extended Start;
    const char* Exact;
};

const RootCase Roots[] = {
    {"x^2-2", 1L, "1.41421356237309504880168872421"},
    {"cos(x)-x", 1L, "0.739085133215160641655312087674"},
    {"exp(x)-3", 0L, "1.09861228866810969139524523692"},
    {"x^3-2*x-5", 2L, "2.09455148154232659148238654058"},
    {"ln(x)-1", 2L, "2.71828182845904523536028747135"},
    {"x*exp(x)-1", 0.5L, "0.56714329040978387299996866221"},
    {"tan(x)-x", 4.5L, "4.49340945790906417530788092728"},
    {"sin(x)", 3L, "3.14159265358979323846264338328"},
    {"x^5-x-1", 1L, "1.16730397826141868425604589985"},
    {"arctan(x)-0.5", 0L, "0.54630248984379051325517946578"},
};

// Units in the last place between a and b.
double UlpsApart(Extended a, Extended b) {
    const Extended ulp =
        std::nextafter(std::fabs(b), std::numeric_limits<Extended>::infinity()) - std::fabs(b);
    return static_cast<double>(std::fabs(a - b) / ulp);
}

TEST_F(PreciseTest, NewtonRootsWithinTwoUlp) {
    for (const RootCase& c : Roots) {
        SCOPED_TRACE(c.Text);
        SetFormula(c.Text);
        ASSERT_EQ(ErrorAt(c.Start), "");
        TKaMathNewtonPreciseFunction newton(&Main);
        newton.SharedOther = true;
        newton.SetRunningVariable("x", c.Start);
        const std::unique_ptr<TKaMathTreeFunction> tree = SymbolicDerivative(Main, "x", 1, {});
        newton.Derivative = tree.get();
        newton.Evaluate();
        ASSERT_EQ(newton.GetErrorText(), "");
        EXPECT_LE(UlpsApart(newton.Value, Reference(c.Exact)), 2.0)
            << static_cast<double>(newton.Value);
        EXPECT_TRUE(newton.Receipt.SymbolicDerivative);
        EXPECT_LE(std::fabs(newton.Value - Reference(c.Exact)), newton.Receipt.Estimate);
    }
}

TEST_F(PreciseTest, NewtonFallsBackToTheBracketOnceASignChangeIsKnown) {
    // Newton with the exact derivative cycles on arctan from 1.5; the first steps straddle 0.
    SetFormula("arctan(x)");
    ErrorAt(1.5L);
    TKaMathNewtonPreciseFunction newton(&Main);
    newton.SharedOther = true;
    newton.SetRunningVariable("x", 1.5L);
    const std::unique_ptr<TKaMathTreeFunction> tree = SymbolicDerivative(Main, "x", 1, {});
    newton.Derivative = tree.get();
    newton.Evaluate();
    ASSERT_EQ(newton.GetErrorText(), "");
    EXPECT_TRUE(newton.Receipt.Bracketed);
    EXPECT_LE(std::fabs(newton.Value), 4.0L * std::numeric_limits<Extended>::min());
    // No sign change, no root: the reasons of the specified method.
    SetFormula("x^2+1");
    TKaMathNewtonPreciseFunction none(&Main);
    none.SharedOther = true;
    none.SetRunningVariable("x", 1.0L);
    none.Evaluate();
    EXPECT_NE(none.GetErrorText(), "");
    EXPECT_FALSE(none.Receipt.Bracketed);
}

} // namespace
} // namespace kalmor::numeric_test
