// The function table: one row per function of the formula language (and the factorial), with
// its names, printed text, value, continuity, derivative rule and antiderivative rule. The
// function list, the evaluation, the printer, the differencer and the integrator read it.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "engine/platform/extended.h"
#include "engine/platform/math_error.h"
#include "engine/platform/random.h"
#include "engine/tree/elementary_functions.h"
#include "engine/tree/node_codes.h"
#include "engine/tree/rule_pattern.h"

namespace kalmor {

using TKaValueRoutine = Extended (*)(Extended x);

enum class TKaContinuity : std::uint8_t {
    Continuous,
    Piecewise, // neither a derivative nor an antiderivative: the rules raise "nicht stetig"
};

// How the derivative of f(u) is made. There is no default: every row states its rule.
class TKaDerivativeRule {
  public:
    enum Kind : std::uint8_t {
        Chain,             // outer(u) * u' (outer alone when u is the variable)
        NegatedChain,      // -(outer(u) * u')
        Via,               // the derivative of the intermediate tree
        NegatedVia,        // -(the derivative of the intermediate tree)
        NotDifferentiable, // raises "nicht stetig"
    };
    static constexpr TKaDerivativeRule ChainOf(TKaRulePattern outer) { return {Chain, outer}; }
    static constexpr TKaDerivativeRule NegatedChainOf(TKaRulePattern outer) {
        return {NegatedChain, outer};
    }
    static constexpr TKaDerivativeRule ViaTree(TKaRulePattern tree) { return {Via, tree}; }
    static constexpr TKaDerivativeRule NegatedViaTree(TKaRulePattern tree) {
        return {NegatedVia, tree};
    }
    static constexpr TKaDerivativeRule None() { return {NotDifferentiable, {}}; }

    Kind What;
    TKaRulePattern Pattern;

  private:
    constexpr TKaDerivativeRule(Kind what, TKaRulePattern pattern) : What(what), Pattern(pattern) {}
};

// How the antiderivative of f(u) is made. There is no default: every row states its rule.
class TKaAntiderivativeRule {
  public:
    enum Kind : std::uint8_t {
        Substitute,        // outer(u) / u' for a u linear in the variable
        NegatedSubstitute, // -(outer(u) / u')
        Via,               // the antiderivative of the intermediate tree
        SubstituteText,    // as Substitute, outer written as a template text over {0}
        NoRule,            // no antiderivative is found
    };
    static constexpr TKaAntiderivativeRule SubstituteOf(TKaRulePattern outer) {
        return {Substitute, outer, {}};
    }
    static constexpr TKaAntiderivativeRule NegatedSubstituteOf(TKaRulePattern outer) {
        return {NegatedSubstitute, outer, {}};
    }
    static constexpr TKaAntiderivativeRule ViaTree(TKaRulePattern tree) { return {Via, tree, {}}; }
    static constexpr TKaAntiderivativeRule SubstituteTemplate(std::string_view text) {
        return {SubstituteText, {}, text};
    }
    static constexpr TKaAntiderivativeRule None() { return {NoRule, {}, {}}; }

    Kind What;
    TKaRulePattern Pattern;
    std::string_view Text;

  private:
    constexpr TKaAntiderivativeRule(Kind what, TKaRulePattern pattern, std::string_view text)
        : What(what), Pattern(pattern), Text(text) {}
};

struct TKaFunctionRow {
    std::uint16_t Code;
    std::string_view Name;  // in the function list; empty for the factorial, an operator
    std::string_view Alias; // a second name, listed before Name; usually empty
    std::string_view Text;  // printed
    TKaValueRoutine Value;  // raises EInvalidOp, EZeroDivide or EOverflow on bad arguments
    TKaContinuity Continuity;
    TKaDerivativeRule Derivative;
    TKaAntiderivativeRule Antiderivative;
};

namespace function_table_detail {
using namespace pattern;
using D = TKaDerivativeRule;
using A = TKaAntiderivativeRule;
constexpr auto Continuous = TKaContinuity::Continuous;
constexpr auto Piecewise = TKaContinuity::Piecewise;
// 1 - sqr(u)
inline constexpr TKaRulePattern OneMinusSquare = Minus(K(1.0L), F(fnSqr, U));

// In the function list's (menu) order: Heav follows Ceil and Floor; the factorial last.
inline constexpr TKaFunctionRow Rows[] = {
    {fnExp, "Exp", "", "exp", CheckedExp, Continuous, D::ChainOf(F(fnExp, U)),
     A::SubstituteOf(F(fnExp, U))},
    {fnLn, "Ln", "", "ln", CheckedLn, Continuous, D::ChainOf(Ext(B(opDiv, K(1.0L), U))),
     A::SubstituteTemplate("{0}*ln({0})-{0}")},
    {fnLog, "Log", "", "log", Log10, Continuous, D::ViaTree(LogarithmByLn(U, 10.0L)),
     A::ViaTree(LogarithmByLn(U, 10.0L))},
    {fnLd, "Ld", "", "ld", Log2, Continuous, D::ViaTree(LogarithmByLn(U, 2.0L)),
     A::ViaTree(LogarithmByLn(U, 2.0L))},
    {fnSqr, "Sqr", "", "sqr", [](Extended x) { return CheckedMul(x, x); }, Continuous,
     D::ViaTree(B(opPow, U, K(2.0L))), A::ViaTree(B(opPow, U, K(2.0L)))},
    {fnSqrt, "Sqrt", "", "sqrt", CheckedSqrt, Continuous, D::ViaTree(B(opPow, U, K(0.5L))),
     A::ViaTree(B(opPow, U, K(0.5L)))},
    // Sine, cosine and arctangent of a finite value are finite.
    {fnSin, "Sin", "", "sin", [](Extended x) { return std::sin(x); }, Continuous,
     D::ChainOf(F(fnCos, U)), A::NegatedSubstituteOf(F(fnCos, U))},
    {fnCos, "Cos", "", "cos", [](Extended x) { return std::cos(x); }, Continuous,
     D::NegatedChainOf(F(fnSin, U)), A::SubstituteOf(F(fnSin, U))},
    // sin(u)/cos(u) and cos(u)/sin(u): the divisor contains the variable.
    {fnTan, "Tan", "", "tan", Tan, Continuous, D::ViaTree(B(opDiv, F(fnSin, U), F(fnCos, U))),
     A::None()},
    {fnCot, "Cot", "", "cot", Cot, Continuous, D::ViaTree(B(opDiv, F(fnCos, U), F(fnSin, U))),
     A::None()},
    {fnArcSin, "ArcSin", "", "arcsin", ArcSin, Continuous,
     D::ChainOf(B(opDiv, K(1.0L), F(fnSqrt, OneMinusSquare))),
     A::SubstituteTemplate("{0}*arcsin({0})+sqrt(1-sqr({0}))")},
    {fnArcCos, "ArcCos", "", "arccos", ArcCos, Continuous,
     D::ChainOf(B(opDiv, K(-1.0L), F(fnSqrt, OneMinusSquare))),
     A::SubstituteTemplate("{0}*arccos({0})-sqrt(1-sqr({0}))")},
    {fnArcTan, "ArcTan", "", "arctan", [](Extended x) { return std::atan(x); }, Continuous,
     D::ChainOf(B(opDiv, K(1.0L), B(opAdd, K(1.0L), F(fnSqr, U)))),
     A::SubstituteTemplate("{0}*arctan({0})-ln(1+sqr({0}))/2")},
    {fnArcCot, "ArcCot", "", "arccot", ArcCot, Continuous, D::NegatedViaTree(F(fnArcTan, U)),
     A::SubstituteTemplate("{0}*arccot({0})+ln(1+sqr({0}))/2")},
    {fnSinh, "Sinh", "", "sinh", Sinh, Continuous, D::ChainOf(F(fnCosh, U)),
     A::SubstituteOf(F(fnCosh, U))},
    {fnCosh, "Cosh", "", "cosh", Cosh, Continuous, D::ChainOf(F(fnSinh, U)),
     A::SubstituteOf(F(fnSinh, U))},
    {fnTanh, "Tanh", "", "tanh", Tanh, Continuous,
     D::ChainOf(B(opDiv, K(1.0L), F(fnSqr, F(fnCosh, U)))), A::SubstituteTemplate("ln(cosh({0}))")},
    {fnCoth, "Coth", "", "coth", Coth, Continuous,
     D::ChainOf(B(opDiv, K(-1.0L), F(fnSqr, F(fnSinh, U)))),
     A::SubstituteTemplate("ln(abs(sinh({0})))")},
    {fnArcSinh, "ArcSinh", "", "arcsinh", ArcSinh, Continuous,
     D::ChainOf(B(opDiv, K(1.0L), F(fnSqrt, B(opAdd, F(fnSqr, U), K(1.0L))))),
     A::SubstituteTemplate("{0}*arcsinh({0})-sqrt(sqr({0})+1)")},
    {fnArcCosh, "ArcCosh", "", "arccosh", ArcCosh, Continuous,
     D::ChainOf(B(opDiv, K(1.0L), F(fnSqrt, Minus(F(fnSqr, U), K(1.0L))))),
     A::SubstituteTemplate("{0}*arccosh({0})-sqrt(sqr({0})-1)")},
    {fnArcTanh, "ArcTanh", "", "arctanh", ArcTanh, Continuous,
     D::ChainOf(B(opDiv, K(1.0L), OneMinusSquare)),
     A::SubstituteTemplate("{0}*arctanh({0})+ln(1-sqr({0}))/2")},
    {fnArcCoth, "ArcCoth", "", "arccoth", ArcCoth, Continuous,
     D::ChainOf(B(opDiv, K(1.0L), OneMinusSquare)),
     A::SubstituteTemplate("{0}*arccoth({0})+ln(sqr({0})-1)/2")},
    {fnTrunc, "Trunc", "Int", "trunc", [](Extended x) { return std::trunc(x) + 0.0L; }, Piecewise,
     D::None(), A::None()},
    {fnRound, "Round", "", "round", RoundHalfUp, Piecewise, D::None(), A::None()},
    {fnFrac, "Frac", "", "frac", [](Extended x) { return x - std::trunc(x); }, Piecewise, D::None(),
     A::None()},
    {fnSgn, "Sgn", "", "sgn",
     [](Extended x) { return x > 0.0L ? 1.0L : (x < 0.0L ? -1.0L : 0.0L); }, Piecewise, D::None(),
     A::None()},
    {fnAbs, "Abs", "", "abs", [](Extended x) { return std::fabs(x); }, Piecewise, D::None(),
     A::None()},
    {fnZero, "Zero", "", "zero", [](Extended x) { return x == 0.0L ? 0.0L : 1.0L; }, Piecewise,
     D::None(), A::None()},
    {fnCeil, "Ceil", "", "ceil", Ceil, Piecewise, D::None(), A::None()},
    {fnFloor, "Floor", "", "floor", Floor, Piecewise, D::None(), A::None()},
    {fnHeav, "Heav", "", "heav", [](Extended x) { return x >= 0.0L ? 1.0L : 0.0L; }, Piecewise,
     D::None(), A::None()},
    {fnPhase, "Phase", "", "phase", Phase, Piecewise, D::None(), A::None()},
    {fnRnd, "Rnd", "", "rnd", [](Extended x) { return x * NextRandom(); }, Piecewise, D::None(),
     A::None()},
    // The gamma function is smooth, but no rule covers its derivative or antiderivative.
    {opFact, "", "", "!", Factorial, Continuous, D::None(), A::None()},
};
} // namespace function_table_detail

inline constexpr auto& FunctionTable = function_table_detail::Rows;

// Row positions by code (position + 1; 0: no row), for codes up to opFact.
inline constexpr auto FunctionRowIndex = [] {
    std::array<std::uint8_t, opFact + 1> index{};
    for (std::size_t i = 0; i < std::size(FunctionTable); ++i)
        index[FunctionTable[i].Code] = static_cast<std::uint8_t>(i + 1);
    return index;
}();

// The position of code's row; -1 when the code has none (operators, leaves, unknown codes).
constexpr int FunctionRowPosition(std::uint16_t code) {
    return code < FunctionRowIndex.size() ? FunctionRowIndex[code] - 1 : -1;
}

// The row of code; null when the code has none.
constexpr const TKaFunctionRow* FindFunctionRow(std::uint16_t code) {
    const int position = FunctionRowPosition(code);
    return position >= 0 ? &FunctionTable[position] : nullptr;
}

// The row of a code that must have one: an unknown code is a fault of the engine, asserted in
// debug builds and raised as EKaUnknownCode otherwise.
const TKaFunctionRow& FunctionRow(std::uint16_t code);

// The table's own checks: codes of the function family, each once; well-formed patterns;
// piecewise rows without rules.
constexpr bool FunctionTableIsSound() {
    for (std::size_t i = 0; i < std::size(FunctionTable); ++i) {
        const TKaFunctionRow& row = FunctionTable[i];
        if (!IsFunctionFamilyCode(row.Code) || row.Code >= FunctionRowIndex.size() ||
            FunctionRowIndex[row.Code] != i + 1 || row.Text.empty())
            return false;
        const bool derivable = row.Derivative.What != TKaDerivativeRule::NotDifferentiable;
        if (derivable != IsWellFormed(row.Derivative.Pattern))
            return false;
        const auto anti = row.Antiderivative.What;
        const bool patterned = anti == TKaAntiderivativeRule::Substitute ||
                               anti == TKaAntiderivativeRule::NegatedSubstitute ||
                               anti == TKaAntiderivativeRule::Via;
        if (patterned != IsWellFormed(row.Antiderivative.Pattern) ||
            (anti == TKaAntiderivativeRule::SubstituteText) == row.Antiderivative.Text.empty())
            return false;
        if (row.Continuity == TKaContinuity::Piecewise &&
            (derivable || anti != TKaAntiderivativeRule::NoRule))
            return false;
    }
    return true;
}
static_assert(FunctionTableIsSound());

// Fixed printed texts of the operator and function codes (leaves print their value or name).
inline constexpr auto NodeCodeTexts = [] {
    std::array<NodeCodeEntry, OperatorTexts.size() + std::size(FunctionTable)> texts{};
    std::size_t n = 0;
    for (const NodeCodeEntry& entry : OperatorTexts)
        texts[n++] = entry;
    for (const TKaFunctionRow& row : FunctionTable)
        texts[n++] = {row.Code, row.Text};
    return texts;
}();

// The fixed text of a code; the empty text for leaves, opSub and unknown codes.
constexpr std::string_view NodeCodeText(std::uint16_t code) {
    if (const int position = FunctionRowPosition(code); position >= 0)
        return FunctionTable[position].Text;
    for (const NodeCodeEntry& entry : OperatorTexts)
        if (entry.Code == code)
            return entry.Text;
    return {};
}

static_assert(NodeCodeText(fnTrunc) == "trunc" && NodeCodeText(opSub).empty() &&
              NodeCodeText(opFact) == "!" && NodeCodeText(opNeg) == "-");

} // namespace kalmor
