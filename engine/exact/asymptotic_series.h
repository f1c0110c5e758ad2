// Asymptotic series as x → +∞ on the scale x^P (ln x)^Q e^(R x): a few leading terms with
// their coefficients (exact where known) and the order of what was left out, with the
// arithmetic, powers, exp and ln of such series, and the verdict where no series exists.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/exact/exact_value.h"
#include "engine/exact/rational.h"

namespace kalmor {

// x^P (ln x)^Q e^(R x).
struct Scale {
    Rational P = 0;
    std::int64_t Q = 0;
    Extended R = 0.0L;
};
// -1, 0, 1 as a grows slower than, like, faster than b.
int CompareScales(const Scale& a, const Scale& b);
// Faster than every e^(-R x): the scale of exp(-x^2) and its kin.
Scale FlatScale();

struct Coefficient {
    Extended Value = 0.0L;
    std::optional<ExactValue> Exact;
    static Coefficient Of(const ExactValue& v) { return {v.Value(), v}; }
    static Coefficient Of(Rational r) { return Of(ExactValue(r)); }
};

struct SeriesTerm {
    Coefficient C;
    Scale S;
};

enum class RestKind : std::uint8_t {
    None,   // the terms are the whole function
    Little, // plus o(RestScale)
    Big,    // plus O(RestScale)
};

// The terms in descending scale, each above the rest.
struct Series {
    std::vector<SeriesTerm> Terms;
    RestKind Rest = RestKind::None;
    Scale RestScale;

    static Series Constant(Coefficient c);
    // The function x itself.
    static Series Variable();
    // o(scale) or O(scale) with no known term.
    static Series Remainder(RestKind kind, Scale scale);
    bool IsExactZero() const { return Terms.empty() && Rest == RestKind::None; }
};

// What a function does as x → +∞: a series, or the verdict where it has none.
enum class Growth : std::uint8_t {
    Series,        // the series says it
    PlusInfinity,  // faster than the scale can say
    MinusInfinity, //
    Oscillates,    // bounded, without limit
    Poles,         // poles out to infinity
    Undefined,     // undefined for all large x
    Unknown,       // the structure does not decide it
};

struct Behaviour {
    Growth Kind = Growth::Unknown;
    Series S;
    static Behaviour Of(Series s) { return {Growth::Series, std::move(s)}; }
    static Behaviour Verdict(Growth g) { return {g, {}}; }
};

// The limit a behaviour implies.
struct SeriesLimit {
    enum Kind : std::uint8_t { Finite, PlusInfinity, MinusInfinity, None, Unknown } What = Unknown;
    Coefficient Value; // Finite
};
SeriesLimit LimitOf(const Behaviour& b);

Behaviour Sum(const Behaviour& a, const Behaviour& b);
Behaviour Negated(const Behaviour& a);
Behaviour Product(const Behaviour& a, const Behaviour& b);
Behaviour Reciprocal(const Behaviour& a);
// a^k for a constant k; exact is k as a rational where it is one.
Behaviour PowerOf(const Behaviour& a, Extended k, std::optional<Rational> exact);
Behaviour ExpOf(const Behaviour& a);
Behaviour LnOf(const Behaviour& a);
// f(a) for an a tending to a finite limit L: f(L) + f'(L) (a - L) + O((a - L)^2).
Behaviour TaylorOf(const Behaviour& a, Extended (*f)(Extended), Extended (*df)(Extended));
// The behaviour of a limit alone (from l'Hospital's rule).
Behaviour OfLimit(const SeriesLimit& limit);

} // namespace kalmor
