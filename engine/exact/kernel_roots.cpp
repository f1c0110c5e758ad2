// Exact zeros of formulas polynomial in one transcendental kernel.
#include "engine/exact/kernel_roots.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/exact/exact_roots.h"
#include "engine/exact/kernel_form.h"
#include "engine/exact/tree_value.h"
#include "engine/platform/text_case.h"
#include "engine/tree/node_codes.h"
#include "engine/tree/operator_node.h"
#include "engine/values/single_variable.h"
#include "engine/values/var_depot.h"

namespace kalmor {

namespace {

// x with U(x) = value for a linear U, exactly.
std::optional<ExactValue> SolveLinear(const Polynomial& u, const ExactValue& value) {
    if (u.Degree() != 1)
        return std::nullopt;
    return (value - ExactValue(u[0])).Scaled(Rational(1) / u[1]);
}

enum class Check : std::uint8_t { Zero, Undefined, Doubtful };

// Whether root vanishes at x: far smaller than its values a little to both sides.
Check Vanishes(TKaOperatorNode& root, TKaSingleVariable& x, Extended at) {
    const std::optional<Extended> v = TreeValueAt(root, x, at);
    if (!v)
        return Check::Undefined;
    const Extended h = 1e-4L * std::max(1.0L, std::fabs(at));
    const std::optional<Extended> left = TreeValueAt(root, x, at - h);
    const std::optional<Extended> right = TreeValueAt(root, x, at + h);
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
        const std::optional<KernelFormula> f = ReadKernelFormula(root, variable);
        if (!f)
            return std::nullopt;
        candidates = Solve(f->K, f->Form);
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
