// The function table: one row per function of the formula language (and the factorial), with
// its names, printed text, value, continuity, derivative rule, antiderivative rule, parity,
// special places and the kind of its values. The function list, the evaluation, the printer,
// the differencer, the integrator and the curve engine read it.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string_view>

#include "engine/platform/elementary_kernels.h"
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
        NoRule,            // no antiderivative is found
    };
    static constexpr TKaAntiderivativeRule SubstituteOf(TKaRulePattern outer) {
        return {Substitute, outer};
    }
    static constexpr TKaAntiderivativeRule NegatedSubstituteOf(TKaRulePattern outer) {
        return {NegatedSubstitute, outer};
    }
    static constexpr TKaAntiderivativeRule ViaTree(TKaRulePattern tree) { return {Via, tree}; }
    static constexpr TKaAntiderivativeRule None() { return {NoRule, {}}; }

    Kind What;
    TKaRulePattern Pattern;

  private:
    constexpr TKaAntiderivativeRule(Kind what, TKaRulePattern pattern)
        : What(what), Pattern(pattern) {}
};

// Whether f(-u) = f(u) (Even) or f(-u) = -f(u) (Odd); None where neither holds for every u.
// Any function of an even argument is even.
class TKaParity {
  public:
    enum Kind : std::uint8_t { Even, Odd, None };
    static constexpr TKaParity EvenFunction() { return TKaParity(Even); }
    static constexpr TKaParity OddFunction() { return TKaParity(Odd); }
    static constexpr TKaParity Neither() { return TKaParity(None); }

    Kind What;

  private:
    constexpr explicit TKaParity(Kind what) : What(what) {}
};

// Where f(u) may be special, as a rule on its argument u, and what it does there. There is no
// default: every row states its places.
class TKaSpecialPlaces {
  public:
    enum Rule : std::uint8_t {
        Nowhere,
        Sign,      // where u - Offset changes its sign
        Magnitude, // where |u| passes Offset
        Lattice,   // where u passes Offset + k * Period, k whole
    };
    enum Kind : std::uint8_t {
        Smooth,       // nothing happens there (a power's base watched for its sign)
        Pole,         // the values run off to infinity from both sides
        OneSidedPole, // the domain ends there and the values run off towards it
        Jump,         // the values step
        DomainEdge,   // the domain ends there with finite values
        Kink,         // the slope steps
    };
    static constexpr TKaSpecialPlaces None() { return {Nowhere, Smooth, 0.0L, 0.0L, {}}; }
    // zeros: a pattern over u whose simple zeros are the places (empty: none stated).
    static constexpr TKaSpecialPlaces AtSign(Kind what, Extended offset = 0.0L,
                                             TKaRulePattern zeros = {}) {
        return {Sign, what, offset, 0.0L, zeros};
    }
    static constexpr TKaSpecialPlaces AtMagnitude(Kind what, Extended offset) {
        return {Magnitude, what, offset, 0.0L, {}};
    }
    static constexpr TKaSpecialPlaces OnLattice(Kind what, Extended offset, Extended period,
                                                TKaRulePattern zeros = {}) {
        return {Lattice, what, offset, period, zeros};
    }

    Rule Where;
    Kind What;
    Extended Offset;
    Extended Period;
    TKaRulePattern Zeros;

  private:
    constexpr TKaSpecialPlaces(Rule where, Kind what, Extended offset, Extended period,
                               TKaRulePattern zeros)
        : Where(where), What(what), Offset(offset), Period(period), Zeros(zeros) {}
};

// What the values of f are: real numbers, whole numbers, or random numbers (another value at
// each evaluation), and how the integer data types form them: the real value truncated, a
// whole number drawn below u for a random function, the wrapping product u * u for a square.
class TKaValueKind {
  public:
    enum Kind : std::uint8_t { Real, Whole, Random };
    static constexpr TKaValueKind RealValued() { return {Real, false}; }
    static constexpr TKaValueKind WholeValued() { return {Whole, false}; }
    static constexpr TKaValueKind RandomValued() { return {Random, false}; }
    static constexpr TKaValueKind Square() { return {Real, true}; }

    Kind What;
    bool WrappingSquare;

  private:
    constexpr TKaValueKind(Kind what, bool square) : What(what), WrappingSquare(square) {}
};

// How f(u) behaves as u runs off to ±∞, and near a finite value of u (its Taylor polynomial
// through Value and Slope, routines that give NaN outside the domain instead of raising), for
// the limits of a formula by its structure. There is no default: every row states its rule.
class TKaInfinityRule {
  public:
    enum Kind : std::uint8_t {
        Unknown,           // nothing is said
        Exp,               // e^u
        Ln,                // Scale * ln u
        Square,            // u * u
        SquareRoot,        // u^(1/2)
        Swings,            // oscillates for a growing u
        PolesRepeat,       // poles out to infinity for a growing u
        LeavesDomain,      // undefined for a growing u
        ArcTangent,        // ±π/2 - 1/u for a growing u
        ArcCotangent,      // π/2 - arctan u
        HyperbolicSine,    // (e^u - e^-u) / 2
        HyperbolicCosine,  // (e^u + e^-u) / 2
        HyperbolicTangent, // ±(1 - e^(-2|u|)) / (1 + e^(-2|u|)) for a growing u
        AreaSine,          // ±ln(|u| + √(u² + 1)) for a growing u
        AreaCosine,        // ln(u + √(u² - 1)) for u → +∞, undefined for u → −∞
        AreaCotangent,     // ½ ln(1 + 2/(u - 1)) for a growing u, unknown elsewhere
        Magnitude,         // |u|
        SignStep,          // Below for a negative u, Above for a positive one
        WholePart,         // u + O(1) for a growing u
    };
    static constexpr TKaInfinityRule None() { return {Unknown}; }
    static constexpr TKaInfinityRule Of(Kind what) { return {what}; }
    static constexpr TKaInfinityRule LnTimes(Extended scale) { return {Ln, scale}; }
    // A rule whose finite side is the Taylor polynomial of value with slope.
    static constexpr TKaInfinityRule Taylor(Kind what, TKaValueRoutine value,
                                            TKaValueRoutine slope) {
        return {what, 1.0L, value, slope, 0, 0, true};
    }
    static constexpr TKaInfinityRule Step(std::int8_t below, std::int8_t above) {
        return {SignStep, 1.0L, nullptr, nullptr, below, above};
    }

    Kind What;
    Extended Scale = 1.0L;
    TKaValueRoutine Value = nullptr;
    TKaValueRoutine Slope = nullptr;
    std::int8_t Below = 0;
    std::int8_t Above = 0;
    bool WithTaylor = false; // made by Taylor: Value and Slope given

  private:
    constexpr TKaInfinityRule(Kind what, Extended scale = 1.0L, TKaValueRoutine value = nullptr,
                              TKaValueRoutine slope = nullptr, std::int8_t below = 0,
                              std::int8_t above = 0, bool taylor = false)
        : What(what), Scale(scale), Value(value), Slope(slope), Below(below), Above(above),
          WithTaylor(taylor) {}
};

// The arguments the value routine takes: outside them it raises at once (other faults, such
// as a pole or an overflow, may raise inside). Stated where the special places end the domain
// (a domain edge or a one-sided pole), and only there; everywhere else unrestricted.
class TKaDomain {
  public:
    enum Kind : std::uint8_t {
        Everywhere,
        Positive,    // u > 0
        NotNegative, // u >= 0
        AtLeastOne,  // u >= 1
        WithinOne,   // |u| <= 1
        InsideOne,   // |u| < 1
        BeyondOne,   // |u| > 1
    };
    static constexpr TKaDomain All() { return TKaDomain(Everywhere); }
    static constexpr TKaDomain Of(Kind what) { return TKaDomain(what); }

    // Whether x lies outside; NaN always does.
    constexpr bool Refuses(Extended x) const {
        const Extended a = x < 0.0L ? -x : x;
        switch (What) {
        case Everywhere:
            return false;
        case Positive:
            return !(x > 0.0L);
        case NotNegative:
            return !(x >= 0.0L);
        case AtLeastOne:
            return !(x >= 1.0L);
        case WithinOne:
            return !(a <= 1.0L);
        case InsideOne:
            return !(a < 1.0L);
        case BeyondOne:
            return !(a > 1.0L);
        }
        return false;
    }
    // Where the domain ends: the sign of u - Edge() (Positive, NotNegative, AtLeastOne) or
    // |u| passing it (the rest).
    constexpr bool BySign() const {
        return What == Positive || What == NotNegative || What == AtLeastOne;
    }
    constexpr Extended Edge() const {
        return What == Positive || What == NotNegative ? 0.0L : 1.0L;
    }

    Kind What;

  private:
    constexpr explicit TKaDomain(Kind what) : What(what) {}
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
    TKaParity Parity;
    TKaSpecialPlaces Places;
    TKaValueKind Values;
    TKaInfinityRule AtInfinity;
    TKaDomain Domain = TKaDomain::All();
};

namespace function_table_detail {
using namespace pattern;
using D = TKaDerivativeRule;
using A = TKaAntiderivativeRule;
constexpr auto Continuous = TKaContinuity::Continuous;
constexpr auto Piecewise = TKaContinuity::Piecewise;
using S = TKaSpecialPlaces;
using V = TKaValueKind;
using Dom = TKaDomain;
constexpr auto Even = TKaParity::EvenFunction();
constexpr auto Odd = TKaParity::OddFunction();
constexpr auto NoParity = TKaParity::Neither();
constexpr auto Real = V::RealValued();
constexpr auto Whole = V::WholeValued();
using L = TKaInfinityRule;
// Taylor routines of the limits: NaN outside the domain instead of raising.
constexpr Extended NotANumber = std::numeric_limits<Extended>::quiet_NaN();
inline Extended InsideUnit(Extended x, Extended value) {
    return std::fabs(x) < 1.0L ? value : NotANumber;
}
constexpr Extended Pi = std::numbers::pi_v<Extended>;
// 1 - sqr(u)
inline constexpr TKaRulePattern OneMinusSquare = Minus(K(1.0L), F(fnSqr, U));
// u * f(u)
constexpr TKaRulePattern UTimes(std::uint16_t f) { return B(opMul, U, F(f, U)); }
// ln(a) / 2
constexpr TKaRulePattern HalfLn(const TKaRulePattern& a) { return B(opDiv, F(fnLn, a), K(2.0L)); }

// In the function list's (menu) order: Heav follows Ceil and Floor; the factorial last.
inline constexpr TKaFunctionRow Rows[] = {
    {fnExp, "Exp", "", "exp", CheckedExp, Continuous, D::ChainOf(F(fnExp, U)),
     A::SubstituteOf(F(fnExp, U)), NoParity, S::None(), Real, L::Of(L::Exp)},
    {fnLn, "Ln", "", "ln", CheckedLn, Continuous, D::ChainOf(Ext(B(opDiv, K(1.0L), U))),
     A::SubstituteOf(Minus(B(opMul, U, F(fnLn, U)), U)), NoParity, S::AtSign(S::OneSidedPole), Real,
     L::LnTimes(1.0L), Dom::Of(Dom::Positive)},
    {fnLog, "Log", "", "log", Log10, Continuous, D::ViaTree(LogarithmByLn(U, 10.0L)),
     A::ViaTree(LogarithmByLn(U, 10.0L)), NoParity, S::AtSign(S::OneSidedPole), Real,
     L::LnTimes(1.0L / std::numbers::ln10_v<Extended>), Dom::Of(Dom::Positive)},
    {fnLd, "Ld", "", "ld", Log2, Continuous, D::ViaTree(LogarithmByLn(U, 2.0L)),
     A::ViaTree(LogarithmByLn(U, 2.0L)), NoParity, S::AtSign(S::OneSidedPole), Real,
     L::LnTimes(1.0L / std::numbers::ln2_v<Extended>), Dom::Of(Dom::Positive)},
    {fnSqr, "Sqr", "", "sqr", [](Extended x) { return CheckedMul(x, x); }, Continuous,
     D::ViaTree(B(opPow, U, K(2.0L))), A::ViaTree(B(opPow, U, K(2.0L))), Even, S::None(),
     V::Square(), L::Of(L::Square)},
    {fnSqrt, "Sqrt", "", "sqrt", CheckedSqrt, Continuous, D::ViaTree(B(opPow, U, K(0.5L))),
     A::ViaTree(B(opPow, U, K(0.5L))), NoParity, S::AtSign(S::DomainEdge), Real,
     L::Of(L::SquareRoot), Dom::Of(Dom::NotNegative)},
    // Sine, cosine and arctangent of a finite value are finite.
    {fnSin, "Sin", "", "sin", ElementarySin, Continuous, D::ChainOf(F(fnCos, U)),
     A::NegatedSubstituteOf(F(fnCos, U)), Odd, S::None(), Real,
     L::Taylor(L::Swings, ElementarySin, ElementaryCos)},
    {fnCos, "Cos", "", "cos", ElementaryCos, Continuous, D::NegatedChainOf(F(fnSin, U)),
     A::SubstituteOf(F(fnSin, U)), Even, S::None(), Real,
     L::Taylor(L::Swings, ElementaryCos, [](Extended x) { return -ElementarySin(x); })},
    // sin(u)/cos(u) and cos(u)/sin(u): the divisor contains the variable.
    {fnTan, "Tan", "", "tan", Tan, Continuous, D::ViaTree(B(opDiv, F(fnSin, U), F(fnCos, U))),
     A::None(), Odd, S::OnLattice(S::Pole, Pi / 2, Pi, F(fnCos, U)), Real,
     L::Taylor(
         L::PolesRepeat, [](Extended x) { return std::tan(x); },
         [](Extended x) { return 1.0L + std::tan(x) * std::tan(x); })},
    {fnCot, "Cot", "", "cot", Cot, Continuous, D::ViaTree(B(opDiv, F(fnCos, U), F(fnSin, U))),
     A::None(), Odd, S::OnLattice(S::Pole, 0.0L, Pi, F(fnSin, U)), Real,
     L::Taylor(
         L::PolesRepeat, [](Extended x) { return std::cos(x) / std::sin(x); },
         [](Extended x) { return -1.0L / (std::sin(x) * std::sin(x)); })},
    {fnArcSin, "ArcSin", "", "arcsin", ArcSin, Continuous,
     D::ChainOf(B(opDiv, K(1.0L), F(fnSqrt, OneMinusSquare))),
     A::SubstituteOf(B(opAdd, UTimes(fnArcSin), F(fnSqrt, OneMinusSquare))), Odd,
     S::AtMagnitude(S::DomainEdge, 1.0L), Real,
     L::Taylor(
         L::LeavesDomain, [](Extended x) { return InsideUnit(x, std::asin(x)); },
         [](Extended x) { return InsideUnit(x, 1.0L / std::sqrt(1 - x * x)); }),
     Dom::Of(Dom::WithinOne)},
    {fnArcCos, "ArcCos", "", "arccos", ArcCos, Continuous,
     D::ChainOf(B(opDiv, K(-1.0L), F(fnSqrt, OneMinusSquare))),
     A::SubstituteOf(Minus(UTimes(fnArcCos), F(fnSqrt, OneMinusSquare))), NoParity,
     S::AtMagnitude(S::DomainEdge, 1.0L), Real,
     L::Taylor(
         L::LeavesDomain, [](Extended x) { return InsideUnit(x, std::acos(x)); },
         [](Extended x) { return InsideUnit(x, -1.0L / std::sqrt(1 - x * x)); }),
     Dom::Of(Dom::WithinOne)},
    {fnArcTan, "ArcTan", "", "arctan", [](Extended x) { return std::atan(x); }, Continuous,
     D::ChainOf(B(opDiv, K(1.0L), B(opAdd, K(1.0L), F(fnSqr, U)))),
     A::SubstituteOf(Minus(UTimes(fnArcTan), HalfLn(B(opAdd, K(1.0L), F(fnSqr, U))))), Odd,
     S::None(), Real,
     L::Taylor(
         L::ArcTangent, [](Extended x) { return std::atan(x); },
         [](Extended x) { return 1.0L / (1.0L + x * x); })},
    {fnArcCot, "ArcCot", "", "arccot", ArcCot, Continuous, D::NegatedViaTree(F(fnArcTan, U)),
     A::SubstituteOf(B(opAdd, UTimes(fnArcCot), HalfLn(B(opAdd, K(1.0L), F(fnSqr, U))))), NoParity,
     S::None(), Real, L::Of(L::ArcCotangent)},
    {fnSinh, "Sinh", "", "sinh", Sinh, Continuous, D::ChainOf(F(fnCosh, U)),
     A::SubstituteOf(F(fnCosh, U)), Odd, S::None(), Real, L::Of(L::HyperbolicSine)},
    {fnCosh, "Cosh", "", "cosh", Cosh, Continuous, D::ChainOf(F(fnSinh, U)),
     A::SubstituteOf(F(fnSinh, U)), Even, S::None(), Real, L::Of(L::HyperbolicCosine)},
    {fnTanh, "Tanh", "", "tanh", Tanh, Continuous,
     D::ChainOf(B(opDiv, K(1.0L), F(fnSqr, F(fnCosh, U)))), A::SubstituteOf(F(fnLn, F(fnCosh, U))),
     Odd, S::None(), Real,
     L::Taylor(
         L::HyperbolicTangent, [](Extended x) { return std::tanh(x); },
         [](Extended x) { return 1.0L - std::tanh(x) * std::tanh(x); })},
    {fnCoth, "Coth", "", "coth", Coth, Continuous,
     D::ChainOf(B(opDiv, K(-1.0L), F(fnSqr, F(fnSinh, U)))),
     A::SubstituteOf(F(fnLn, F(fnAbs, F(fnSinh, U)))), Odd, S::AtSign(S::Pole, 0.0L, U), Real,
     L::None()},
    {fnArcSinh, "ArcSinh", "", "arcsinh", ArcSinh, Continuous,
     D::ChainOf(B(opDiv, K(1.0L), F(fnSqrt, B(opAdd, F(fnSqr, U), K(1.0L))))),
     A::SubstituteOf(Minus(UTimes(fnArcSinh), F(fnSqrt, B(opAdd, F(fnSqr, U), K(1.0L))))), Odd,
     S::None(), Real,
     L::Taylor(
         L::AreaSine, [](Extended x) { return std::asinh(x); },
         [](Extended x) { return 1.0L / std::sqrt(x * x + 1.0L); })},
    {fnArcCosh, "ArcCosh", "", "arccosh", ArcCosh, Continuous,
     D::ChainOf(B(opDiv, K(1.0L), F(fnSqrt, Minus(F(fnSqr, U), K(1.0L))))),
     A::SubstituteOf(Minus(UTimes(fnArcCosh), F(fnSqrt, Minus(F(fnSqr, U), K(1.0L))))), NoParity,
     S::AtSign(S::DomainEdge, 1.0L), Real, L::Of(L::AreaCosine), Dom::Of(Dom::AtLeastOne)},
    {fnArcTanh, "ArcTanh", "", "arctanh", ArcTanh, Continuous,
     D::ChainOf(B(opDiv, K(1.0L), OneMinusSquare)),
     A::SubstituteOf(B(opAdd, UTimes(fnArcTanh), HalfLn(OneMinusSquare))), Odd,
     S::AtMagnitude(S::DomainEdge, 1.0L), Real,
     L::Taylor(
         L::LeavesDomain, [](Extended x) { return InsideUnit(x, std::atanh(x)); },
         [](Extended x) { return InsideUnit(x, 1.0L / (1.0L - x * x)); }),
     Dom::Of(Dom::InsideOne)},
    {fnArcCoth, "ArcCoth", "", "arccoth", ArcCoth, Continuous,
     D::ChainOf(B(opDiv, K(1.0L), OneMinusSquare)),
     A::SubstituteOf(B(opAdd, UTimes(fnArcCoth), HalfLn(Minus(F(fnSqr, U), K(1.0L))))), NoParity,
     S::AtMagnitude(S::DomainEdge, 1.0L), Real, L::Of(L::AreaCotangent), Dom::Of(Dom::BeyondOne)},
    {fnTrunc, "Trunc", "Int", "trunc", [](Extended x) { return std::trunc(x) + 0.0L; }, Piecewise,
     D::None(), A::None(), Odd, S::OnLattice(S::Jump, 0.0L, 1.0L), Whole, L::Of(L::WholePart)},
    {fnRound, "Round", "", "round", RoundHalfUp, Piecewise, D::None(), A::None(), NoParity,
     S::OnLattice(S::Jump, -0.5L, 1.0L), Whole, L::Of(L::WholePart)},
    {fnFrac, "Frac", "", "frac", [](Extended x) { return x - std::trunc(x); }, Piecewise, D::None(),
     A::None(), NoParity, S::OnLattice(S::Jump, 0.0L, 1.0L), Real, L::None()},
    {fnSgn, "Sgn", "", "sgn",
     [](Extended x) { return x > 0.0L ? 1.0L : (x < 0.0L ? -1.0L : 0.0L); }, Piecewise, D::None(),
     A::None(), Odd, S::AtSign(S::Jump), Whole, L::Step(-1, 1)},
    {fnAbs, "Abs", "", "abs", [](Extended x) { return std::fabs(x); }, Piecewise, D::None(),
     A::None(), Even, S::AtSign(S::Kink, 0.0L, U), Real, L::Of(L::Magnitude)},
    {fnZero, "Zero", "", "zero", [](Extended x) { return x == 0.0L ? 0.0L : 1.0L; }, Piecewise,
     D::None(), A::None(), NoParity, S::AtSign(S::Jump), Whole, L::Step(1, 1)},
    {fnCeil, "Ceil", "", "ceil", Ceil, Piecewise, D::None(), A::None(), NoParity,
     S::OnLattice(S::Jump, 0.0L, 1.0L), Whole, L::Of(L::WholePart)},
    {fnFloor, "Floor", "", "floor", Floor, Piecewise, D::None(), A::None(), NoParity,
     S::OnLattice(S::Jump, 0.0L, 1.0L), Whole, L::Of(L::WholePart)},
    {fnHeav, "Heav", "", "heav", [](Extended x) { return x >= 0.0L ? 1.0L : 0.0L; }, Piecewise,
     D::None(), A::None(), NoParity, S::AtSign(S::Jump), Whole, L::Step(0, 1)},
    {fnPhase, "Phase", "", "phase", Phase, Piecewise, D::None(), A::None(), NoParity,
     S::AtSign(S::Jump), Real, L::None()},
    {fnRnd, "Rnd", "", "rnd", [](Extended x) { return x * NextRandom(); }, Piecewise, D::None(),
     A::None(), NoParity, S::None(), V::RandomValued(), L::None()},
    // The gamma function is smooth, but no rule covers its derivative or antiderivative.
    {opFact, "", "", "!", Factorial, Continuous, D::None(), A::None(), NoParity,
     S::OnLattice(S::Pole, 0.0L, 1.0L), Real, L::None()},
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

// Whether code is a function that draws random numbers: another value at each evaluation.
constexpr bool DrawsRandomNumbers(std::uint16_t code) {
    const TKaFunctionRow* row = FindFunctionRow(code);
    return row != nullptr && row->Values.What == TKaValueKind::Random;
}

// The row of a code that must have one: an unknown code is a fault of the engine, asserted in
// debug builds and raised as EKaUnknownCode otherwise.
const TKaFunctionRow& FunctionRow(std::uint16_t code);

// The table's own checks: codes of the function family, each once; well-formed patterns;
// piecewise rows without rules; lattices with a period, stated zeros well-formed; random
// rows piecewise; the infinity rules that need Taylor routines with them; domains where the
// places end them.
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
        if (patterned != IsWellFormed(row.Antiderivative.Pattern))
            return false;
        if (row.Continuity == TKaContinuity::Piecewise &&
            (derivable || anti != TKaAntiderivativeRule::NoRule))
            return false;
        const TKaSpecialPlaces& places = row.Places;
        if ((places.Where == TKaSpecialPlaces::Lattice) != (places.Period > 0.0L) ||
            (places.Zeros.Count != 0 && !IsWellFormed(places.Zeros)) ||
            (places.Where == TKaSpecialPlaces::Nowhere) !=
                (places.What == TKaSpecialPlaces::Smooth))
            return false;
        if (row.Values.What == TKaValueKind::Random && row.Continuity != TKaContinuity::Piecewise)
            return false;
        // The kinds that work out a finite argument by Taylor state its routines.
        const TKaInfinityRule& far = row.AtInfinity;
        const bool taylor =
            far.What == TKaInfinityRule::Swings || far.What == TKaInfinityRule::PolesRepeat ||
            far.What == TKaInfinityRule::LeavesDomain || far.What == TKaInfinityRule::ArcTangent ||
            far.What == TKaInfinityRule::HyperbolicTangent || far.What == TKaInfinityRule::AreaSine;
        if (taylor != far.WithTaylor)
            return false;
        // A domain exactly where the places end one, at the same edge.
        const bool edge = places.What == TKaSpecialPlaces::DomainEdge ||
                          places.What == TKaSpecialPlaces::OneSidedPole;
        const TKaDomain& domain = row.Domain;
        if (edge != (domain.What != TKaDomain::Everywhere) ||
            (edge && (domain.BySign() != (places.Where == TKaSpecialPlaces::Sign) ||
                      domain.Edge() != places.Offset)))
            return false;
    }
    return true;
}

// Whether the value routine of code's row raises at once for x, outside its domain: a caller
// that only needs to know spares the exception.
constexpr bool RefusesArgument(std::uint16_t code, Extended x) {
    const TKaFunctionRow* row = FindFunctionRow(code);
    return row != nullptr && row->Domain.Refuses(x);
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
