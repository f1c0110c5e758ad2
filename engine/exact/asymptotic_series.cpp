// Asymptotic series as x → +∞ on the scale x^P (ln x)^Q e^(R x).
#include "engine/exact/asymptotic_series.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace kalmor {

namespace {

// Terms kept of a series, and of the power series of 1/(1+u), (1+u)^k, e^u and ln(1+u).
constexpr std::size_t MaxTerms = 6;
// PowerSeries is called with the coefficients of u^0 to u^5, six in all, so the first power it
// leaves out is u^6.
constexpr int SeriesOrder = 5;

// The scale of constants, x^0 (ln x)^0 e^0. Comparing a scale with it tells growth (above), a
// constant (equal) and vanishing (below) apart.
const Scale Unit{};

// The exact result of op, or nothing where it outgrows the exact integers: the coefficient
// stays, only its closed form is lost.
template <class Op> std::optional<ExactValue> Exactly(Op op) {
    // Only ExactOverflow turns into an empty result; any other exception passes on to the caller.
    // An op that itself returns an optional may also come back empty.
    try {
        return op();
    } catch (const ExactOverflow&) {
        return std::nullopt;
    }
}

// Exponents add: x^2 ln x times x^-1 e^x is {2, 1, 0} + {-1, 0, 1} = {1, 1, 1}, that is x ln x
// e^x.
Scale Times(const Scale& a, const Scale& b) { return {a.P + b.P, a.Q + b.Q, a.R + b.R}; }

Scale Over(const Scale& a, const Scale& b) { return {a.P - b.P, a.Q - b.Q, a.R - b.R}; }

// By repeated multiplication, so k = 0 gives the scale of constants.
Scale Raised(const Scale& s, int k) {
    Scale r;
    for (int i = 0; i < k; ++i)
        r = Times(r, s);
    return r;
}

Coefficient Mul(const Coefficient& a, const Coefficient& b) {
    Coefficient c{a.Value * b.Value, std::nullopt};
    if (a.Exact && b.Exact)
        c.Exact = Exactly([&] { return ExactValue::Product(*a.Exact, *b.Exact); });
    // Where the closed form survived, the number is taken from it again, so that the two fields
    // agree and rounding does not pile up over long products.
    if (c.Exact)
        c.Value = c.Exact->Value();
    return c;
}

Coefficient Neg(const Coefficient& a) {
    Coefficient c{-a.Value, std::nullopt};
    if (a.Exact)
        c.Exact = -*a.Exact;
    return c;
}

// Nothing for a zero coefficient. RelativeRest dereferences the result unchecked, so its callers
// must have ruled out a zero lead first.
std::optional<Coefficient> Inverted(const Coefficient& a) {
    if (a.Exact && a.Exact->IsZero())
        return std::nullopt;
    if (a.Value == 0.0L)
        return std::nullopt;
    Coefficient c{1.0L / a.Value, std::nullopt};
    if (a.Exact) {
        c.Exact = Exactly([&] { return a.Exact->Inverse(); });
        if (c.Exact)
            c.Value = c.Exact->Value();
    }
    return c;
}

// The wider of two remainders.
void Widen(RestKind& kind, Scale& scale, RestKind other, const Scale& otherScale) {
    if (other == RestKind::None)
        return;
    // With no remainder so far, -1 makes the other one win whatever its scale is; the scale stored
    // beside None carries no meaning and must not be compared.
    const int c = kind == RestKind::None ? -1 : CompareScales(scale, otherScale);
    // On equal scales O(S) replaces o(S), because it is the weaker claim and covers both. The
    // reverse would promise more than is known.
    if (c < 0 || (c == 0 && other == RestKind::Big)) {
        kind = other;
        scale = otherScale;
    }
}

// Sorts, merges equal scales, drops zeros and what the remainder covers, keeps MaxTerms.
Series Normalized(Series s) {
    // The largest scale comes first. LimitOf, RelativeRest and LeadScale take Terms[0] as the
    // leading term, and the merging below needs equal scales side by side.
    std::stable_sort(s.Terms.begin(), s.Terms.end(), [](const SeriesTerm& a, const SeriesTerm& b) {
        return CompareScales(a.S, b.S) > 0;
    });
    std::vector<SeriesTerm> merged;
    for (SeriesTerm& t : s.Terms) {
        if (!merged.empty() && CompareScales(merged.back().S, t.S) == 0) {
            Coefficient& c = merged.back().C;
            const Extended size = std::fabs(c.Value) + std::fabs(t.C.Value);
            std::optional<ExactValue> sum;
            // The sum is wrapped in an optional because Exactly returns whatever type op returns,
            // and an overflow has to come out as nothing here.
            if (c.Exact && t.C.Exact)
                sum = Exactly([&] { return std::optional<ExactValue>(*c.Exact + *t.C.Exact); });
            if (sum) {
                c.Exact = sum;
                c.Value = c.Exact->Value();
            } else {
                // The old closed form belongs to the first summand alone, so it must go before the
                // rounded values are added; otherwise Exact and Value would contradict each other.
                c.Exact.reset();
                c.Value += t.C.Value;
                // A cancellation within rounding leaves the order, not the coefficient.
                if (std::fabs(c.Value) <= 64.0L * LDBL_EPSILON * size) {
                    // Once the term is popped, a further term of the same scale would start a new
                    // entry in merged. The O(t.S) noted here makes the filter below drop that one
                    // too, since its coefficient would lack the lost part.
                    Widen(s.Rest, s.RestScale, RestKind::Big, t.S);
                    merged.pop_back();
                }
            }
            continue;
        }
        merged.push_back(std::move(t));
    }
    std::vector<SeriesTerm> kept;
    for (SeriesTerm& t : merged) {
        if (t.C.Exact ? t.C.Exact->IsZero() : t.C.Value == 0.0L)
            continue;
        // A term on the remainder's own scale survives o(S) but not O(S): 3 + o(1) keeps its 3,
        // while in 3 + O(1) the 3 says nothing and goes.
        if (s.Rest != RestKind::None) {
            const int c = CompareScales(t.S, s.RestScale);
            if (c < 0 || (c == 0 && s.Rest == RestKind::Big))
                continue;
        }
        kept.push_back(std::move(t));
    }
    if (kept.size() > MaxTerms) {
        // The scales are strictly descending here, so everything cut off is o of the last term
        // kept. Little rather than Big matters: O of that scale would swallow the kept term at the
        // next normalization.
        Widen(s.Rest, s.RestScale, RestKind::Little, kept[MaxTerms - 1].S);
        kept.resize(MaxTerms);
    }
    s.Terms = std::move(kept);
    return s;
}

Series SeriesSum(const Series& a, const Series& b) {
    Series s = a;
    s.Terms.insert(s.Terms.end(), b.Terms.begin(), b.Terms.end());
    // The remainders are joined before Normalized runs, because it drops the terms which the joint
    // remainder covers: (1 + 1/x) + O(1/x) becomes 1 + O(1/x).
    Widen(s.Rest, s.RestScale, b.Rest, b.RestScale);
    return Normalized(std::move(s));
}

// The scale of the largest part of s: its first term or its remainder.
Scale LeadScale(const Series& s) { return s.Terms.empty() ? s.RestScale : s.Terms[0].S; }

Series SeriesProduct(const Series& a, const Series& b) {
    // Exact zero wins over any remainder of the other factor. It also has to leave early because
    // LeadScale has no meaningful scale to give for a series with neither terms nor remainder.
    if (a.IsExactZero() || b.IsExactZero())
        return {};
    Series s;
    for (const SeriesTerm& x : a.Terms)
        for (const SeriesTerm& y : b.Terms)
            s.Terms.push_back({Mul(x.C, y.C), Times(x.S, y.S)});
    // (A + ra)(B + rb): ra B, rb A and ra rb are left out.
    if (a.Rest != RestKind::None)
        Widen(s.Rest, s.RestScale, a.Rest, Times(a.RestScale, LeadScale(b)));
    if (b.Rest != RestKind::None)
        Widen(s.Rest, s.RestScale, b.Rest, Times(b.RestScale, LeadScale(a)));
    if (a.Rest != RestKind::None && b.Rest != RestKind::None) {
        // One o among the factors is enough to make the product o; only O times O stays O.
        const RestKind kind = a.Rest == RestKind::Little || b.Rest == RestKind::Little
                                  ? RestKind::Little
                                  : RestKind::Big;
        Widen(s.Rest, s.RestScale, kind, Times(a.RestScale, b.RestScale));
    }
    return Normalized(std::move(s));
}

Series TermSeries(const Coefficient& c, const Scale& s) {
    Series r;
    r.Terms.push_back({c, s});
    return r;
}

// Σ coefficients[j] u^j for j <= SeriesOrder plus O(u^(SeriesOrder+1)), u → 0.
Series PowerSeries(const Series& u, const std::vector<Coefficient>& coefficients) {
    // Needs at least one coefficient. For a u that is exactly zero, this first coefficient is the
    // whole answer, with no remainder.
    Series sum = Series::Constant(coefficients[0]);
    if (u.IsExactZero())
        return sum;
    Series power = Series::Constant(Coefficient::Of(Rational(1)));
    for (std::size_t j = 1; j < coefficients.size(); ++j) {
        // power holds u^j. The products carry u's own remainder and the cut to MaxTerms along, so
        // what is lost on the way ends up in the remainder of sum.
        power = SeriesProduct(power, u);
        Series term = SeriesProduct(power, Series::Constant(coefficients[j]));
        sum = SeriesSum(sum, term);
    }
    // A polynomial in u of degree 1 with a known u needs no remainder; series do.
    const bool finite = u.Rest == RestKind::None && coefficients.size() <= 1;
    if (!finite) {
        // The first power left out: with six coefficients and u led by x^-1 this is x^-6, giving
        // O(x^-6). Normalizing again then removes the terms which that remainder covers.
        const Scale next = Raised(LeadScale(u), static_cast<int>(coefficients.size()));
        Widen(sum.Rest, sum.RestScale, RestKind::Big, next);
        sum = Normalized(std::move(sum));
    }
    return sum;
}

// a as a0 (1 + u) with a0 its first term: u → 0.
Series RelativeRest(const Series& a) {
    // Needs at least one term and a nonzero leading coefficient. Dividing by the lead turns 2x^2 +
    // 3x into 2x^2 (1 + u) with u = (3/2) x^-1; the remainder is divided by the lead's scale only,
    // as o and O ignore constant factors.
    const SeriesTerm& lead = a.Terms[0];
    const Coefficient inverse = *Inverted(lead.C);
    Series u;
    for (std::size_t i = 1; i < a.Terms.size(); ++i)
        u.Terms.push_back({Mul(a.Terms[i].C, inverse), Over(a.Terms[i].S, lead.S)});
    u.Rest = a.Rest;
    u.RestScale = Over(a.RestScale, lead.S);
    return Normalized(std::move(u));
}

// The sign of a behaviour's limit or growth where it is decided: for sums and products of
// verdicts.
int LimitSign(const SeriesLimit& l) {
    // 0 stands both for a limit of zero and for an undecided one, so a caller that has to tell
    // them apart must look at What as well.
    switch (l.What) {
    case SeriesLimit::PlusInfinity:
        return 1;
    case SeriesLimit::MinusInfinity:
        return -1;
    case SeriesLimit::Finite:
        return (l.Value.Value > 0.0L) - (l.Value.Value < 0.0L);
    default:
        return 0;
    }
}

} // namespace

// The exponential rate decides first, then the power, then the logarithm: e^(0.001x) is above
// x^100, and x^(1/100) is above (ln x)^50. The exponents are compared in this order because no
// difference in a later one can outweigh an earlier one as x → +∞.
int CompareScales(const Scale& a, const Scale& b) {
    if (a.R != b.R)
        return a.R < b.R ? -1 : 1;
    if (!(a.P == b.P))
        return a.P < b.P ? -1 : 1;
    if (a.Q != b.Q)
        return a.Q < b.Q ? -1 : 1;
    return 0;
}

// A rate so low that ordinary scales lie above it, for what vanishes faster than they can express.
// Adding a moderate rate to it is lost in rounding, so products with such scales stay flat.
Scale FlatScale() { return {0, 0, -1.0e300L}; }

Series Series::Constant(Coefficient c) {
    Series s;
    // Zero yields a series without terms, which counts as exact zero when it has no remainder. The
    // closed form decides where there is one, and the rounded value only in its absence.
    if (c.Exact ? !c.Exact->IsZero() : c.Value != 0.0L)
        s.Terms.push_back({std::move(c), {}});
    return s;
}

Series Series::Variable() { return TermSeries(Coefficient::Of(Rational(1)), {1, 0, 0.0L}); }

Series Series::Remainder(RestKind kind, Scale scale) {
    Series s;
    s.Rest = kind;
    s.RestScale = scale;
    return s;
}

SeriesLimit LimitOf(const Behaviour& b) {
    SeriesLimit l;
    switch (b.Kind) {
    case Growth::PlusInfinity:
        l.What = SeriesLimit::PlusInfinity;
        return l;
    case Growth::MinusInfinity:
        l.What = SeriesLimit::MinusInfinity;
        return l;
    case Growth::Oscillates:
    case Growth::Poles:
        l.What = SeriesLimit::None;
        return l;
    case Growth::Undefined:
    case Growth::Unknown:
        return l;
    case Growth::Series:
        break;
    }
    const Series& s = b.S;
    if (s.Terms.empty()) {
        // Only the remainder: 0 when it is o(1) or O of something that vanishes.
        const int c = CompareScales(s.RestScale, Unit);
        // A bare O(1) does not pass this test: it is bounded, but may have no limit.
        if (s.Rest == RestKind::None || c < 0 || (c == 0 && s.Rest == RestKind::Little)) {
            l.What = SeriesLimit::Finite;
            l.Value = Coefficient::Of(Rational(0));
        }
        return l;
    }
    // The leading term decides alone, as what follows is of lower order: 3 + 2/x tends to 3, 5/x
    // to 0, and -2 ln x to minus infinity by the sign of its coefficient.
    const SeriesTerm& lead = s.Terms[0];
    const int c = CompareScales(lead.S, Unit);
    if (c > 0) {
        l.What = lead.C.Value > 0.0L ? SeriesLimit::PlusInfinity : SeriesLimit::MinusInfinity;
    } else {
        l.What = SeriesLimit::Finite;
        l.Value = c == 0 ? lead.C : Coefficient::Of(Rational(0));
    }
    return l;
}

Behaviour OfLimit(const SeriesLimit& limit) {
    switch (limit.What) {
    case SeriesLimit::Finite: {
        Series s = Series::Constant(limit.Value);
        // A limit alone does not tell how fast it is reached, so the value gets o(1) beside it. A
        // limit of 0 leaves just the o(1), not an exact zero.
        s.Rest = RestKind::Little;
        s.RestScale = Unit;
        return Behaviour::Of(Normalized(std::move(s)));
    }
    case SeriesLimit::PlusInfinity:
        return Behaviour::Verdict(Growth::PlusInfinity);
    case SeriesLimit::MinusInfinity:
        return Behaviour::Verdict(Growth::MinusInfinity);
    case SeriesLimit::None:
    case SeriesLimit::Unknown:
        break;
    }
    return Behaviour::Verdict(Growth::Unknown);
}

namespace {

// The verdict on a pair where one of them is undefined or not decided.
std::optional<Behaviour> Undecided(const Behaviour& a, const Behaviour& b) {
    // Undefined is tested first, so it outranks Unknown: an operation with an undefined operand is
    // undefined whatever the other one turns out to be.
    if (a.Kind == Growth::Undefined || b.Kind == Growth::Undefined)
        return Behaviour::Verdict(Growth::Undefined);
    if (a.Kind == Growth::Unknown || b.Kind == Growth::Unknown)
        return Behaviour::Verdict(Growth::Unknown);
    return std::nullopt;
}

} // namespace

Behaviour Sum(const Behaviour& a, const Behaviour& b) {
    if (a.Kind == Growth::Series && b.Kind == Growth::Series)
        return Behaviour::Of(SeriesSum(a.S, b.S));
    if (std::optional<Behaviour> u = Undecided(a, b))
        return *u;
    // One verdict at least: infinity beats what is bounded or goes the same way; poles
    // and oscillation beat what has a finite limit.
    const Behaviour& v = a.Kind != Growth::Series ? a : b;
    // The case of two series has been dealt with, so v is a verdict, while other may be a series
    // or a second verdict; with two verdicts v is a.
    const Behaviour& other = a.Kind != Growth::Series ? b : a;
    const SeriesLimit lo = LimitOf(other);
    if (v.Kind == Growth::PlusInfinity || v.Kind == Growth::MinusInfinity) {
        const int sign = v.Kind == Growth::PlusInfinity ? 1 : -1;
        const bool bounded = other.Kind == Growth::Oscillates || lo.What == SeriesLimit::Finite;
        // Infinity plus ln x stays infinite, as the signs agree. Infinity plus -x is the form ∞ -
        // ∞, where the verdict has lost the speed needed to decide it, so it falls through to
        // Unknown.
        if (bounded || LimitSign(lo) == sign || other.Kind == v.Kind)
            return v;
        return Behaviour::Verdict(Growth::Unknown);
    }
    if (v.Kind == Growth::Poles && other.Kind != Growth::Poles)
        return v; // unbounded near every pole whatever finite values are added
    if (lo.What == SeriesLimit::Finite)
        return v; // oscillation plus a convergent part
    // x + sin x goes to plus infinity. The oscillating part has no place on the scale, so the
    // terms of the series cannot be kept and only its infinite limit is handed on.
    if (v.Kind == Growth::Oscillates &&
        (lo.What == SeriesLimit::PlusInfinity || lo.What == SeriesLimit::MinusInfinity))
        return other.Kind == Growth::Series ? OfLimit(lo) : other;
    // Two oscillating parts end here, since they may cancel (sin x - sin x) or not, and the
    // verdicts cannot tell which.
    return Behaviour::Verdict(Growth::Unknown);
}

Behaviour Negated(const Behaviour& a) {
    switch (a.Kind) {
    case Growth::PlusInfinity:
        return Behaviour::Verdict(Growth::MinusInfinity);
    case Growth::MinusInfinity:
        return Behaviour::Verdict(Growth::PlusInfinity);
    case Growth::Series: {
        // Only the coefficients change sign; the remainder stays as it is, because o and O bound a
        // size and have no sign.
        Series s = a.S;
        for (SeriesTerm& t : s.Terms)
            t.C = Neg(t.C);
        return Behaviour::Of(std::move(s));
    }
    default:
        // Oscillation, poles, undefined and unknown mean the same after a change of sign.
        return a;
    }
}

Behaviour Product(const Behaviour& a, const Behaviour& b) {
    if (a.Kind == Growth::Series && b.Kind == Growth::Series)
        return Behaviour::Of(SeriesProduct(a.S, b.S));
    if (std::optional<Behaviour> u = Undecided(a, b))
        return *u;
    const Behaviour& v = a.Kind != Growth::Series ? a : b;
    const Behaviour& other = a.Kind != Growth::Series ? b : a;
    const SeriesLimit lo = LimitOf(other);
    const int sign = LimitSign(lo);
    if (v.Kind == Growth::PlusInfinity || v.Kind == Growth::MinusInfinity) {
        const bool infinite =
            other.Kind == Growth::PlusInfinity || other.Kind == Growth::MinusInfinity;
        if (infinite ||
            (lo.What == SeriesLimit::PlusInfinity || lo.What == SeriesLimit::MinusInfinity ||
             (lo.What == SeriesLimit::Finite && sign != 0))) {
            const int vSign = v.Kind == Growth::PlusInfinity ? 1 : -1;
            const int oSign = infinite ? (other.Kind == Growth::PlusInfinity ? 1 : -1) : sign;
            return Behaviour::Verdict(vSign * oSign > 0 ? Growth::PlusInfinity
                                                        : Growth::MinusInfinity);
        }
        // Infinity times something that tends to 0, or that oscillates, is left open: the verdict
        // does not say how fast the infinite factor grows.
        return Behaviour::Verdict(Growth::Unknown);
    }
    if (other.Kind != Growth::Series)
        return Behaviour::Verdict(Growth::Unknown);
    if (v.Kind == Growth::Oscillates) {
        // Bounded times a vanishing series vanishes like it; times a nonzero limit it
        // still oscillates.
        if (lo.What == SeriesLimit::Finite && sign == 0) {
            // Only the order survives: sin x times 3/x is O(1/x), without a coefficient. A factor
            // known merely as o(S) keeps the stronger o(S).
            const Scale s = LeadScale(other.S);
            return Behaviour::Of(Series::Remainder(
                other.S.Terms.empty() && other.S.Rest == RestKind::Little ? RestKind::Little
                                                                          : RestKind::Big,
                s));
        }
        if (lo.What == SeriesLimit::Finite)
            return v;
        return Behaviour::Verdict(Growth::Unknown);
    }
    // A nonzero sign means a nonzero limit or an infinite one, which leaves the poles in place. A
    // factor tending to 0 is not decided here.
    if (v.Kind == Growth::Poles && lo.What != SeriesLimit::Unknown && sign != 0)
        return v;
    return Behaviour::Verdict(Growth::Unknown);
}

Behaviour Reciprocal(const Behaviour& a) {
    switch (a.Kind) {
    case Growth::PlusInfinity:
    case Growth::MinusInfinity:
        // The reciprocal of an infinity vanishes at an unknown speed, hence o(1) and no finer
        // scale.
        return Behaviour::Of(Series::Remainder(RestKind::Little, Unit));
    case Growth::Series:
        break;
    default:
        return Behaviour::Verdict(a.Kind == Growth::Undefined ? Growth::Undefined
                                                              : Growth::Unknown);
    }
    const Series& s = a.S;
    // Dividing by an exact zero is undefined. A bare remainder may hide a zero or any sign and
    // size, so nothing can be said of its reciprocal.
    if (s.Terms.empty())
        return Behaviour::Verdict(s.IsExactZero() ? Growth::Undefined : Growth::Unknown);
    const std::optional<Coefficient> c = Inverted(s.Terms[0].C);
    if (!c)
        return Behaviour::Verdict(Growth::Unknown);
    const Series u = RelativeRest(s);
    // 1/(1 + u) = 1 - u + u^2 - ..., with u the rest of the series relative to its leading term.
    std::vector<Coefficient> alternating;
    for (int j = 0; j <= SeriesOrder; ++j)
        alternating.push_back(Coefficient::Of(Rational(j % 2 == 0 ? 1 : -1)));
    Series inverse = u.IsExactZero() ? Series::Constant(Coefficient::Of(Rational(1)))
                                     : PowerSeries(u, alternating);
    const Scale lead = s.Terms[0].S;
    // For 1/(2x + 2) the lead is 2x and u = x^-1, so 1 - x^-1 + ... is multiplied by (1/2) x^-1
    // and gives (1/2) x^-1 - (1/2) x^-2 + ..., with the remainder O(x^-6) becoming O(x^-7).
    return Behaviour::Of(SeriesProduct(inverse, TermSeries(*c, Over(Scale{}, lead))));
}

Behaviour PowerOf(const Behaviour& a, Extended k, std::optional<Rational> exact) {
    // exact, when given, must be the same exponent as k. Small whole powers are multiplied out
    // because that works for negative leads and for verdicts as well: minus infinity squared comes
    // out as plus infinity. An exponent of 0 gives 1 without looking at a.
    if (exact && exact->IsInteger() && exact->Num() >= 0 && exact->Num() <= 12) {
        Behaviour r = Behaviour::Of(Series::Constant(Coefficient::Of(Rational(1))));
        for (std::int64_t i = 0; i < exact->Num(); ++i)
            r = Product(r, a);
        return r;
    }
    // Both forms of the exponent are negated together. The recursion is one step deep, since the
    // new exponent lies between 1 and 12 and is taken by the branch above.
    if (exact && exact->IsInteger() && exact->Num() < 0 && exact->Num() >= -12)
        return PowerOf(Reciprocal(a), -k, -*exact);
    switch (a.Kind) {
    case Growth::PlusInfinity:
        return k > 0.0L ? a : Behaviour::Of(Series::Remainder(RestKind::Little, Unit));
    case Growth::Series:
        break;
    default:
        return Behaviour::Verdict(Growth::Unknown);
    }
    const Series& s = a.S;
    if (s.Terms.empty()) {
        // o(S)^k = o(S^k) for k > 0.
        if (k > 0.0L && exact && s.Rest != RestKind::None)
            return Behaviour::Of(
                Series::Remainder(s.Rest, {s.RestScale.P * *exact, 0, s.RestScale.R * k}));
        return Behaviour::Verdict(Growth::Unknown);
    }
    const SeriesTerm& lead = s.Terms[0];
    if (!(lead.C.Value > 0.0L))
        return Behaviour::Verdict(lead.C.Value < 0.0L ? Growth::Undefined : Growth::Unknown);
    // The exponent P is kept as a rational and Q as a whole number, so a k without an exact form
    // can be applied only to a lead of the form C e^(R x), whose rate is a floating number.
    if (!(lead.S.P.IsZero() && lead.S.Q == 0) && !exact)
        return Behaviour::Verdict(Growth::Unknown);
    Scale scale{0, 0, lead.S.R * k};
    if (exact) {
        scale.P = lead.S.P * *exact;
        // Powers of ln x must stay whole: the square root of (ln x)^2 has Q = 2 · 1/2 = 1 and goes
        // on, that of ln x would need Q = 1/2 and is given up.
        const Rational q = Rational(lead.S.Q) * *exact;
        if (!q.IsInteger())
            return Behaviour::Verdict(Growth::Unknown);
        scale.Q = q.Num();
    }
    Coefficient c{std::pow(lead.C.Value, k), std::nullopt};
    if (lead.C.Exact && exact) {
        // A closed form is kept for the exponents 1/2 and -1/2 of a rational coefficient; -1/2 is
        // taken as the root of the reciprocal, which needs a nonzero base. Other coefficients keep
        // the rounded power.
        const std::optional<Rational> base = lead.C.Exact->AsRational();
        if (base && exact->Den() == 2 && exact->Num() == 1)
            c.Exact = ExactValue::SqrtOf(*base);
        else if (base && exact->Den() == 2 && exact->Num() == -1 && base->Sign() > 0)
            c.Exact = ExactValue::SqrtOf(Rational(1) / *base);
    }
    if (c.Exact)
        c.Value = c.Exact->Value();
    // (1 + u)^k = Σ binom(k, j) u^j.
    const Series u = RelativeRest(s);
    std::vector<Coefficient> binomial;
    Coefficient b = Coefficient::Of(Rational(1));
    for (int j = 0; j <= SeriesOrder; ++j) {
        binomial.push_back(b);
        // Each coefficient follows from the one before: binom(k, j+1) = binom(k, j) (k - j) / (j +
        // 1). For k = 1/2 this gives 1, 1/2, -1/8, 1/16. Without an exact exponent the closed form
        // ends after the first one.
        Coefficient next{b.Value * (k - j) / (j + 1), std::nullopt};
        if (b.Exact && exact)
            next.Exact = b.Exact->Scaled((*exact - Rational(j)) / Rational(j + 1));
        b = next;
        if (b.Exact)
            b.Value = b.Exact->Value();
    }
    Series rest =
        u.IsExactZero() ? Series::Constant(Coefficient::Of(Rational(1))) : PowerSeries(u, binomial);
    // For the square root of x^2 + x the lead gives x and u = x^-1, so the product is x + 1/2 -
    // (1/8) x^-1 + ...
    return Behaviour::Of(SeriesProduct(rest, TermSeries(c, scale)));
}

Behaviour ExpOf(const Behaviour& a) {
    switch (a.Kind) {
    case Growth::PlusInfinity:
        return a;
    case Growth::MinusInfinity:
        return Behaviour::Of(Series::Remainder(RestKind::Little, FlatScale()));
    case Growth::Oscillates:
        return a;
    case Growth::Series:
        break;
    default:
        return Behaviour::Verdict(a.Kind == Growth::Undefined ? Growth::Undefined
                                                              : Growth::Unknown);
    }
    const Series& s = a.S;
    // The exponent is split by size: growing terms become exponents of factor, the constant
    // becomes a coefficient, and vanishing terms go into small, where the power series of e^u
    // holds. For 2x + 3 ln x + 1 + 1/x the result is e · x^3 e^(2x) · (1 + x^-1 + (1/2) x^-2 +
    // ...).
    Scale factor;
    bool representable = true;
    Coefficient constant = Coefficient::Of(Rational(0));
    Series small;
    small.Rest = s.Rest;
    small.RestScale = s.RestScale;
    for (const SeriesTerm& t : s.Terms) {
        const int c = CompareScales(t.S, Unit);
        if (c == 0) {
            constant = t.C;
        } else if (c < 0) {
            small.Terms.push_back(t);
        } else if (t.S.R == 0.0L && t.S.P == Rational(1) && t.S.Q == 0) {
            factor.R += t.C.Value; // e^(c x)
        } else if (t.S.R == 0.0L && t.S.P.IsZero() && t.S.Q == 1 && t.C.Exact &&
                   t.C.Exact->AsRational()) {
            factor.P += *t.C.Exact->AsRational(); // e^(c ln x) = x^c
        } else {
            // A term such as x^2 has no counterpart, as the scale has no e^(x^2). One such term is
            // enough to give up the factored form.
            representable = false;
        }
    }
    if (!representable) {
        // Faster than the scale: e^(+∞) or a flat function.
        if (s.Terms[0].C.Value > 0.0L)
            return Behaviour::Verdict(Growth::PlusInfinity);
        return Behaviour::Of(Series::Remainder(RestKind::Little, FlatScale()));
    }
    if (s.Rest != RestKind::None) {
        // An error in the exponent turns into a factor. e^(o(1)) tends to 1 and does no harm, but
        // e^(O(1)) may be any bounded positive factor, which would spoil even the leading
        // coefficient.
        const int c = CompareScales(s.RestScale, Unit);
        if (c > 0 || (c == 0 && s.Rest == RestKind::Big))
            return Behaviour::Verdict(Growth::Unknown);
    }
    Coefficient e{std::exp(constant.Value), std::nullopt};
    // A whole constant keeps its closed form as a power of e. An exponent without a constant term
    // counts as an exact 0 here.
    if (constant.Exact) {
        if (const std::optional<Rational> r = constant.Exact->AsRational(); r && r->IsInteger())
            e.Exact = ExactValue::ExpOf(r->Num());
    }
    if (e.Exact)
        e.Value = e.Exact->Value();
    std::vector<Coefficient> factorial;
    // f equals j! when its reciprocal is stored: 1, 1, 2, 6, 24, 120.
    Rational f = 1;
    for (int j = 0; j <= SeriesOrder; ++j) {
        factorial.push_back(Coefficient::Of(Rational(1) / f));
        f *= Rational(j + 1);
    }
    Series rest = small.IsExactZero() ? Series::Constant(Coefficient::Of(Rational(1)))
                                      : PowerSeries(Normalized(small), factorial);
    return Behaviour::Of(SeriesProduct(rest, TermSeries(e, factor)));
}

Behaviour LnOf(const Behaviour& a) {
    switch (a.Kind) {
    case Growth::PlusInfinity:
        return a;
    case Growth::Series:
        break;
    default:
        return Behaviour::Verdict(a.Kind == Growth::Undefined || a.Kind == Growth::MinusInfinity
                                      ? Growth::Undefined
                                      : Growth::Unknown);
    }
    const Series& s = a.S;
    // A bare remainder does not tell the sign of the argument, so neither a value nor undefined
    // can be concluded.
    if (s.Terms.empty())
        return Behaviour::Verdict(Growth::Unknown);
    const SeriesTerm& lead = s.Terms[0];
    if (!(lead.C.Value > 0.0L))
        return Behaviour::Verdict(Growth::Undefined);
    // The logarithm of C x^P (ln x)^Q e^(R x) (1 + u) is collected part by part: R x + P ln x + Q
    // ln ln x + ln C + ln(1 + u).
    Series sum;
    if (lead.S.R != 0.0L)
        sum.Terms.push_back({{lead.S.R, std::nullopt}, {1, 0, 0.0L}});
    if (!lead.S.P.IsZero())
        sum.Terms.push_back({Coefficient::Of(lead.S.P), {0, 1, 0.0L}});
    if (lead.S.Q != 0) {
        // Q ln ln x: below ln x, above every constant.
        if (sum.Terms.empty())
            return Behaviour::Verdict(lead.S.Q > 0 ? Growth::PlusInfinity : Growth::MinusInfinity);
        // ln ln x is not on the scale, so it is covered by o(ln x). That also covers ln C and ln(1
        // + u), which is why they are not worked out: x^2 ln x gives 2 ln x + o(ln x).
        sum.Rest = RestKind::Little;
        sum.RestScale = {0, 1, 0.0L};
        return Behaviour::Of(Normalized(std::move(sum)));
    }
    Coefficient lnC{std::log(lead.C.Value), std::nullopt};
    if (lead.C.Exact) {
        if (const std::optional<Rational> r = lead.C.Exact->AsRational())
            lnC.Exact = ExactValue::LnOf(*r);
        else if (const std::optional<std::int64_t> k = lead.C.Exact->ExpPower())
            lnC.Exact = ExactValue(Rational(*k)); // ln e^k = k
    }
    if (lnC.Exact)
        lnC.Value = lnC.Exact->Value();
    // A leading coefficient of 1 adds nothing, as Constant turns ln 1 = 0 into an empty series.
    sum = SeriesSum(sum, Series::Constant(lnC));
    const Series u = RelativeRest(s);
    if (!u.IsExactZero()) {
        // ln(1 + u) = u - u^2/2 + u^3/3 - ... has no constant part, hence the leading 0. For ln(x
        // + 1), u = x^-1 and the result is ln x + x^-1 - (1/2) x^-2 + ...
        std::vector<Coefficient> logarithm{Coefficient::Of(Rational(0))};
        for (int j = 1; j <= SeriesOrder; ++j)
            logarithm.push_back(Coefficient::Of(Rational(j % 2 == 1 ? 1 : -1, j)));
        sum = SeriesSum(sum, PowerSeries(u, logarithm));
    }
    return Behaviour::Of(std::move(sum));
}

// Expands f to first order about the finite limit L of a: f(L) + f'(L) v + O(v^2) with v = a - L.
// df must be the derivative of f, and f must be smooth enough near L for the quadratic bound; only
// finite values at L itself are checked.
Behaviour TaylorOf(const Behaviour& a, Extended (*f)(Extended), Extended (*df)(Extended)) {
    if (a.Kind != Growth::Series)
        return Behaviour::Verdict(Growth::Unknown);
    const SeriesLimit l = LimitOf(a);
    if (l.What != SeriesLimit::Finite)
        return Behaviour::Verdict(Growth::Unknown);
    Series v = a.S;
    // Removing the constant term leaves v, the part that vanishes. A series tending to 0 has no
    // such term and is used whole.
    if (!v.Terms.empty() && CompareScales(v.Terms[0].S, Unit) == 0)
        v.Terms.erase(v.Terms.begin());
    const Extended at = l.Value.Value;
    // f(0) and f'(0) of the elementary functions are whole numbers where they are exact.
    auto known = [&](Extended value) {
        Coefficient c{value, std::nullopt};
        // Whole numbers are trusted as exact only at an exact zero; elsewhere a rounded value
        // could look whole by chance. The size limit also keeps the conversion to an integer in
        // range.
        if (l.Value.Exact && l.Value.Exact->IsZero() && value == std::trunc(value) &&
            std::fabs(value) < 1e6L)
            c.Exact = ExactValue(Rational(static_cast<std::int64_t>(value)));
        return c;
    };
    const Extended value = f(at);
    if (!std::isfinite(value))
        return Behaviour::Verdict(Growth::Unknown);
    Series result = Series::Constant(known(value));
    // An argument that is exactly constant gives a constant result without a remainder, and df is
    // not called.
    if (v.IsExactZero())
        return Behaviour::Of(std::move(result));
    const Extended slope = df(at);
    if (!std::isfinite(slope))
        return Behaviour::Verdict(Growth::Unknown);
    result = SeriesSum(result, SeriesProduct(v, Series::Constant(known(slope))));
    // For the sine of 1/x, f(0) = 0 and f'(0) = 1 give x^-1 + O(x^-2). The normalization after it
    // drops the terms of v this bound covers, such as an x^-3 behind a leading x^-1.
    Widen(result.Rest, result.RestScale, RestKind::Big, Raised(LeadScale(v), 2));
    return Behaviour::Of(Normalized(std::move(result)));
}

} // namespace kalmor
