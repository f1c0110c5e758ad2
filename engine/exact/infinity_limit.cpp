// Limits of a formula at ±∞ by the formula's structure.
#include "engine/exact/infinity_limit.h"

#include <cmath>

#include "engine/platform/exception.h"
#include "engine/platform/text_case.h"
#include "engine/symbolic/differencer.h"
#include "engine/tree/function_table.h"
#include "engine/tree/node_codes.h"
#include "engine/tree/operator_node.h"

namespace kalmor {

namespace {

// l'Hospital's rule is applied this many times in a row at most, and to derivatives of at most
// this many nodes.
constexpr int MaxHospital = 3;
constexpr int MaxDerivativeNodes = 4000;

// Wraps a number as a series with a single constant, so that it can go through the same arithmetic
// as the growing parts.
Behaviour Constant(Coefficient c) { return Behaviour::Of(Series::Constant(std::move(c))); }

Behaviour Half(const Behaviour& a) { return Product(a, Constant(Coefficient::Of(Rational(1, 2)))); }

bool Infinite(const SeriesLimit& l) {
    return l.What == SeriesLimit::PlusInfinity || l.What == SeriesLimit::MinusInfinity;
}

// Where an exact value is known it must be zero too, so a tiny constant whose decimals underflow
// to 0 is not mistaken for zero.
bool Zero(const SeriesLimit& l) {
    return l.What == SeriesLimit::Finite && l.Value.Value == 0.0L &&
           (!l.Value.Exact || l.Value.Exact->IsZero());
}

// Walks the tree from the leaves up and gives each node a Behaviour: either a series in a variable
// that grows to +∞, or a verdict such as Oscillates. Direction_ and Point_ decide only what the
// variable's leaf stands for; everything above it is the same calculation. Depot_ is needed for
// the derivatives in Quotient.
class LimitFinder {
  public:
    LimitFinder(std::string_view variable, int direction, TKaVarDepot& depot)
        : Variable_(variable), Direction_(direction), Depot_(depot) {}
    // The variable as the exact value point instead of ±∞: the formula's value there.
    void SetPoint(const ExactValue& point) { Point_ = point; }

    // Stays true once l'Hospital's rule has settled any quotient in the tree, even one deep inside
    // the formula.
    bool UsedHospital() const { return Hospital_; }

    // The behaviour of node; a series whose coefficients left the number range says nothing.
    Behaviour Of(const TKaOperatorNode& node, int depth) {
        // OfNode calls back into Of for its operands, so this test runs at every level and stops
        // an infinite or NaN coefficient before it is combined with others.
        Behaviour b = OfNode(node, depth);
        if (b.Kind == Growth::Series)
            for (const SeriesTerm& t : b.S.Terms)
                if (!std::isfinite(t.C.Value))
                    return Behaviour::Verdict(Growth::Unknown);
        return b;
    }

  private:
    Behaviour OfNode(const TKaOperatorNode& node, int depth) {
        if (node.IsConstant()) {
            const Extended v = node.LeafValue();
            // A leaf with a rational form keeps its exact value; otherwise only the decimals go
            // on, and results built from them have no exact form.
            if (const std::optional<Rational> r = RationalOf(v))
                return Constant(Coefficient::Of(*r));
            return Constant({v, std::nullopt});
        }
        if (node.IsVariable())
            return VariableLeaf(node);
        for (int i = 0; i < node.ChildCount(); ++i)
            if (node.Child(i) == nullptr)
                return Behaviour::Verdict(Growth::Unknown);
        if (node.ChildCount() == 0)
            return Behaviour::Verdict(Growth::Unknown);
        const TKaOperatorNode& first = *node.Child(0);
        switch (node.Code) {
        case opAdd: {
            Behaviour acc = Of(first, depth);
            for (int i = 1; i < node.ChildCount(); ++i)
                acc = Sum(acc, Of(*node.Child(i), depth));
            return acc;
        }
        case opNeg:
            return Negated(Of(first, depth));
        case opMul: {
            Behaviour acc = Of(first, depth);
            for (int i = 1; i < node.ChildCount(); ++i)
                acc = Product(acc, Of(*node.Child(i), depth));
            return acc;
        }
        case opDiv: {
            // Only a division with two operands goes to Quotient, which needs both subtrees to
            // differentiate them. A longer chain is multiplied out by reciprocals, without
            // l'Hospital's rule.
            if (node.ChildCount() == 2)
                return Quotient(first, *node.Child(1), depth);
            Behaviour acc = Of(first, depth);
            for (int i = 1; i < node.ChildCount(); ++i)
                acc = Product(acc, Reciprocal(Of(*node.Child(i), depth)));
            return acc;
        }
        case opPow: {
            // Operands are folded from the left, so the children a, b, c mean (a^b)^c.
            Behaviour acc = Of(first, depth);
            for (int i = 1; i < node.ChildCount(); ++i)
                acc = Power(acc, *node.Child(i), depth);
            return acc;
        }
        default:
            return Function(node.Code, Of(first, depth));
        }
    }

    Behaviour VariableLeaf(const TKaOperatorNode& node) const {
        const std::string name = node.NodeText();
        // The variable of the limit is tested before the named constants, so a formula in a
        // variable called e is not read as Euler's number.
        if (SameText(name, Variable_) && Point_)
            return Constant(Coefficient::Of(*Point_));
        // For -∞ the calculation runs in t = -x, which grows to +∞, and x enters as -t. FindLine
        // turns the slope back to x afterwards.
        if (SameText(name, Variable_))
            return Behaviour::Of(Direction_ > 0 ? Series::Variable()
                                                : Negated(Behaviour::Of(Series::Variable())).S);
        const Extended v = node.LeafValue();
        // The name alone is not enough: a variable called e that holds another value is treated as
        // an ordinary number.
        if (SameText(name, "e") && v == std::exp(1.0L))
            return Constant(Coefficient::Of(ExactValue::ExpOf(1)));
        if (SameText(name, "pi") && v == Pi)
            return Constant(Coefficient::Of(ExactValue::PiTimes(1)));
        if (const std::optional<Rational> r = RationalOf(v))
            return Constant(Coefficient::Of(*r));
        return Constant({v, std::nullopt});
    }

    Behaviour Power(const Behaviour& base, const TKaOperatorNode& exponent, int depth) {
        const Behaviour k = Of(exponent, depth);
        // A fixed exponent goes to PowerOf with its exact fraction where it has one, so x^(1/2)
        // keeps ½ exactly while x^√2 passes only decimals. An exponent that contains the variable
        // is handled through the logarithm of the base.
        if (!exponent.ContainsVariable(Variable_)) {
            const SeriesLimit l = LimitOf(k);
            if (l.What != SeriesLimit::Finite || k.Kind != Growth::Series)
                return Behaviour::Verdict(Growth::Unknown);
            std::optional<Rational> exact;
            if (l.Value.Exact)
                exact = l.Value.Exact->AsRational();
            return PowerOf(base, l.Value.Value, exact);
        }
        // a^b = e^(b ln a).
        return ExpOf(Product(k, LnOf(base)));
    }

    // num/den, with l'Hospital's rule for 0/0 and ∞/∞ where the series do not decide.
    Behaviour Quotient(const TKaOperatorNode& num, const TKaOperatorNode& den, int depth) {
        const Behaviour n = Of(num, depth), d = Of(den, depth);
        Behaviour q = Product(n, Reciprocal(d));
        // The series are tried first, since they keep the terms behind the limit as well. The
        // depth test ends the chain of derivatives, and a caller that starts at MaxHospital
        // switches the rule off altogether.
        if (LimitOf(q).What != SeriesLimit::Unknown || depth >= MaxHospital)
            return q;
        const SeriesLimit ln = LimitOf(n), ld = LimitOf(d);
        // The rule holds only for 0/0 and ∞/∞; any other undecided quotient keeps what the series
        // gave.
        if (!((Zero(ln) && Zero(ld)) || (Infinite(ln) && Infinite(ld))))
            return q;
        try {
            // The size is asked for before a derivative is built, so an oversized one is never
            // created.
            if (DerivativeSize(num, Variable_, Depot_) > MaxDerivativeNodes ||
                DerivativeSize(den, Variable_, Depot_) > MaxDerivativeNodes)
                return q;
            const NodePtr dn = DeriveSubtree(num, Variable_, Depot_);
            const NodePtr dd = DeriveSubtree(den, Variable_, Depot_);
            // The derivatives are treated as a new quotient one level deeper. Quotients inside
            // them receive the same raised depth and so share the limit of three steps.
            const Behaviour r = Quotient(*dn, *dd, depth + 1);
            const SeriesLimit limit = LimitOf(r);
            // When the derivatives have no limit, nothing follows for the original: (x + sin x)/x
            // leads to 1 + cos x, which swings, although the quotient tends to 1.
            if (limit.What == SeriesLimit::Unknown || limit.What == SeriesLimit::None)
                return q;
            Hospital_ = true;
            // The rule yields a limit but no further terms, so the result is built from the limit
            // alone.
            return OfLimit(limit);
        } catch (const Exception&) {
            return q; // a derivative the differencer refuses
        }
    }

    // f(a) by the row's rule at infinity.
    Behaviour Function(std::uint16_t code, const Behaviour& a) {
        const TKaFunctionRow* row = FindFunctionRow(code);
        return row != nullptr ? Function(row->AtInfinity, a) : Behaviour::Verdict(Growth::Unknown);
    }

    Behaviour Function(const TKaInfinityRule& rule, const Behaviour& a) {
        const SeriesLimit l = LimitOf(a);
        const bool growing = Infinite(l);
        const bool finite = l.What == SeriesLimit::Finite;
        // Means something only where growing is true; for a finite or unknown limit it is -1 as
        // well.
        const int sign = l.What == SeriesLimit::PlusInfinity ? 1 : -1;
        using R = TKaInfinityRule;
        switch (rule.What) {
        case R::Exp:
            return ExpOf(a);
        case R::Ln:
            // The natural logarithm skips the multiplication, because Scale has no exact form and
            // would cost the result its exact coefficients.
            if (rule.Scale == 1.0L)
                return LnOf(a);
            return Product(LnOf(a), Constant({rule.Scale, std::nullopt}));
        case R::Square:
            return Product(a, a);
        case R::SquareRoot:
            return PowerOf(a, 0.5L, Rational(1, 2));
        case R::Swings:
            // sin x swings for ever, but sin(1/x) has an argument that settles and can be expanded
            // from the row's value and slope.
            if (growing)
                return Behaviour::Verdict(Growth::Oscillates);
            return TaylorOf(a, rule.Value, rule.Slope);
        case R::PolesRepeat:
            if (growing)
                return Behaviour::Verdict(Growth::Poles);
            return TaylorOf(a, rule.Value, rule.Slope);
        case R::LeavesDomain:
            if (growing)
                return Behaviour::Verdict(Growth::Undefined);
            return TaylorOf(a, rule.Value, rule.Slope);
        case R::ArcTangent:
            if (growing) {
                // ±π/2 - 1/a + O(a^-3).
                const Behaviour half =
                    Constant(Coefficient::Of(ExactValue::PiTimes(Rational(sign, 2))));
                // The term -1/a fits both ends, because a brings its own sign: for a = -t the
                // result is -π/2 + 1/t.
                return Sum(half, Negated(Reciprocal(a)));
            }
            return TaylorOf(a, rule.Value, rule.Slope);
        // Written through the arctangent for finite and growing arguments alike; for a towards -∞
        // it gives π/2 + π/2 = π.
        case R::ArcCotangent:
            // π/2 - arctan a.
            return Sum(Constant(Coefficient::Of(ExactValue::PiTimes(Rational(1, 2)))),
                       Negated(Function(fnArcTan, a)));
        case R::HyperbolicSine:
        case R::HyperbolicCosine: {
            // Both exponentials are kept, as either may be the one that grows: for a towards -∞ it
            // is e^(-a), which sends sinh to -∞ and cosh to +∞.
            const Behaviour up = ExpOf(a), down = ExpOf(Negated(a));
            return Half(rule.What == R::HyperbolicSine ? Sum(up, Negated(down)) : Sum(up, down));
        }
        case R::HyperbolicTangent: {
            if (!growing && !finite)
                return Behaviour::Verdict(Growth::Unknown);
            if (finite)
                return TaylorOf(a, rule.Value, rule.Slope);
            // ±(1 - e^(-2|a|)) / (1 + e^(-2|a|)).
            const Behaviour small =
                ExpOf(Product(a, Constant(Coefficient::Of(Rational(-2 * sign)))));
            const Behaviour one = Constant(Coefficient::Of(Rational(1)));
            // In this form numerator and denominator both tend to 1, whereas (e^a - e^-a)/(e^a +
            // e^-a) would be ∞/∞. t is the value for |a|, and the sign is put back by oddness.
            const Behaviour t = Product(Sum(one, Negated(small)), Reciprocal(Sum(one, small)));
            return sign > 0 ? t : Negated(t);
        }
        case R::AreaSine:
        case R::AreaCosine: {
            const bool areaSine = rule.What == R::AreaSine;
            if (!growing)
                return finite && areaSine ? TaylorOf(a, rule.Value, rule.Slope)
                                          : Behaviour::Verdict(Growth::Unknown);
            // arcosh has no real values below 1, so an argument towards -∞ leaves its domain.
            if (!areaSine && sign < 0)
                return Behaviour::Verdict(Growth::Undefined);
            // ln(|a| + √(a² ± 1)), odd for arsinh.
            const Behaviour abs = sign > 0 ? a : Negated(a);
            const Behaviour shift = Constant(Coefficient::Of(Rational(areaSine ? 1 : -1)));
            const Behaviour root = PowerOf(Sum(Product(a, a), shift), 0.5L, Rational(1, 2));
            // Both summands grow here because |a| is used; with a itself the sum would be ∞ - ∞ at
            // the negative end.
            const Behaviour r = LnOf(Sum(abs, root));
            return sign > 0 ? r : Negated(r);
        }
        case R::AreaCotangent:
            // The second form of the logarithm below tends to ln 1 and shows the small part 2/(a -
            // 1) openly, where (a + 1)/(a - 1) would be ∞/∞.
            if (!growing)
                return Behaviour::Verdict(Growth::Unknown);
            // ½ ln((a + 1)/(a - 1)) = ½ ln(1 + 2/(a - 1)).
            return Half(
                LnOf(Sum(Constant(Coefficient::Of(Rational(1))),
                         Product(Constant(Coefficient::Of(Rational(2))),
                                 Reciprocal(Sum(a, Constant(Coefficient::Of(Rational(-1)))))))));
        case R::Magnitude:
            // Far out the leading term decides the sign, so |-2t + 5| becomes 2t - 5 and keeps its
            // lower terms.
            if (a.Kind == Growth::Series && !a.S.Terms.empty())
                return a.S.Terms[0].C.Value < 0.0L ? Negated(a) : a;
            if (growing)
                return Behaviour::Verdict(Growth::PlusInfinity);
            if (a.Kind == Growth::Series && Zero(l))
                return a; // o(S) stays o(S)
            return Behaviour::Verdict(Growth::Unknown);
        case R::SignStep: {
            // The leading coefficient gives the sign even where a tends to 0, so the sign of 1/x
            // at +∞ is that of +1. A series without terms shows no sign and ends as Unknown.
            int s = 0;
            if (a.Kind == Growth::Series && !a.S.Terms.empty())
                s = a.S.Terms[0].C.Value > 0.0L ? 1 : -1;
            else if (growing)
                s = sign;
            if (s == 0)
                return Behaviour::Verdict(Growth::Unknown);
            return Constant(Coefficient::Of(Rational(s > 0 ? rule.Above : rule.Below)));
        }
        case R::WholePart:
            // a + O(1) for an a that grows.
            if (!growing)
                return Behaviour::Verdict(Growth::Unknown);
            // The rounded-off part stays bounded but does not settle, so the result keeps its
            // growth and loses its constant term. FindLine therefore finds no line for it.
            return Sum(a, Behaviour::Of(Series::Remainder(RestKind::Big, {})));
        case R::Unknown:
            break;
        }
        return Behaviour::Verdict(Growth::Unknown);
    }

    std::string_view Variable_;
    int Direction_;
    TKaVarDepot& Depot_;
    bool Hospital_ = false;
    std::optional<ExactValue> Point_;
};

// The line f approaches: the terms of scale x and 1, all else o(1).
void FindLine(const Behaviour& b, int direction, InfinityLimit& out) {
    // Line is set only at the very end. An early return can leave Slope and Offset already
    // written, so they count only together with Line.
    if (b.Kind != Growth::Series)
        return;
    const Series& s = b.S;
    const Scale unit{}, line{1, 0, 0.0L};
    if (s.Rest != RestKind::None) {
        // The remainder must vanish. One of scale 1 is accepted only if it is not of the Big kind,
        // since a merely bounded rest would hide the offset.
        const int c = CompareScales(s.RestScale, unit);
        if (c > 0 || (c == 0 && s.Rest == RestKind::Big))
            return;
    }
    // Zero is the right answer where no such term turns up: 1/x has neither and approaches the
    // line y = 0.
    out.Slope = Coefficient::Of(Rational(0));
    out.Offset = Coefficient::Of(Rational(0));
    for (const SeriesTerm& t : s.Terms) {
        if (CompareScales(t.S, line) > 0)
            return;
        if (CompareScales(t.S, line) == 0) {
            // At −∞ the series is in t = -x: a t = -a x.
            out.Slope = t.C;
            // For 2x + 1 at -∞ the series is -2t + 1; the slope -2 is turned to 2, in decimals and
            // in exact form, and the offset 1 stays.
            if (direction < 0) {
                out.Slope.Value = -out.Slope.Value;
                if (out.Slope.Exact)
                    out.Slope.Exact = -*out.Slope.Exact;
            }
        } else if (CompareScales(t.S, unit) == 0) {
            out.Offset = t.C;
        } else if (CompareScales(t.S, unit) > 0) {
            return; // √x, ln x: no line
        }
    }
    out.Line = true;
}

} // namespace

InfinityLimit LimitAtInfinity(const TKaOperatorNode& root, std::string_view variable, int direction,
                              TKaVarDepot& depot) {
    InfinityLimit out;
    Behaviour b;
    bool hospital = false;
    try {
        LimitFinder finder(variable, direction, depot);
        b = finder.Of(root, 0);
        // The finder lives only inside the try block, so its flag is copied out here.
        hospital = finder.UsedHospital();
    } catch (const ExactOverflow&) {
        return out;
    }
    // These verdicts are results in themselves and have no limit to read, so they are returned
    // before LimitOf is asked.
    switch (b.Kind) {
    case Growth::Oscillates:
        out.Kind = LimitKind::Oscillates;
        return out;
    case Growth::Poles:
        out.Kind = LimitKind::Poles;
        return out;
    case Growth::Undefined:
        out.Kind = LimitKind::Undefined;
        return out;
    default:
        break;
    }
    const SeriesLimit l = LimitOf(b);
    switch (l.What) {
    case SeriesLimit::Finite:
        out.Kind = LimitKind::Finite;
        out.Value = l.Value;
        break;
    case SeriesLimit::PlusInfinity:
        out.Kind = LimitKind::PlusInfinity;
        break;
    case SeriesLimit::MinusInfinity:
        out.Kind = LimitKind::MinusInfinity;
        break;
    case SeriesLimit::None:
    case SeriesLimit::Unknown:
        // Nothing was decided, so the mark for l'Hospital's rule and the line are left unset.
        return out;
    }
    out.Hospital = hospital;
    FindLine(b, direction, out);
    return out;
}

std::optional<ExactValue> ExactValueAt(const TKaOperatorNode& root, std::string_view variable,
                                       const ExactValue& x, TKaVarDepot& depot) {
    try {
        // The direction 1 has no effect, since VariableLeaf looks at the point first.
        LimitFinder finder(variable, 1, depot);
        finder.SetPoint(x);
        // Starting at the greatest depth keeps l'Hospital's rule out: sin(x)/x at 0 must not
        // receive its limit 1 as if it were the value there.
        const Behaviour b = finder.Of(root, MaxHospital);
        // A constant: its series is its value alone, without a remainder.
        if (b.Kind != Growth::Series || b.S.Rest != RestKind::None || b.S.Terms.size() > 1)
            return std::nullopt;
        // No terms and no remainder is exactly zero.
        if (b.S.Terms.empty())
            return ExactValue();
        // This is empty where the coefficient is known only in decimals, and the caller then gets
        // nothing.
        return b.S.Terms[0].C.Exact;
    } catch (const ExactOverflow&) {
        return std::nullopt;
    }
}

std::string_view LimitRouteText(const InfinityLimit& limit) {
    // Oscillation, poles and leaving the domain also count as found symbolically, since they too
    // come from the structure of the formula.
    return limit.Kind == LimitKind::Unknown ? "numerisch" : "symbolisch";
}

} // namespace kalmor
