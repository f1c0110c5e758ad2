// Polynomials of one variable over the rationals: arithmetic, division with remainder, gcd,
// derivative and the square-free factorisation.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/exact/rational.h"
#include "engine/platform/extended.h"

namespace kalmor {

class Polynomial {
  public:
    Polynomial() = default;
    // Coefficients from the constant term up.
    Polynomial(std::initializer_list<Rational> coefficients);
    explicit Polynomial(std::vector<Rational> coefficients);
    static Polynomial Constant(Rational c) { return Polynomial({c}); }
    // c * x^k.
    static Polynomial Monomial(Rational c, int k);

    // -1 for the zero polynomial.
    int Degree() const { return static_cast<int>(C_.size()) - 1; }
    bool IsZero() const { return C_.empty(); }
    // The coefficient of x^k (0 beyond the degree).
    Rational operator[](int k) const;
    Rational Leading() const { return C_.empty() ? Rational(0) : C_.back(); }
    const std::vector<Rational>& Coefficients() const { return C_; }

    friend Polynomial operator+(const Polynomial& a, const Polynomial& b);
    friend Polynomial operator-(const Polynomial& a, const Polynomial& b);
    friend Polynomial operator*(const Polynomial& a, const Polynomial& b);
    Polynomial operator-() const;
    friend bool operator==(const Polynomial& a, const Polynomial& b) { return a.C_ == b.C_; }
    Polynomial Scaled(Rational c) const;

    Polynomial Derivative() const;
    // Horner's value in extended precision.
    Extended At(Extended x) const;
    // The bound of the rounding error of At(x): the sum of |c_k| |x|^k, times a few ulps.
    Extended RoundingBound(Extended x) const;
    // The same polynomial with leading coefficient 1 (zero stays zero).
    Polynomial Monic() const;
    // The integer polynomial of the same roots with coprime coefficients and a positive
    // leading coefficient, and the factor c with *this = c * result.
    Polynomial Primitive(Rational* factor = nullptr) const;
    // Only even powers: p(x) = q(x^2); q is written to evenPart.
    bool IsEven(Polynomial* evenPart = nullptr) const;

  private:
    void Trim();
    std::vector<Rational> C_;
};

struct Division {
    Polynomial Quotient;
    Polynomial Remainder;
};
// a = q * b + r with deg r < deg b; b nonzero.
Division Divide(const Polynomial& a, const Polynomial& b);
// The monic greatest common divisor (zero when both are zero).
Polynomial Gcd(const Polynomial& a, const Polynomial& b);

// p as the product of Factor^Multiplicity over its entries, times a constant: each factor
// primitive, square-free and coprime to the others (Yun's algorithm).
struct PowerFactor {
    Polynomial Factor;
    int Multiplicity = 1;
};
struct SquareFreeFactors {
    Rational Constant = 1;
    std::vector<PowerFactor> Factors; // ascending multiplicity
};
SquareFreeFactors SquareFree(const Polynomial& p);

} // namespace kalmor
