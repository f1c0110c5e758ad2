// Exact zeros of formulas polynomial in one transcendental kernel.
#include "engine/exact/kernel_roots.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/exact/exact_roots.h"
#include "engine/exact/rational_function.h"
#include "engine/platform/text_case.h"
#include "engine/tree/node_codes.h"
#include "engine/tree/operator_node.h"
#include "engine/values/single_variable.h"
#include "engine/values/type_conversion.h"
#include "engine/values/var_depot.h"

namespace kalmor {

namespace {

// The kernel K: e^(Rate·U) or ln U, U an integer polynomial with positive leading coefficient.
struct Kernel {
    enum Kind : std::uint8_t { None, Exp, Ln } What = None;
    Polynomial U;
    Rational Rate = 0;
};

// Σ Coefficients[i] K^i (i may be negative for e^(r·U)).
using KernelForm = std::map<int, RationalFunction>;

struct Refused {};

RationalFunction Constant(Rational c) { return {Polynomial::Constant(c)}; }

KernelForm Add(const KernelForm& a, const KernelForm& b) {
    KernelForm sum = a;
    for (const auto& [power, c] : b) {
        auto it = sum.find(power);
        if (it == sum.end())
            sum.emplace(power, c);
        else
            it->second = it->second + c;
    }
    for (auto it = sum.begin(); it != sum.end();)
        it = it->second.Num.IsZero() ? sum.erase(it) : std::next(it);
    return sum;
}

KernelForm Multiply(const KernelForm& a, const KernelForm& b) {
    KernelForm product;
    for (const auto& [i, x] : a)
        for (const auto& [j, y] : b)
            product = Add(product, KernelForm{{i + j, x * y}});
    return product;
}

RationalFunction Reciprocal(const RationalFunction& r) {
    if (r.Num.IsZero())
        throw Refused();
    return RationalFunction::Of(r.Den, r.Num);
}

class FormBuilder {
  public:
    FormBuilder(std::string_view variable) : Variable_(variable) {}

    // Finds the kernel: every e^(…) of one polynomial up to rational multiples, or every ln of
    // one polynomial.
    void Survey(const TKaOperatorNode& node) {
        if (node.Code == fnExp || node.Code == fnLn) {
            if (node.ChildCount() != 1 || node.Child(0) == nullptr)
                throw Refused();
            const std::optional<RationalFunction> u = ExtractRational(*node.Child(0), Variable_);
            if (!u || !u->IsPolynomial() || u->Num.Degree() < 1)
                throw Refused();
            Rational c;
            const Polynomial primitive = u->Num.Primitive(&c);
            const Kernel::Kind kind = node.Code == fnExp ? Kernel::Exp : Kernel::Ln;
            if (K_.What == Kernel::None) {
                K_.What = kind;
                K_.U = kind == Kernel::Exp ? primitive : u->Num;
                K_.Rate = kind == Kernel::Exp ? c : Rational(1);
            } else if (K_.What != kind) {
                throw Refused();
            } else if (kind == Kernel::Ln) {
                if (!(u->Num == K_.U))
                    throw Refused();
            } else {
                if (!(primitive == K_.U))
                    throw Refused();
                // The rate is the gcd of all rates: each exponential a whole power of K.
                K_.Rate = RationalGcd(K_.Rate, c);
            }
            return;
        }
        for (int i = 0; i < node.ChildCount(); ++i)
            if (node.Child(i) != nullptr)
                Survey(*node.Child(i));
    }

    const Kernel& K() const { return K_; }

    KernelForm Build(const TKaOperatorNode& node) {
        if (!node.ContainsVariable(Variable_) || node.IsVariable()) {
            const std::optional<RationalFunction> r = ExtractRational(node, Variable_);
            if (!r)
                throw Refused();
            return KernelForm{{0, *r}};
        }
        for (int i = 0; i < node.ChildCount(); ++i)
            if (node.Child(i) == nullptr)
                throw Refused();
        switch (node.Code) {
        case opAdd: {
            KernelForm sum;
            for (int i = 0; i < node.ChildCount(); ++i)
                sum = Add(sum, Build(*node.Child(i)));
            return sum;
        }
        case opNeg:
            return Multiply(Build(*node.Child(0)), KernelForm{{0, Constant(-1)}});
        case opMul: {
            KernelForm product{{0, Constant(1)}};
            for (int i = 0; i < node.ChildCount(); ++i)
                product = Multiply(product, Build(*node.Child(i)));
            return product;
        }
        case opDiv: {
            KernelForm quotient = Build(*node.Child(0));
            for (int i = 1; i < node.ChildCount(); ++i)
                quotient = Multiply(quotient, Inverse(Build(*node.Child(i))));
            return quotient;
        }
        case fnSqr: {
            const KernelForm a = Build(*node.Child(0));
            return Multiply(a, a);
        }
        case opPow: {
            if (node.ChildCount() != 2 || node.Child(1)->ContainsVariable(Variable_))
                throw Refused();
            const std::optional<RationalFunction> k = ExtractRational(*node.Child(1), Variable_);
            if (!k || !k->IsPolynomial() || k->Num.Degree() > 0 || !k->Num.Leading().IsInteger() ||
                std::abs(k->Num.Leading().Num()) > 8)
                throw Refused();
            const std::int64_t n = k->Num.Leading().Num();
            KernelForm base = Build(*node.Child(0));
            if (n < 0)
                base = Inverse(base);
            KernelForm power{{0, Constant(1)}};
            for (std::int64_t i = 0; i < (n < 0 ? -n : n); ++i)
                power = Multiply(power, base);
            return power;
        }
        case fnExp: {
            const std::optional<RationalFunction> u = ExtractRational(*node.Child(0), Variable_);
            Rational c;
            u->Num.Primitive(&c);
            const Rational power = c / K_.Rate;
            if (!power.IsInteger() || std::abs(power.Num()) > 16)
                throw Refused();
            return KernelForm{{static_cast<int>(power.Num()), Constant(1)}};
        }
        case fnLn:
            return KernelForm{{1, Constant(1)}};
        default:
            throw Refused();
        }
    }

  private:
    static Rational RationalGcd(Rational a, Rational b) {
        // gcd(p/q, r/s) = gcd(p s, r q) / (q s).
        const Rational p = Rational(a.Num()) * Rational(b.Den());
        const Rational r = Rational(b.Num()) * Rational(a.Den());
        return Rational(Gcd(p.Num(), r.Num())) / (Rational(a.Den()) * Rational(b.Den()));
    }

    // 1 / (c K^i): a form of one term only.
    static KernelForm Inverse(const KernelForm& a) {
        if (a.size() != 1)
            throw Refused();
        const auto& [power, c] = *a.begin();
        return KernelForm{{-power, Reciprocal(c)}};
    }

    std::string_view Variable_;
    Kernel K_;
};

// x with U(x) = value for a linear U, exactly.
std::optional<ExactValue> SolveLinear(const Polynomial& u, const ExactValue& value) {
    if (u.Degree() != 1)
        return std::nullopt;
    return (value - ExactValue(u[0])).Scaled(Rational(1) / u[1]);
}

// The value of root at x, or nothing where it is undefined.
std::optional<Extended> ValueAt(TKaOperatorNode& root, TKaSingleVariable& x, Extended at) {
    x.SetAsExtended(at);
    std::byte buffer[16]{};
    root.Evaluate(buffer);
    if (!root.ErrorText.empty())
        return std::nullopt;
    const Extended v = ValueAsExtended(buffer, root.DataType);
    return std::isfinite(v) ? std::optional<Extended>(v) : std::nullopt;
}

enum class Check : std::uint8_t { Zero, Undefined, Doubtful };

// Whether root vanishes at x: far smaller than its values a little to both sides.
Check Vanishes(TKaOperatorNode& root, TKaSingleVariable& x, Extended at) {
    const std::optional<Extended> v = ValueAt(root, x, at);
    if (!v)
        return Check::Undefined;
    const Extended h = 1e-4L * std::max(1.0L, std::fabs(at));
    const std::optional<Extended> left = ValueAt(root, x, at - h);
    const std::optional<Extended> right = ValueAt(root, x, at + h);
    if (*v == 0.0L ||
        (left && right && std::fabs(*v) <= 1e-6L * (std::fabs(*left) + std::fabs(*right))))
        return Check::Zero;
    return Check::Doubtful;
}

struct Candidates {
    std::vector<ExactValue> Roots;
    bool Complete = true;
};

void AddRoots(Candidates& out, const ExactRoots& roots) {
    for (const ExactRoot& r : roots.Roots)
        out.Roots.push_back(r.X);
    out.Complete = out.Complete && roots.Complete;
}

// The zeros of K = k for a kernel value k.
void InvertKernel(Candidates& out, const Kernel& k, const ExactValue& value) {
    if (k.What == Kernel::Exp) {
        // e^(r U) = v: U = ln(v) / r for a rational v > 0.
        const std::optional<Rational> v = value.AsRational();
        if (!v) {
            out.Complete = false;
            return;
        }
        if (v->Sign() <= 0)
            return;
        const ExactValue target = ExactValue::LnOf(*v).Scaled(Rational(1) / k.Rate);
        if (target.IsZero()) {
            AddRoots(out, SolveExactly(k.U));
            return;
        }
        if (const std::optional<ExactValue> x = SolveLinear(k.U, target))
            out.Roots.push_back(*x);
        else
            out.Complete = false;
        return;
    }
    // ln U = v: U = e^v for a whole v.
    const std::optional<Rational> v = value.AsRational();
    if (!v || !v->IsInteger()) {
        out.Complete = false;
        return;
    }
    if (v->IsZero()) {
        AddRoots(out, SolveExactly(k.U - Polynomial::Constant(Rational(1))));
        return;
    }
    if (const std::optional<ExactValue> x = SolveLinear(k.U, ExactValue::ExpOf(v->Num())))
        out.Roots.push_back(*x);
    else
        out.Complete = false;
}

Candidates Solve(const Kernel& k, const KernelForm& form) {
    Candidates out;
    if (form.empty()) {
        out.Complete = false; // zero everywhere
        return out;
    }
    // Σ N_i K^(i - min) with polynomial N_i: the form times the common denominator.
    Polynomial common = Polynomial::Constant(Rational(1));
    for (const auto& [power, c] : form)
        common = Divide(common * c.Den, Gcd(common, c.Den)).Quotient;
    std::map<int, Polynomial> numerators;
    Polynomial g;
    const int lowest = form.begin()->first;
    for (const auto& [power, c] : form) {
        Polynomial n = c.Num * Divide(common, c.Den).Quotient;
        g = g.IsZero() ? n : Gcd(g, n);
        numerators.emplace(power - lowest, std::move(n));
    }
    // Zeros of every coefficient at once.
    AddRoots(out, SolveExactly(g));
    std::vector<Rational> q;
    for (const auto& [power, n] : numerators) {
        const Polynomial reduced = Divide(n, g).Quotient;
        if (reduced.Degree() > 0) {
            out.Complete = false; // x and K mixed: no closed form here
            return out;
        }
        q.resize(static_cast<std::size_t>(power) + 1, Rational(0));
        q[static_cast<std::size_t>(power)] = reduced[0];
    }
    const Polynomial inK(std::move(q));
    if (inK.Degree() < 1) {
        // A single power of K: e^… never vanishes; ln U does where U = 1 (for a power above 0).
        if (k.What == Kernel::Ln && numerators.rbegin()->first + lowest > 0)
            AddRoots(out, SolveExactly(k.U - Polynomial::Constant(Rational(1))));
        return out;
    }
    const ExactRoots values = SolveExactly(inK);
    out.Complete = out.Complete && values.Complete;
    for (const ExactRoot& v : values.Roots)
        InvertKernel(out, k, v.X);
    if (k.What == Kernel::Ln && lowest > 0)
        AddRoots(out, SolveExactly(k.U - Polynomial::Constant(Rational(1))));
    return out;
}

} // namespace

std::optional<KernelRoots> KernelZeros(TKaOperatorNode& root, std::string_view variable,
                                       TKaVarDepot& depot) {
    const int index = depot.IndexOf(variable);
    if (index < 0)
        return std::nullopt;
    TKaSingleVariable& x = *depot.VariableAt(index);
    Candidates candidates;
    try {
        FormBuilder builder(variable);
        builder.Survey(root);
        if (builder.K().What == Kernel::None)
            return std::nullopt; // a rational function: its numerator's roots say it
        candidates = Solve(builder.K(), builder.Build(root));
    } catch (const Refused&) {
        return std::nullopt;
    } catch (const ExactOverflow&) {
        return std::nullopt;
    }
    const Extended saved = x.AsExtended();
    KernelRoots out;
    out.Complete = candidates.Complete;
    for (const ExactValue& r : candidates.Roots) {
        // Outside the domain (ln of a negative) or at a pole of a coefficient: no zero. A
        // value the check cannot confirm is left to the numerical search.
        switch (Vanishes(root, x, r.Value())) {
        case Check::Zero:
            out.Roots.push_back(r);
            break;
        case Check::Undefined:
            break;
        case Check::Doubtful:
            out.Complete = false;
            break;
        }
    }
    x.SetAsExtended(saved);
    std::sort(out.Roots.begin(), out.Roots.end(),
              [](const ExactValue& a, const ExactValue& b) { return a.Value() < b.Value(); });
    out.Roots.erase(std::unique(out.Roots.begin(), out.Roots.end()), out.Roots.end());
    return out;
}

} // namespace kalmor
