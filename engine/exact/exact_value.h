// Exact real numbers in closed form: rational combinations of a few atoms (1, √d, π, e^k,
// ln q, √(a + b√d)), with their value, their arithmetic where it stays closed, and their text
// as the calculator reads it, as people write it, and as HTML.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/exact/rational.h"
#include "engine/platform/extended.h"

namespace kalmor {

struct ExactAtom {
    enum Kind : std::uint8_t {
        One,
        Sqrt,       // √D, D > 1 square-free
        Pi,         // π^K, K a nonzero integer
        Exp,        // e^K, K a nonzero integer
        Ln,         // ln Q, Q > 1
        NestedSqrt, // √(A + B√D), not denestable
    };
    Kind What = One;
    std::int64_t D = 1;
    std::int64_t K = 0;
    Rational Q = 1;
    Rational A = 0;
    Rational B = 0;

    Extended Value() const;
    friend bool operator==(const ExactAtom& a, const ExactAtom& b) {
        return a.What == b.What && a.D == b.D && a.K == b.K && a.Q == b.Q && a.A == b.A &&
               a.B == b.B;
    }
};

enum class TextStyle : std::uint8_t {
    Plain,   // formula text of the calculator: 2+sqrt(2), Pi/2
    Unicode, // as people write it: 2 + √2, π/2
    Html,    // Unicode text with HTML's superscripts and escapes
};

class ExactValue {
  public:
    ExactValue() = default;
    ExactValue(Rational r); // NOLINT: rationals are exact values
    static ExactValue Of(Rational factor, ExactAtom atom);
    // √r for r >= 0, split into its rational and square-free parts.
    static ExactValue SqrtOf(Rational r);
    // √(a + b√d) for a + b√d >= 0, denested where a^2 - b^2 d is a rational square.
    static std::optional<ExactValue> NestedSqrtOf(Rational a, Rational b, std::int64_t d);
    static ExactValue PiTimes(Rational r) { return Of(r, {ExactAtom::Pi, 1, 1}); }
    // e^k (1 for k = 0).
    static ExactValue ExpOf(std::int64_t k);
    // ln q for q > 0 (0 for q = 1; ln(1/q) is written -ln q).
    static ExactValue LnOf(Rational q);

    Extended Value() const;
    bool IsZero() const { return Terms_.empty(); }
    // The rational this is, if it is one.
    std::optional<Rational> AsRational() const;
    int Sign() const;
    // k where this is e^k.
    std::optional<std::int64_t> ExpPower() const;

    friend ExactValue operator+(const ExactValue& a, const ExactValue& b);
    friend ExactValue operator-(const ExactValue& a, const ExactValue& b);
    ExactValue operator-() const;
    ExactValue Scaled(Rational r) const;
    // Products and inverses that stay closed: by rationals, of √-values among themselves, of
    // e^k among themselves, and inverses of a + b√d; nothing otherwise.
    static std::optional<ExactValue> Product(const ExactValue& a, const ExactValue& b);
    std::optional<ExactValue> Inverse() const;
    friend bool operator==(const ExactValue& a, const ExactValue& b) {
        return a.Terms_ == b.Terms_;
    }

    std::string Text(TextStyle style) const;

  private:
    struct Term {
        Rational Factor;
        ExactAtom Atom;
        friend bool operator==(const Term& a, const Term& b) {
            return a.Factor == b.Factor && a.Atom == b.Atom;
        }
    };
    void Add(Rational factor, const ExactAtom& atom);
    std::vector<Term> Terms_; // nonzero factors, distinct atoms, One first
};

} // namespace kalmor
