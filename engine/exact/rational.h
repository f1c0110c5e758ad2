// Exact rational numbers of 64-bit numerator and denominator; a result beyond that range
// raises ExactOverflow, so exact work gives up instead of rounding.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "engine/platform/extended.h"

namespace kalmor {

// Raised where exact arithmetic leaves the range of its integers; callers that offer an exact
// form catch it and answer without one.
class ExactOverflow : public std::exception {
  public:
    const char* what() const noexcept override { return "exact arithmetic overflow"; }
};

class Rational {
  public:
    constexpr Rational() = default;
    constexpr Rational(std::int64_t integer) : Num_(integer) {} // NOLINT: integers are rationals
    // num/den in lowest terms with a positive denominator; den 0 is a broken precondition.
    Rational(std::int64_t num, std::int64_t den);

    std::int64_t Num() const { return Num_; }
    std::int64_t Den() const { return Den_; }
    bool IsZero() const { return Num_ == 0; }
    bool IsInteger() const { return Den_ == 1; }
    int Sign() const { return (Num_ > 0) - (Num_ < 0); }
    Extended Value() const { return static_cast<Extended>(Num_) / static_cast<Extended>(Den_); }

    friend Rational operator+(Rational a, Rational b);
    friend Rational operator-(Rational a, Rational b);
    friend Rational operator*(Rational a, Rational b);
    // Division by zero is a broken precondition.
    friend Rational operator/(Rational a, Rational b);
    Rational operator-() const;
    Rational& operator+=(Rational b) { return *this = *this + b; }
    Rational& operator-=(Rational b) { return *this = *this - b; }
    Rational& operator*=(Rational b) { return *this = *this * b; }
    Rational& operator/=(Rational b) { return *this = *this / b; }
    friend bool operator==(Rational a, Rational b) { return a.Num_ == b.Num_ && a.Den_ == b.Den_; }
    friend bool operator<(Rational a, Rational b);

    // "3", "-3/4".
    std::string Text() const;

  private:
    static Rational FromWide(__int128 num, __int128 den);
    std::int64_t Num_ = 0;
    std::int64_t Den_ = 1;
};

Rational Abs(Rational a);
// a^k for an integer k (a nonzero when k < 0).
Rational Power(Rational a, int k);
std::int64_t Gcd(std::int64_t a, std::int64_t b);
// The rational of the smallest denominator up to 10^9 whose quotient rounds to value itself,
// or nothing: how a decimal constant of a formula (0.5, 0.1, 3) is read back exactly.
std::optional<Rational> RationalOf(Extended value);
// The largest k with k^2 dividing n (n > 0), and n / k^2.
struct SquareSplit {
    std::int64_t Outside = 1;
    std::int64_t Inside = 1;
};
SquareSplit SplitSquare(std::int64_t n);
// The exact square root of a rational, or nothing.
std::optional<Rational> SquareRoot(Rational a);

} // namespace kalmor
