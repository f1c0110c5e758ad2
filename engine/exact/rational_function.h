// Rational functions of one variable over the rationals: read from a formula tree where the
// formula is one, reduced to lowest terms, differentiated and evaluated exactly.
#pragma once

#include <optional>
#include <string_view>

#include "engine/exact/exact_value.h"
#include "engine/exact/polynomial.h"

namespace kalmor {

class TKaOperatorNode;

// Num / Den in lowest terms: coprime, Den monic (1 for a polynomial).
struct RationalFunction {
    Polynomial Num;
    Polynomial Den = Polynomial::Constant(Rational(1));

    // Reduces num / den (den nonzero).
    static RationalFunction Of(const Polynomial& num, const Polynomial& den);
    bool IsPolynomial() const { return Den.Degree() == 0; }
    RationalFunction Derivative() const;
    // The value in extended precision; nothing at a pole.
    std::optional<Extended> At(Extended x) const;
    friend bool operator==(const RationalFunction& a, const RationalFunction& b) {
        return a.Num == b.Num && a.Den == b.Den;
    }
};

RationalFunction operator+(const RationalFunction& a, const RationalFunction& b);
RationalFunction operator*(const RationalFunction& a, const RationalFunction& b);

// The rational function the tree under root is in variable (letter case ignored): built from
// rational constants and the variable by +, -, *, /, sqr and whole powers. Nothing for any
// other formula, for a division by the zero polynomial, and where the coefficients outgrow
// the exact integers.
std::optional<RationalFunction> ExtractRational(const TKaOperatorNode& root,
                                                std::string_view variable);

// ExtractRational, and in undefined the product of the formula's divisors: zero wherever the
// formula divides by zero, also where the reduced function has no pole (a removable gap);
// undefined is left empty where that product outgrows the exact integers.
std::optional<RationalFunction> ExtractRational(const TKaOperatorNode& root,
                                                std::string_view variable,
                                                std::optional<Polynomial>& undefined);

// p(x) and r(x) for an exact x, where the arithmetic stays closed (x rational or a + b√d);
// nothing otherwise and at a pole.
std::optional<ExactValue> ExactAt(const Polynomial& p, const ExactValue& x);
std::optional<ExactValue> ExactAt(const RationalFunction& r, const ExactValue& x);

} // namespace kalmor
