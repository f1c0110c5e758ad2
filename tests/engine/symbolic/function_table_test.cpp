// Tests of the function table's rules: no row without a stated derivative rule, every derivative
// rule against a central difference, and codes without a row refused loudly.
#include "engine/tree/function_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

#include "engine/functions/creator_errors.h"
#include "engine/symbolic/differencer.h"
#include "engine/symbolic/integrator.h"
#include "engine/tree/node_errors.h"
#include "engine/values/data_type.h"
#include "engine/values/var_depot.h"
#include "tests/engine/symbolic/symbolic_fixture.h"

namespace kalmor::testing {
namespace {

// A row lists its rules by name; leaving one out does not compile.
template <typename Row>
concept BuildsWithoutDerivativeRule = requires(TKaValueRoutine value) {
    Row{fnExp, "Exp", "", "exp", value, TKaContinuity::Continuous};
};
template <typename Row>
concept BuildsWithoutAntiderivativeRule = requires(TKaValueRoutine value) {
    Row{fnExp, "Exp", "", "exp", value, TKaContinuity::Continuous, TKaDerivativeRule::None()};
};
template <typename Row>
concept BuildsWithBothRules = requires(TKaValueRoutine value) {
    Row{fnExp,
        "Exp",
        "",
        "exp",
        value,
        TKaContinuity::Continuous,
        TKaDerivativeRule::None(),
        TKaAntiderivativeRule::None()};
};
template <typename Row>
concept BuildsWithoutInfinityRule = requires(TKaValueRoutine value) {
    Row{fnExp,
        "Exp",
        "",
        "exp",
        value,
        TKaContinuity::Continuous,
        TKaDerivativeRule::None(),
        TKaAntiderivativeRule::None(),
        TKaParity::Neither(),
        TKaSpecialPlaces::None(),
        TKaValueKind::RealValued()};
};
template <typename Row>
concept BuildsWithEveryColumn = requires(TKaValueRoutine value) {
    Row{fnExp,
        "Exp",
        "",
        "exp",
        value,
        TKaContinuity::Continuous,
        TKaDerivativeRule::None(),
        TKaAntiderivativeRule::None(),
        TKaParity::Neither(),
        TKaSpecialPlaces::None(),
        TKaValueKind::RealValued(),
        TKaInfinityRule::None()};
};
template <typename Row>
concept BuildsWithoutValueKind = requires(TKaValueRoutine value) {
    Row{fnExp,
        "Exp",
        "",
        "exp",
        value,
        TKaContinuity::Continuous,
        TKaDerivativeRule::None(),
        TKaAntiderivativeRule::None(),
        TKaParity::Neither(),
        TKaSpecialPlaces::None()};
};
static_assert(!BuildsWithoutDerivativeRule<TKaFunctionRow>);
static_assert(!BuildsWithoutAntiderivativeRule<TKaFunctionRow>);
// The parity, the special places, the kind of values and the rule at infinity are columns of
// their own.
static_assert(!BuildsWithBothRules<TKaFunctionRow>);
static_assert(!BuildsWithoutValueKind<TKaFunctionRow>);
static_assert(!BuildsWithoutInfinityRule<TKaFunctionRow>);
static_assert(BuildsWithEveryColumn<TKaFunctionRow>);
static_assert(!std::is_default_constructible_v<TKaDerivativeRule>);
static_assert(!std::is_default_constructible_v<TKaInfinityRule>);

using FunctionTableRules = SymbolicTest;

// The value of function at x, false when it fails.
bool ValueOf(TKaMathTreeFunction& function, Extended x, Extended& value) {
    return ValueAt(function, x, value) && std::isfinite(value);
}

TEST_F(FunctionTableRules, EveryDerivativeRuleAgreesWithACentralDifference) {
    // f(x) and f(x/2 + 0.1): the rule alone and with the chain factor.
    constexpr Extended Points[] = {-0.6L, 0.3L, 0.7L, 1.4L, 2.5L, 3.1L};
    constexpr Extended H = 1e-6L;
    for (const TKaFunctionRow& row : FunctionTable) {
        if (row.Derivative.What == TKaDerivativeRule::NotDifferentiable)
            continue;
        for (const std::string_view inner : {"x", "x/2+0.1"}) {
            const std::string formula = std::string(row.Text) + "(" + std::string(inner) + ")";
            auto f = Parsed(formula);
            TKaMathTreeFunction derivative;
            derivative.SetTree(DeriveSubtree(*f->Tree(), "x", derivative.VarDepot()));
            int checked = 0;
            for (const Extended x : Points) {
                Extended above = 0.0L, below = 0.0L, slope = 0.0L;
                if (!ValueOf(*f, x + H, above) || !ValueOf(*f, x - H, below) ||
                    !ValueOf(derivative, x, slope))
                    continue; // outside the domain
                const Extended difference = (above - below) / (2.0L * H);
                EXPECT_NEAR(static_cast<double>(slope), static_cast<double>(difference),
                            1e-7 * (1.0 + std::fabs(static_cast<double>(difference))))
                    << formula << " at " << static_cast<double>(x) << ": " << Printed(derivative);
                ++checked;
            }
            EXPECT_GE(checked, 2) << formula << ": too few points in the domain";
        }
    }
}

TEST_F(FunctionTableRules, RowsWithoutARuleRefuseAsStated) {
    for (const TKaFunctionRow& row : FunctionTable) {
        if (row.Derivative.What != TKaDerivativeRule::NotDifferentiable)
            continue;
        auto f = Parsed(row.Name.empty() ? "x!" : std::string(row.Text) + "(x)");
        TKaVarDepot depot;
        EXPECT_THROW(DeriveSubtree(*f->Tree(), "x", depot), EKaFunctionNotStetic) << row.Text;
    }
}

// A node whose code has no row: neither rule set may read it as a zero derivative or as no
// antiderivative.
TEST_F(FunctionTableRules, ACodeWithoutARowIsRefusedLoudly) {
    TKaVarDepot depot;
    NodePtr node = TKaOperatorNode::Create(dtExtended, 47);
    node->AddChild(-1, TKaOperatorNode::CreateVariable(dtExtended, "x", depot));
    ASSERT_EQ(FindFunctionRow(47), nullptr);
#ifdef NDEBUG
    EXPECT_THROW(DeriveSubtree(*node, "x", depot), EKaUnknownCode);
    TKaMathIntegrator integrator(nullptr);
    EXPECT_THROW(integrator.IntegrateTree(*node, "x", depot), EKaUnknownCode);
    EXPECT_THROW(FunctionRow(47), EKaUnknownCode);
#else
    EXPECT_DEATH(DeriveSubtree(*node, "x", depot), "function table");
#endif
}

} // namespace
} // namespace kalmor::testing
