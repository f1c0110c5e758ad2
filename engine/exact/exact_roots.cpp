// The real roots of a polynomial over the rationals in closed form.
#include "engine/exact/exact_roots.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace kalmor {

namespace {

// The positive divisors of n (n != 0), or nothing when n has too many digits to factor.
std::optional<std::vector<std::int64_t>> Divisors(std::int64_t n) {
    if (n < 0)
        n = -n;
    if (n > 1000000000000LL)
        return std::nullopt;
    std::vector<std::int64_t> small, large;
    for (std::int64_t d = 1; d * d <= n; ++d) {
        if (n % d == 0) {
            small.push_back(d);
            if (d != n / d)
                large.push_back(n / d);
        }
    }
    small.insert(small.end(), large.rbegin(), large.rend());
    return small;
}

// Whether x is a root of the square-free factor f, checked in extended precision: |f(x)|
// within the rounding bound of the evaluation, widened by the slope for the rounding of x.
bool Checked(const Polynomial& f, Extended x) {
    const Extended slope = std::fabs(f.Derivative().At(x));
    const Extended bound = f.RoundingBound(x) + 16.0L * LDBL_EPSILON * std::fabs(x) * slope;
    return std::fabs(f.At(x)) <= bound;
}

void Push(ExactRoots& out, const Polynomial& factor, ExactValue x, int multiplicity) {
    const Extended value = x.Value();
    if (!Checked(factor, value)) {
        out.Complete = false;
        return;
    }
    out.Roots.push_back({std::move(x), value, multiplicity});
}

// Roots of a x^2 + b x + c (a != 0) with no rational root.
void SolveQuadratic(ExactRoots& out, const Polynomial& q, int multiplicity) {
    const Rational a = q[2], b = q[1], c = q[0];
    const Rational disc = b * b - Rational(4) * a * c;
    if (disc.Sign() < 0)
        return;
    const ExactValue root = ExactValue::SqrtOf(disc).Scaled(Rational(1) / (Rational(2) * a));
    const ExactValue middle = ExactValue(-b / (Rational(2) * a));
    Push(out, q, middle - root, multiplicity);
    Push(out, q, middle + root, multiplicity);
}

// Roots of q(x^2) for a quadratic q with no rational root.
void SolveBiquadratic(ExactRoots& out, const Polynomial& p, const Polynomial& q, int multiplicity) {
    const Rational a = q[2], b = q[1], c = q[0];
    const Rational disc = b * b - Rational(4) * a * c;
    if (disc.Sign() < 0)
        return;
    // t = m ± w √d, x = ±√t.
    const Rational m = -b / (Rational(2) * a);
    const Rational w2 = disc / (Rational(4) * a * a);
    const ExactValue w = ExactValue::SqrtOf(w2);
    std::optional<Rational> wRational = w.AsRational();
    for (int sign : {-1, 1}) {
        std::optional<ExactValue> root;
        if (wRational) {
            const Rational t = m + Rational(sign) * *wRational;
            if (t.Sign() >= 0)
                root = ExactValue::SqrtOf(t);
        } else {
            // w = k √d with the square-free d of w2's numerator times denominator.
            const __int128 nd = static_cast<__int128>(w2.Num()) * w2.Den();
            if (nd > INT64_MAX)
                throw ExactOverflow();
            const SquareSplit split = SplitSquare(static_cast<std::int64_t>(nd));
            const Rational k(split.Outside, w2.Den());
            root = ExactValue::NestedSqrtOf(m, Rational(sign) * k, split.Inside);
        }
        if (!root)
            continue;
        if (root->IsZero()) {
            Push(out, p, *root, multiplicity);
            continue;
        }
        Push(out, p, -*root, multiplicity);
        Push(out, p, *root, multiplicity);
    }
}

// The roots of the square-free primitive factor f.
void SolveFactor(ExactRoots& out, Polynomial f, int multiplicity) {
    // Rational roots p/q: p divides the constant term, q the leading coefficient.
    while (f.Degree() >= 1 && f[0].IsZero()) {
        Push(out, Polynomial({Rational(0), Rational(1)}), ExactValue(Rational(0)), multiplicity);
        f = Divide(f, Polynomial({Rational(0), Rational(1)})).Quotient;
    }
    if (f.Degree() >= 3) {
        f = f.Primitive();
        const auto ps = Divisors(f[0].Num());
        const auto qs = Divisors(f.Leading().Num());
        if (ps && qs && ps->size() * qs->size() <= 20000) {
            for (std::int64_t q : *qs) {
                for (std::int64_t p : *ps) {
                    for (int sign : {-1, 1}) {
                        if (f.Degree() < 1)
                            break;
                        const Rational x(sign * p, q);
                        const Polynomial linear({-x, Rational(1)});
                        const Division d = Divide(f, linear);
                        if (d.Remainder.IsZero()) {
                            Push(out, linear, ExactValue(x), multiplicity);
                            f = d.Quotient;
                        }
                    }
                }
            }
        } else {
            out.Complete = false;
            out.Unsolved.push_back({f, multiplicity});
            return;
        }
    }
    Polynomial evenPart;
    switch (f.Degree()) {
    case 0:
    case -1:
        return;
    case 1:
        Push(out, f, ExactValue(-f[0] / f[1]), multiplicity);
        return;
    case 2:
        SolveQuadratic(out, f, multiplicity);
        return;
    case 4:
        if (f.IsEven(&evenPart)) {
            SolveBiquadratic(out, f, evenPart, multiplicity);
            return;
        }
        [[fallthrough]];
    default:
        out.Complete = false;
        out.Unsolved.push_back({f, multiplicity});
        return;
    }
}

} // namespace

ExactRoots SolveExactly(const Polynomial& p) {
    ExactRoots out;
    try {
        const SquareFreeFactors factors = SquareFree(p);
        for (const PowerFactor& f : factors.Factors)
            SolveFactor(out, f.Factor, f.Multiplicity);
    } catch (const ExactOverflow&) {
        out.Roots.clear();
        out.Complete = false;
        out.Unsolved.clear();
        out.Unsolved.push_back({p, 1});
    }
    std::sort(out.Roots.begin(), out.Roots.end(),
              [](const ExactRoot& a, const ExactRoot& b) { return a.Value < b.Value; });
    return out;
}

} // namespace kalmor
