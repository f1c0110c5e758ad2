// Exact real numbers in closed form: rational combinations of a few atoms.
#include "engine/exact/exact_value.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/tree/elementary_functions.h"

namespace kalmor {

// Only the field or fields that belong to the kind are read here; the others keep their defaults,
// so that comparing two atoms field by field stays meaningful.
Extended ExactAtom::Value() const {
    switch (What) {
    case One:
        return 1.0L;
    case Sqrt:
        return std::sqrt(static_cast<Extended>(D));
    case Pi:
        return std::pow(kalmor::Pi, static_cast<Extended>(K));
    case Exp:
        return std::exp(static_cast<Extended>(K));
    case Ln:
        return std::log(Q.Value());
    case NestedSqrt:
        return std::sqrt(A.Value() + B.Value() * std::sqrt(static_cast<Extended>(D)));
    }
    return 0.0L;
}

// Zero is stored as no terms at all, which is why IsZero can simply test for an empty list.
ExactValue::ExactValue(Rational r) {
    if (!r.IsZero())
        Terms_.push_back({r, {}});
}

// Going through Add means that a zero factor gives the empty value and not a term with factor 0.
ExactValue ExactValue::Of(Rational factor, ExactAtom atom) {
    ExactValue v;
    v.Add(factor, atom);
    return v;
}

// √(8/9) takes nm = 72 = 6²·2, so the factor is 6/9 = 2/3 and the result is (2/3)√2.
ExactValue ExactValue::SqrtOf(Rational r) {
    assert(r.Sign() >= 0 && "square root of a negative rational");
    if (r.IsZero())
        return {};
    // √(n/m) = √(n m) / m.
    const __int128 nm = static_cast<__int128>(r.Num()) * r.Den();
    // The product is formed in 128 bits so that it can be tested before it is narrowed.
    // SolveExactly and the limit functions catch the exception and fall back to an answer without
    // closed form.
    if (nm > INT64_MAX)
        throw ExactOverflow();
    const SquareSplit split = SplitSquare(static_cast<std::int64_t>(nm));
    const Rational factor(split.Outside, r.Den());
    // A perfect square must end up under the atom One, otherwise AsRational would not recognise √4
    // as 2.
    if (split.Inside == 1)
        return ExactValue(factor);
    ExactAtom atom;
    atom.What = ExactAtom::Sqrt;
    atom.D = split.Inside;
    return Of(factor, atom);
}

// For a = 3, b = 2, d = 2 the square is 9 - 8 = 1, so u = 2 and v = 1 and the result is √2 + 1;
// with b = -2 it is √2 - 1. For a = b = 1, d = 2 the square is -1 and the root stays nested.
std::optional<ExactValue> ExactValue::NestedSqrtOf(Rational a, Rational b, std::int64_t d) {
    if (b.IsZero())
        return a.Sign() >= 0 ? std::optional<ExactValue>(SqrtOf(a)) : std::nullopt;
    if (a.Value() + b.Value() * std::sqrt(static_cast<Extended>(d)) < 0.0L)
        return std::nullopt;
    // √(a + b√d) = √u ± √v with u + v = a, 4uv = b²d, when a² - b²d is a square c².
    const Rational square = a * a - b * b * Rational(d);
    if (square.Sign() >= 0) {
        if (const std::optional<Rational> c = SquareRoot(square)) {
            const Rational u = (a + *c) / Rational(2), v = (a - *c) / Rational(2);
            if (u.Sign() >= 0 && v.Sign() >= 0) {
                const ExactValue rootV = SqrtOf(v);
                return SqrtOf(u) + (b.Sign() > 0 ? rootV : -rootV);
            }
        }
    }
    ExactAtom atom;
    atom.What = ExactAtom::NestedSqrt;
    atom.A = a;
    atom.B = b;
    atom.D = d;
    return Of(Rational(1), atom);
}

ExactValue ExactValue::ExpOf(std::int64_t k) {
    // The exponent 0 becomes the rational 1, which keeps K nonzero in every Exp atom made here.
    if (k == 0)
        return ExactValue(Rational(1));
    ExactAtom atom;
    atom.What = ExactAtom::Exp;
    atom.K = k;
    return Of(Rational(1), atom);
}

ExactValue ExactValue::LnOf(Rational q) {
    assert(q.Sign() > 0 && "logarithm of a non-positive rational");
    if (q == Rational(1))
        return {};
    ExactAtom atom;
    atom.What = ExactAtom::Ln;
    // The argument is turned over when it is below 1, with the sign moved into the factor. So
    // ln(1/2) and ln 2 share one atom, and their sum cancels to zero.
    atom.Q = q < Rational(1) ? Rational(1) / q : q;
    return Of(Rational(q < Rational(1) ? -1 : 1), atom);
}

// Merges a term into the sum and keeps the rules of Terms_: no zero factors, no atom twice, One
// first.
void ExactValue::Add(Rational factor, const ExactAtom& atom) {
    if (factor.IsZero())
        return;
    for (auto it = Terms_.begin(); it != Terms_.end(); ++it) {
        if (it->Atom == atom) {
            it->Factor += factor;
            // A cancelled term has to go, or a zero value would not look empty. The erase
            // invalidates the iterator, so the loop must be left right after it.
            if (it->Factor.IsZero())
                Terms_.erase(it);
            return;
        }
    }
    Terms_.push_back({factor, atom});
    // Order is by kind as the enum lists them, then by D, so √2 comes before √3. Inverse relies on
    // this when it expects the rational part in Terms_[0]. Terms that tie, such as ln 2 and ln 3,
    // stay in the order they were added.
    std::stable_sort(Terms_.begin(), Terms_.end(), [](const Term& x, const Term& y) {
        if (x.Atom.What != y.Atom.What)
            return x.Atom.What < y.Atom.What;
        return x.Atom.D < y.Atom.D;
    });
}

Extended ExactValue::Value() const {
    Extended sum = 0.0L;
    for (const Term& t : Terms_)
        sum += t.Factor.Value() * t.Atom.Value();
    return sum;
}

std::optional<Rational> ExactValue::AsRational() const {
    if (Terms_.empty())
        return Rational(0);
    if (Terms_.size() == 1 && Terms_[0].Atom.What == ExactAtom::One)
        return Terms_[0].Factor;
    return std::nullopt;
}

std::optional<std::int64_t> ExactValue::ExpPower() const {
    // The factor must be exactly 1: e² gives 2, but 3e² gives nothing.
    if (Terms_.size() == 1 && Terms_[0].Atom.What == ExactAtom::Exp &&
        Terms_[0].Factor == Rational(1))
        return Terms_[0].Atom.K;
    return std::nullopt;
}

// The sign of a rational is exact; for all other values it is the sign of the rounded sum.
int ExactValue::Sign() const {
    if (const std::optional<Rational> r = AsRational())
        return r->Sign();
    const Extended v = Value();
    return (v > 0.0L) - (v < 0.0L);
}

ExactValue operator+(const ExactValue& a, const ExactValue& b) {
    ExactValue sum = a;
    for (const ExactValue::Term& t : b.Terms_)
        sum.Add(t.Factor, t.Atom);
    return sum;
}

ExactValue operator-(const ExactValue& a, const ExactValue& b) { return a + (-b); }

ExactValue ExactValue::operator-() const { return Scaled(Rational(-1)); }

ExactValue ExactValue::Scaled(Rational r) const {
    ExactValue v;
    // Without this return the loop below would leave terms with factor 0. For a nonzero r the
    // factors can be multiplied in place, since atoms and order do not change.
    if (r.IsZero())
        return v;
    v.Terms_ = Terms_;
    for (Term& t : v.Terms_)
        t.Factor *= r;
    return v;
}

namespace {

// The product of two atoms as factor * atom, where it is one.
std::optional<std::pair<Rational, ExactAtom>> AtomProduct(const ExactAtom& a, const ExactAtom& b) {
    if (a.What == ExactAtom::One)
        return std::make_pair(Rational(1), b);
    if (b.What == ExactAtom::One)
        return std::make_pair(Rational(1), a);
    if (a.What == ExactAtom::Sqrt && b.What == ExactAtom::Sqrt) {
        // √6·√10 = √60 splits into 2√15, and √2·√2 = √4 gives the factor 2 with the default atom
        // One.
        const __int128 product = static_cast<__int128>(a.D) * b.D;
        if (product > INT64_MAX)
            throw ExactOverflow();
        const SquareSplit split = SplitSquare(static_cast<std::int64_t>(product));
        ExactAtom atom;
        if (split.Inside != 1) {
            atom.What = ExactAtom::Sqrt;
            atom.D = split.Inside;
        }
        return std::make_pair(Rational(split.Outside), atom);
    }
    if ((a.What == ExactAtom::Exp || a.What == ExactAtom::Pi) && b.What == a.What) {
        ExactAtom atom;
        // Opposite powers cancel: for e²·e⁻² the atom stays One, so no atom with K = 0 arises.
        if (a.K + b.K != 0) {
            atom.What = a.What;
            atom.K = a.K + b.K;
        }
        return std::make_pair(Rational(1), atom);
    }
    return std::nullopt;
}

} // namespace

// Multiplies term by term and lets Add collect the results: (1 + √2)(1 - √2) gives 1 - √2 + √2 - 2
// = -1. A single pair of atoms without a closed product makes the whole result nothing, while a
// zero operand has no terms and gives zero.
std::optional<ExactValue> ExactValue::Product(const ExactValue& a, const ExactValue& b) {
    ExactValue product;
    for (const Term& x : a.Terms_) {
        for (const Term& y : b.Terms_) {
            const auto atom = AtomProduct(x.Atom, y.Atom);
            if (!atom)
                return std::nullopt;
            product.Add(x.Factor * y.Factor * atom->first, atom->second);
        }
    }
    return product;
}

// Zero has no terms and so falls through to the end, which gives nothing.
std::optional<ExactValue> ExactValue::Inverse() const {
    if (Terms_.size() == 1) {
        const Term& t = Terms_[0];
        switch (t.Atom.What) {
        case ExactAtom::One:
            return ExactValue(Rational(1) / t.Factor);
        case ExactAtom::Sqrt:
            // 1/(f√d) is written as √d/(f·d), so 1/(3√2) becomes √2/6.
            return Of(Rational(1) / (t.Factor * Rational(t.Atom.D)), t.Atom);
        case ExactAtom::Exp:
        case ExactAtom::Pi: {
            ExactAtom atom = t.Atom;
            atom.K = -atom.K;
            return Of(Rational(1) / t.Factor, atom);
        }
        default:
            return std::nullopt;
        }
    }
    // 1 / (a + b√d) = (a - b√d) / (a² - b²d).
    if (Terms_.size() == 2 && Terms_[0].Atom.What == ExactAtom::One &&
        Terms_[1].Atom.What == ExactAtom::Sqrt) {
        const Rational a = Terms_[0].Factor, b = Terms_[1].Factor;
        // The norm cannot be 0, since b is nonzero and √d is irrational for a square-free d > 1.
        // For 1 + √2 it is 1 - 2 = -1, and the inverse is -(1 - √2) = -1 + √2.
        const Rational norm = a * a - b * b * Rational(Terms_[1].Atom.D);
        ExactValue conjugate = ExactValue(a) - Of(b, Terms_[1].Atom);
        return conjugate.Scaled(Rational(1) / norm);
    }
    return std::nullopt;
}

namespace {

std::string Superscript(std::int64_t k, TextStyle style) {
    if (style == TextStyle::Plain)
        return "^" + (k < 0 ? "(" + std::to_string(k) + ")" : std::to_string(k));
    if (style == TextStyle::Html)
        return "<sup>" + std::to_string(k) + "</sup>";
    static constexpr const char* Digits[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    std::string digits = std::to_string(k < 0 ? -k : k), text = k < 0 ? "⁻" : "";
    // Each superscript digit takes several bytes in UTF-8, so the text is put together from
    // strings, not from single characters.
    for (char c : digits)
        text += Digits[c - '0'];
    return text;
}

std::string SqrtText(const std::string& radicand, bool simple, TextStyle style) {
    if (style == TextStyle::Plain)
        return "sqrt(" + radicand + ")";
    return simple ? "√" + radicand : "√(" + radicand + ")";
}

// The atom alone; simple: it needs no bracket after a factor.
std::string AtomText(const ExactAtom& atom, TextStyle style) {
    switch (atom.What) {
    case ExactAtom::One:
        return "1";
    case ExactAtom::Sqrt:
        return SqrtText(std::to_string(atom.D), true, style);
    case ExactAtom::Pi:
    case ExactAtom::Exp: {
        const std::string base = atom.What == ExactAtom::Exp ? "e"
                                 : style == TextStyle::Plain ? "Pi"
                                                             : "π";
        // Only the size of the power is written; Text puts an atom with negative K into the
        // denominator.
        const std::int64_t k = atom.K < 0 ? -atom.K : atom.K;
        return k == 1 ? base : base + Superscript(k, style);
    }
    case ExactAtom::Ln:
        if (style == TextStyle::Plain)
            return "ln(" + atom.Q.Text() + ")";
        return atom.Q.IsInteger() ? "ln " + atom.Q.Text() : "ln(" + atom.Q.Text() + ")";
    case ExactAtom::NestedSqrt: {
        // The radicand is built as a value of its own, so that its signs and spacing come from
        // Text. It holds only rational and √ terms, so the recursion ends after one level.
        ExactValue inner = ExactValue(atom.A) + ExactValue::SqrtOf(Rational(atom.D)).Scaled(atom.B);
        return SqrtText(inner.Text(style), false, style);
    }
    }
    return "";
}

} // namespace

std::string ExactValue::Text(TextStyle style) const {
    if (Terms_.empty())
        return "0";
    const bool plain = style == TextStyle::Plain;
    const std::string times = plain ? "*" : (style == TextStyle::Html ? "&#8202;" : "");
    const std::string minus = plain ? "-" : "−";
    std::string text;
    for (std::size_t i = 0; i < Terms_.size(); ++i) {
        const Term& t = Terms_[i];
        const bool negative = t.Factor.Sign() < 0;
        if (i == 0)
            text += negative ? minus : "";
        else
            text += plain ? (negative ? "-" : "+") : (negative ? " − " : " + ");
        // The sign is already written as the separator, so only the magnitude is left to print.
        const Rational f = Abs(t.Factor);
        std::string numerator = std::to_string(f.Num());
        std::string denominator = f.Den() == 1 ? "" : std::to_string(f.Den());
        if (t.Atom.What == ExactAtom::One) {
            text += f.Text();
            continue;
        }
        const std::string atom = AtomText(t.Atom, style);
        // In plain style (3/2)·e^-2 becomes 3/(2*e^2). The bracket is needed, as 3/2*e^2 would put
        // the power back into the numerator.
        if ((t.Atom.What == ExactAtom::Exp || t.Atom.What == ExactAtom::Pi) && t.Atom.K < 0) {
            // n e^-k / m = n / (m e^k).
            denominator = denominator.empty() ? atom : "(" + denominator + times + atom + ")";
        } else {
            // A numerator of 1 is left out, so (1/2)√2 reads √2/2. A logarithm needs a visible
            // space after its factor, as in 2 ln 3.
            numerator =
                f.Num() == 1
                    ? atom
                    : numerator +
                          (plain || t.Atom.What == ExactAtom::Ln ? (plain ? "*" : " ") : times) +
                          atom;
        }
        text += denominator.empty() ? numerator : numerator + "/" + denominator;
    }
    return text;
}

} // namespace kalmor
