// Polynomials of one variable over the rationals.
#include "engine/exact/polynomial.h"

#include <cassert>
#include <cfloat>
#include <cmath>
#include <utility>

namespace kalmor {

// Exact polynomial arithmetic on a vector of rational coefficients, with the constant term first.
// Both constructors trim zeros from the high end, so the last entry is the nonzero leading
// coefficient and an empty vector is the zero polynomial; degree tests and division rest on that.
// Operations build new polynomials through these constructors instead of editing coefficients in
// place. Long division carries the Euclidean Gcd, and both carry the square-free factorisation,
// with Primitive rescaling along the way to hold the coefficients down.
Polynomial::Polynomial(std::initializer_list<Rational> coefficients) : C_(coefficients) { Trim(); }

Polynomial::Polynomial(std::vector<Rational> coefficients) : C_(std::move(coefficients)) { Trim(); }

// k must not be negative. c = 3 and k = 2 give {0, 0, 3}, and c = 0 trims down to the zero
// polynomial.
Polynomial Polynomial::Monomial(Rational c, int k) {
    std::vector<Rational> coefficients(static_cast<std::size_t>(k) + 1, Rational(0));
    coefficients.back() = c;
    return Polynomial(std::move(coefficients));
}

void Polynomial::Trim() {
    while (!C_.empty() && C_.back().IsZero())
        C_.pop_back();
}

// Powers beyond the stored range read as 0, which lets addition run over operands of different
// lengths.
Rational Polynomial::operator[](int k) const {
    return k >= 0 && k < static_cast<int>(C_.size()) ? C_[static_cast<std::size_t>(k)]
                                                     : Rational(0);
}

Polynomial operator+(const Polynomial& a, const Polynomial& b) {
    std::vector<Rational> sum(std::max(a.C_.size(), b.C_.size()), Rational(0));
    for (std::size_t k = 0; k < sum.size(); ++k)
        sum[k] = a[static_cast<int>(k)] + b[static_cast<int>(k)];
    return Polynomial(std::move(sum));
}

Polynomial operator-(const Polynomial& a, const Polynomial& b) { return a + (-b); }

Polynomial operator*(const Polynomial& a, const Polynomial& b) {
    // Needed for two zero operands, where the unsigned size 0 + 0 − 1 would wrap around.
    if (a.IsZero() || b.IsZero())
        return {};
    std::vector<Rational> product(a.C_.size() + b.C_.size() - 1, Rational(0));
    for (std::size_t i = 0; i < a.C_.size(); ++i)
        for (std::size_t j = 0; j < b.C_.size(); ++j)
            product[i + j] += a.C_[i] * b.C_[j];
    return Polynomial(std::move(product));
}

Polynomial Polynomial::operator-() const { return Scaled(Rational(-1)); }

Polynomial Polynomial::Scaled(Rational c) const {
    std::vector<Rational> scaled = C_;
    for (Rational& x : scaled)
        x *= c;
    return Polynomial(std::move(scaled));
}

Polynomial Polynomial::Derivative() const {
    std::vector<Rational> d;
    for (std::size_t k = 1; k < C_.size(); ++k)
        d.push_back(C_[k] * Rational(static_cast<std::int64_t>(k)));
    return Polynomial(std::move(d));
}

// Horner's scheme from the leading coefficient down; each exact coefficient is converted to
// Extended, so the result carries rounding error.
Extended Polynomial::At(Extended x) const {
    Extended value = 0.0L;
    for (auto it = C_.rbegin(); it != C_.rend(); ++it)
        value = value * x + it->Value();
    return value;
}

// The same scheme on absolute values, so cancellation in At does not shrink the bound. For x^2 − 2
// at 1.4 the sum is 1.96 + 2 = 3.96, scaled by 8 · 4 · LDBL_EPSILON.
Extended Polynomial::RoundingBound(Extended x) const {
    Extended bound = 0.0L;
    for (auto it = C_.rbegin(); it != C_.rend(); ++it)
        bound = bound * std::fabs(x) + std::fabs(it->Value());
    return 8.0L * static_cast<Extended>(C_.size() + 1) * LDBL_EPSILON * bound;
}

Polynomial Polynomial::Monic() const { return IsZero() ? *this : Scaled(Rational(1) / Leading()); }

// Returns coprime integer coefficients with a positive leading one, and the factor c such that c
// times the result is the original. For −4/3 x + 2/3 the numerators give 2 and the denominators 3,
// so c = −2/3 and the result is 2x − 1. Zero stays zero, with factor 0.
Polynomial Polynomial::Primitive(Rational* factor) const {
    if (IsZero()) {
        if (factor != nullptr)
            *factor = Rational(0);
        return *this;
    }
    // c = gcd of the numerators / lcm of the denominators, signed like the leading term.
    std::int64_t numGcd = 0, denLcm = 1;
    for (const Rational& x : C_) {
        numGcd = kalmor::Gcd(numGcd, x.Num());
        const std::int64_t g = kalmor::Gcd(denLcm, x.Den());
        // The product is formed in 128 bits so that it can be compared with the 64-bit limit
        // before it is narrowed.
        const __int128 lcm = static_cast<__int128>(denLcm / g) * x.Den();
        if (lcm > INT64_MAX)
            throw ExactOverflow();
        denLcm = static_cast<std::int64_t>(lcm);
    }
    Rational c(numGcd, denLcm);
    if (Leading().Sign() < 0)
        c = -c;
    if (factor != nullptr)
        *factor = c;
    return Scaled(Rational(1) / c);
}

// On success evenPart holds q with p(x) = q(x^2): x^4 − 3x^2 + 2 gives t^2 − 3t + 2. It is left
// untouched when an odd power is present. The zero polynomial counts as even.
bool Polynomial::IsEven(Polynomial* evenPart) const {
    std::vector<Rational> even;
    for (std::size_t k = 0; k < C_.size(); ++k) {
        if (k % 2 == 1 && !C_[k].IsZero())
            return false;
        if (k % 2 == 0)
            even.push_back(C_[k]);
    }
    if (evenPart != nullptr)
        *evenPart = Polynomial(std::move(even));
    return true;
}

// Finds a = Quotient · b + Remainder with the remainder of lower degree than b, or zero. b must
// not be zero, and the assert checks this only in builds that keep asserts.
Division Divide(const Polynomial& a, const Polynomial& b) {
    assert(!b.IsZero() && "polynomial division by zero");
    Division d;
    d.Remainder = a;
    const int db = b.Degree();
    std::vector<Rational> quotient(static_cast<std::size_t>(std::max(0, a.Degree() - db + 1)),
                                   Rational(0));
    // Each pass cancels the leading term exactly and trimming then lowers the degree, so the loop
    // ends. For (x^2 − 1)/(x − 1) the remainders are x − 1 and 0, and the quotient is x + 1.
    while (!d.Remainder.IsZero() && d.Remainder.Degree() >= db) {
        const int k = d.Remainder.Degree() - db;
        const Rational c = d.Remainder.Leading() / b.Leading();
        quotient[static_cast<std::size_t>(k)] = c;
        // Subtract and drop the leading term exactly (it cancels by construction).
        Polynomial next = d.Remainder - Polynomial::Monomial(c, k) * b;
        d.Remainder = std::move(next);
    }
    d.Quotient = Polynomial(std::move(quotient));
    return d;
}

Polynomial Gcd(const Polynomial& a, const Polynomial& b) {
    Polynomial x = a.Primitive(), y = b.Primitive();
    while (!y.IsZero()) {
        // Rescaling a remainder by a nonzero constant leaves the common divisors the same and
        // curbs the growth of its coefficients.
        Polynomial r = Divide(x, y).Remainder.Primitive();
        x = std::move(y);
        y = std::move(r);
    }
    // The monic form makes the result unique: coprime inputs give 1, a zero input gives the other
    // one made monic, and two zeros give zero.
    return x.Monic();
}

// Writes p as Constant times the product of Factor^Multiplicity, the factors having no repeated
// roots and none in common. A constant p has no factors.
SquareFreeFactors SquareFree(const Polynomial& p) {
    SquareFreeFactors result;
    if (p.Degree() < 1) {
        result.Constant = p.IsZero() ? Rational(0) : p.Leading();
        return result;
    }
    Rational content;
    const Polynomial primitive = p.Primitive(&content);
    result.Constant = content;
    // Yun: b = p / gcd(p, p'), c = p' / gcd - b', repeatedly.
    const Polynomial d = primitive.Derivative();
    Polynomial a = Gcd(primitive, d);
    Polynomial b = Divide(primitive, a).Quotient;
    Polynomial c = Divide(d, a).Quotient - b.Derivative();
    for (int k = 1; b.Degree() >= 1; ++k) {
        // g collects the factors of multiplicity exactly k. For x^3 − 3x + 2, b starts as (x −
        // 1)(x + 2) and c as x + 2, so k = 1 yields x + 2; then c is 0, the gcd is b itself, and k
        // = 2 yields x − 1.
        const Polynomial g = Gcd(b, c);
        if (g.Degree() >= 1)
            result.Factors.push_back({g.Primitive(), k});
        const Polynomial nextB = Divide(b, g).Quotient;
        c = Divide(c, g).Quotient - nextB.Derivative();
        b = nextB;
    }
    // The factors' leading coefficients go into the constant.
    Polynomial product = Polynomial::Constant(Rational(1));
    for (const PowerFactor& f : result.Factors)
        for (int i = 0; i < f.Multiplicity; ++i)
            product = product * f.Factor;
    // The product and the primitive polynomial can differ only by a constant, so comparing leading
    // coefficients is enough to recover it.
    result.Constant = result.Constant * (primitive.Leading() / product.Leading());
    return result;
}

} // namespace kalmor
