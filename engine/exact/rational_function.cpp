// Rational functions of one variable over the rationals.
#include "engine/exact/rational_function.h"

#include <cmath>

#include "engine/platform/text_case.h"
#include "engine/tree/node_codes.h"
#include "engine/tree/operator_node.h"

namespace kalmor {

RationalFunction RationalFunction::Of(const Polynomial& num, const Polynomial& den) {
    RationalFunction r;
    // Zero has the single form 0/1, which the default members already hold.
    if (num.IsZero())
        return r;
    if (den.Degree() == 0) {
        r.Num = num.Scaled(Rational(1) / den.Leading());
        return r;
    }
    const Polynomial g = Gcd(num, den);
    Polynomial n = Divide(num, g).Quotient, d = Divide(den, g).Quotient;
    // The division by the common factor can leave any leading coefficient in d; scaling both parts
    // by it makes the form unique, so operator== may compare coefficients. (2x + 2)/(2x^2 - 2) has
    // the gcd x + 1, leaves 2/(2x - 2) and ends as 1/(x - 1).
    const Rational lead = d.Leading();
    r.Num = n.Scaled(Rational(1) / lead);
    r.Den = d.Scaled(Rational(1) / lead);
    return r;
}

RationalFunction RationalFunction::Derivative() const {
    // The quotient rule; Of then cancels what Num and Den * Den share, which keeps repeated
    // derivatives small.
    return Of(Num.Derivative() * Den - Num * Den.Derivative(), Den * Den);
}

std::optional<Extended> RationalFunction::At(Extended x) const {
    const Extended d = Den.At(x);
    if (d == 0.0L)
        return std::nullopt;
    return Num.At(x) / d;
}

RationalFunction operator+(const RationalFunction& a, const RationalFunction& b) {
    // A common denominator is kept instead of squared, so coefficients reach ExactOverflow later.
    // Of is still needed: 1/(x^2 - 1) + x/(x^2 - 1) reduces to 1/(x - 1).
    if (a.Den == b.Den)
        return RationalFunction::Of(a.Num + b.Num, a.Den);
    return RationalFunction::Of(a.Num * b.Den + b.Num * a.Den, a.Den * b.Den);
}

RationalFunction operator*(const RationalFunction& a, const RationalFunction& b) {
    return RationalFunction::Of(a.Num * b.Num, a.Den * b.Den);
}

namespace {

constexpr int MaxDegree = 64;

std::optional<RationalFunction> Inverse(const RationalFunction& r) {
    if (r.Num.IsZero())
        return std::nullopt;
    // Swapping the parts is not enough: the old numerator need not be monic, as the new
    // denominator must be.
    return RationalFunction::Of(r.Den, r.Num);
}

std::optional<RationalFunction> IntegerPower(const RationalFunction& base, std::int64_t k) {
    if (k < 0) {
        const std::optional<RationalFunction> inverse = Inverse(base);
        if (!inverse)
            return std::nullopt;
        return IntegerPower(*inverse, -k);
    }
    // Num and Den are coprime, so the power has exactly k times this degree: x^2 + 1 may be raised
    // to 32, while 33 would give degree 66.
    const int degree = std::max(base.Num.Degree(), base.Den.Degree());
    if (degree > 0 && k * degree > MaxDegree)
        return std::nullopt;
    // A constant base has no degree to limit k, so the number of multiplications is capped
    // directly.
    if (degree <= 0 && k > 4096)
        return std::nullopt;
    RationalFunction result{Polynomial::Constant(Rational(1))};
    for (std::int64_t i = 0; i < k; ++i)
        result = result * base;
    return result;
}

// Multiplies the divisors' numerators into undefined (the places where the formula divides by
// zero); a null undefined, or one that outgrows MaxDegree, is not tracked further.
void NoteDivisor(Polynomial*& undefined, const Polynomial& divisor) {
    // A constant divisor has no zeros to record. The zero polynomial (degree -1) is skipped as
    // well; the caller then fails on it through Inverse.
    if (undefined == nullptr || divisor.Degree() <= 0)
        return;
    *undefined = *undefined * divisor;
    if (undefined->Degree() > MaxDegree) {
        *undefined = Polynomial();
        // The pointer is passed by reference, so clearing it ends the tracking for the rest of the
        // recursion and tells ExtractRational that the product is unusable.
        undefined = nullptr;
    }
}

// Works bottom-up: each child becomes a reduced function and is folded into acc from the left, so
// a/b/c is (a/b)/c. One unreadable subtree makes the whole result nothing; ExactOverflow passes
// through to ExtractRational.
std::optional<RationalFunction> Extract(const TKaOperatorNode& node, std::string_view variable,
                                        Polynomial*& undefined) {
    if (node.IsConstant()) {
        const std::optional<Rational> c = RationalOf(node.LeafValue());
        if (!c)
            return std::nullopt;
        return RationalFunction{Polynomial::Constant(*c)};
    }
    if (node.IsVariable()) {
        if (!SameText(node.NodeText(), variable))
            return std::nullopt;
        return RationalFunction{Polynomial({Rational(0), Rational(1)})};
    }
    if (node.ChildCount() == 0)
        return std::nullopt;
    for (int i = 0; i < node.ChildCount(); ++i)
        if (node.Child(i) == nullptr)
            return std::nullopt;
    std::optional<RationalFunction> acc = Extract(*node.Child(0), variable, undefined);
    if (!acc)
        return std::nullopt;
    switch (node.Code) {
    case opNeg:
        // A sign change leaves the parts coprime and Den monic, so Of is not needed.
        return RationalFunction{-acc->Num, acc->Den};
    case fnSqr:
        return *acc * *acc;
    case opAdd:
    case opMul:
    case opDiv:
        for (int i = 1; i < node.ChildCount(); ++i) {
            std::optional<RationalFunction> next = Extract(*node.Child(i), variable, undefined);
            if (!next)
                return std::nullopt;
            if (node.Code == opDiv) {
                // Recorded before inverting, since cancellation loses the zero: x/x reduces to 1,
                // but the product keeps x. Only the numerator is noted here; the poles of next
                // were noted when its own divisions were read.
                NoteDivisor(undefined, next->Num);
                next = Inverse(*next);
                if (!next)
                    return std::nullopt;
            }
            acc = node.Code == opAdd ? *acc + *next : *acc * *next;
            if (std::max(acc->Num.Degree(), acc->Den.Degree()) > MaxDegree)
                return std::nullopt;
        }
        return acc;
    case opPow:
        // Several exponents apply in turn, (a^k1)^k2. Each must reduce to a whole constant, so 6/3
        // is accepted as 2 and 1/2 is refused.
        for (int i = 1; i < node.ChildCount(); ++i) {
            const TKaOperatorNode& exponent = *node.Child(i);
            if (exponent.ContainsVariable(variable))
                return std::nullopt;
            // The exponent is free of the variable, so its divisors are constants and need no
            // tracking.
            Polynomial* none = nullptr;
            const std::optional<RationalFunction> k = Extract(exponent, variable, none);
            if (!k || k->Num.Degree() > 0 || !k->Num.Leading().IsInteger())
                return std::nullopt;
            // 0^k with k <= 0 is no rational function of the formula's meaning.
            if (k->Num.Leading().Sign() <= 0 && acc->Num.IsZero())
                return std::nullopt;
            // A negative power divides by the base. Noting it once is enough, as x^-2 fails at the
            // same place as x^-1.
            if (k->Num.Leading().Sign() < 0)
                NoteDivisor(undefined, acc->Num);
            acc = IntegerPower(*acc, k->Num.Leading().Num());
            if (!acc)
                return std::nullopt;
        }
        return acc;
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<RationalFunction> ExtractRational(const TKaOperatorNode& root,
                                                std::string_view variable) {
    Polynomial* none = nullptr;
    try {
        return Extract(root, variable, none);
    } catch (const ExactOverflow&) {
        return std::nullopt;
    }
}

std::optional<RationalFunction> ExtractRational(const TKaOperatorNode& root,
                                                std::string_view variable,
                                                std::optional<Polynomial>& undefined) {
    // Starting from 1 keeps two answers apart: a formula without divisors yields the constant 1,
    // which is zero nowhere, while an empty result means the places are not known.
    Polynomial product = Polynomial::Constant(Rational(1));
    Polynomial* tracked = &product;
    // Cleared first, so a failed extraction does not leave the caller's earlier polynomial behind.
    undefined.reset();
    try {
        std::optional<RationalFunction> f = Extract(root, variable, tracked);
        if (f && tracked != nullptr)
            undefined = std::move(product);
        return f;
    } catch (const ExactOverflow&) {
        return std::nullopt;
    }
}

std::optional<ExactValue> ExactAt(const Polynomial& p, const ExactValue& x) {
    try {
        ExactValue value;
        const std::vector<Rational>& c = p.Coefficients();
        // Horner's scheme from the leading coefficient down: x^2 - 2 at √2 passes through 1, √2
        // and 0. A product that leaves the closed form ends the evaluation.
        for (auto it = c.rbegin(); it != c.rend(); ++it) {
            const std::optional<ExactValue> scaled = ExactValue::Product(value, x);
            if (!scaled)
                return std::nullopt;
            value = *scaled + ExactValue(*it);
        }
        return value;
    } catch (const ExactOverflow&) {
        return std::nullopt;
    }
}

std::optional<ExactValue> ExactAt(const RationalFunction& r, const ExactValue& x) {
    const std::optional<ExactValue> num = ExactAt(r.Num, x);
    const std::optional<ExactValue> den = ExactAt(r.Den, x);
    if (!num || !den || den->IsZero())
        return std::nullopt;
    // The calls above catch their own overflow; the inverse and the final product can raise it
    // again.
    try {
        const std::optional<ExactValue> inverse = den->Inverse();
        if (!inverse)
            return std::nullopt;
        return ExactValue::Product(*num, *inverse);
    } catch (const ExactOverflow&) {
        return std::nullopt;
    }
}

} // namespace kalmor
