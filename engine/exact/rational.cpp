// Exact rational numbers of 64-bit numerator and denominator.
#include "engine/exact/rational.h"

#include <cassert>
#include <cmath>
#include <limits>

namespace kalmor {

namespace {

// Euclid's algorithm on the magnitudes, so the result is never negative. With one argument 0 the
// loop leaves the other's magnitude, which lets FromWide(0, 7) reduce to 0/1, the one form in
// which operator== expects zero.
__int128 WideGcd(__int128 a, __int128 b) {
    if (a < 0)
        a = -a;
    if (b < 0)
        b = -b;
    while (b != 0) {
        const __int128 t = a % b;
        a = b;
        b = t;
    }
    return a;
}

constexpr __int128 Limit = std::numeric_limits<std::int64_t>::max();

} // namespace

Rational Rational::FromWide(__int128 num, __int128 den) {
    assert(den != 0 && "rational with denominator 0");
    // Den_ stays positive for every value: operator< and Sign() read the sign from the numerator
    // alone. Division by a negative number relies on this step.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const __int128 g = WideGcd(num, den);
    // Reducing comes before the range check, so a product that only passes through large integers
    // survives: 2^62/3 * 3/2^62 has the numerator 3 * 2^62, beyond 64 bits, and still yields 1.
    if (g > 1) {
        num /= g;
        den /= g;
    }
    if (num > Limit || num < -Limit || den > Limit)
        throw ExactOverflow();
    Rational r;
    r.Num_ = static_cast<std::int64_t>(num);
    r.Den_ = static_cast<std::int64_t>(den);
    return r;
}

Rational::Rational(std::int64_t num, std::int64_t den) { *this = FromWide(num, den); }

Rational operator+(Rational a, Rational b) {
    // Both cross products stay below 2^126 in magnitude, or at most near it, so their sum still
    // fits the 128 bits. 1/6 + 1/3 becomes (3 + 6)/18, reduced to 1/2.
    return Rational::FromWide(static_cast<__int128>(a.Num_) * b.Den_ +
                                  static_cast<__int128>(b.Num_) * a.Den_,
                              static_cast<__int128>(a.Den_) * b.Den_);
}

Rational operator-(Rational a, Rational b) { return a + (-b); }

Rational operator*(Rational a, Rational b) {
    return Rational::FromWide(static_cast<__int128>(a.Num_) * b.Num_,
                              static_cast<__int128>(a.Den_) * b.Den_);
}

Rational operator/(Rational a, Rational b) {
    assert(b.Num_ != 0 && "rational division by zero");
    return Rational::FromWide(static_cast<__int128>(a.Num_) * b.Den_,
                              static_cast<__int128>(a.Den_) * b.Num_);
}

Rational Rational::operator-() const {
    // FromWide never yields the minimum, but the one-argument constructor stores its integer
    // unchecked, and the minimum has no positive counterpart in 64 bits.
    if (Num_ == std::numeric_limits<std::int64_t>::min())
        throw ExactOverflow();
    Rational r = *this;
    r.Num_ = -Num_;
    return r;
}

bool operator<(Rational a, Rational b) {
    // Cross-multiplying keeps the order because both denominators are positive.
    return static_cast<__int128>(a.Num_) * b.Den_ < static_cast<__int128>(b.Num_) * a.Den_;
}

std::string Rational::Text() const {
    return Den_ == 1 ? std::to_string(Num_) : std::to_string(Num_) + "/" + std::to_string(Den_);
}

Rational Abs(Rational a) { return a.Sign() < 0 ? -a : a; }

Rational Power(Rational a, int k) {
    if (k < 0)
        return Rational(1) / Power(a, -k);
    Rational result(1);
    for (int i = 0; i < k; ++i)
        result *= a;
    return result;
}

std::int64_t Gcd(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(WideGcd(a, b));
}

std::optional<Rational> RationalOf(Extended value) {
    // The bound lies below 2^63 (about 9.22e18), so the casts to 64 bits below stay in range.
    if (!std::isfinite(value) || std::fabs(value) >= 9.0e18L)
        return std::nullopt;
    if (value == std::trunc(value))
        return Rational(static_cast<std::int64_t>(value));
    // Continued fraction convergents p/q until one reproduces the value.
    Extended rest = value;
    // The recurrence starts from 1/0 and floor(value)/1. For 2.5: 2/1 misses, the rest is 1/0.5 =
    // 2, and the next convergent is (2*2 + 1)/(2*1 + 0) = 5/2. Floor keeps the fraction
    // non-negative for negative values too: -2.5 starts at -3 and reaches -5/2.
    __int128 p0 = 1, q0 = 0, p1 = static_cast<__int128>(std::floor(rest)), q1 = 1;
    for (int step = 0; step < 40; ++step) {
        if (p1 > INT64_MAX || p1 < -INT64_MAX)
            break;
        // The quotient is compared after rounding to Extended, so 1/10 is found from its rounded
        // value although no binary fraction equals it.
        if (static_cast<Extended>(p1) / static_cast<Extended>(q1) == value)
            return Rational(static_cast<std::int64_t>(p1), static_cast<std::int64_t>(q1));
        const Extended fraction = rest - std::floor(rest);
        if (fraction == 0.0L)
            break;
        rest = 1.0L / fraction;
        // A partial quotient this large would push q2 past its limit anyway; stopping here also
        // keeps the cast below in range.
        if (rest > 1.0e12L)
            break;
        const __int128 a = static_cast<__int128>(std::floor(rest));
        const __int128 p2 = a * p1 + p0, q2 = a * q1 + q0;
        if (q2 > 1000000000)
            break;
        p0 = p1;
        q0 = q1;
        p1 = p2;
        q1 = q2;
    }
    return std::nullopt;
}

SquareSplit SplitSquare(std::int64_t n) {
    assert(n > 0 && "square split of a non-positive number");
    SquareSplit split;
    split.Inside = n;
    // Inside shrinks as squares are divided out, which ends the loop early. For 72: p = 2 leaves
    // 18 with Outside 2, p = 3 leaves 2 with Outside 6, and 3 * 3 > 2 stops it.
    for (std::int64_t p = 2; p <= 1000000 && p * p <= split.Inside; ++p) {
        while (split.Inside % (p * p) == 0) {
            split.Inside /= p * p;
            split.Outside *= p;
        }
    }
    return split;
}

std::optional<Rational> SquareRoot(Rational a) {
    if (a.Sign() < 0)
        return std::nullopt;
    // SplitSquare needs a positive number, so 0 goes in as 1 and is answered separately at the
    // end.
    const SquareSplit num = SplitSquare(a.Num() == 0 ? 1 : a.Num());
    const SquareSplit den = SplitSquare(a.Den());
    // In lowest terms a fraction is a square only if both parts are: 4/9 gives 2/3, while 8/9
    // leaves Inside 2 and gives nothing.
    if (num.Inside != 1 || den.Inside != 1)
        return std::nullopt;
    return a.IsZero() ? Rational(0) : Rational(num.Outside, den.Outside);
}

} // namespace kalmor
