// Formulas that are polynomials in one transcendental kernel e^(r·U) or ln U.
#include "engine/exact/kernel_form.h"

#include <cstdlib>
#include <utility>

#include "engine/exact/simplest_form.h"
#include "engine/exact/tree_pieces.h"
#include "engine/tree/node_codes.h"
#include "engine/values/data_type.h"

namespace kalmor {

namespace {

// Turns a formula tree into a sparse map from powers of one kernel K to rational coefficients,
// differentiates that map term by term, and writes it back as a tree. Reading takes two passes
// that must run in this order: Survey fixes the kernel over the whole tree, then Build expresses
// each node in powers of it. Sums and products go through Add, which drops cancelled powers, so an
// empty map means zero. Anything outside this shape raises Refused, which ReadKernelFormula turns
// into an empty result, just as it does for ExactOverflow.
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
    // A coefficient that cancelled must leave the map: Inverse counts entries to recognise a
    // single term, and KernelTree takes an empty map as zero. For example, K + 1 plus −K + 2
    // leaves only {0: 3}.
    for (auto it = sum.begin(); it != sum.end();)
        it = it->second.Num.IsZero() ? sum.erase(it) : std::next(it);
    return sum;
}

// Like powers meet in Add, so (K + 1)(K − 1) comes out as {2: 1, 0: −1} with the middle term gone.
// An empty factor gives an empty product.
KernelForm Multiply(const KernelForm& a, const KernelForm& b) {
    KernelForm product;
    for (const auto& [i, x] : a)
        for (const auto& [j, y] : b)
            product = Add(product, KernelForm{{i + j, x * y}});
    return product;
}

// Build stores a constant 0 as an entry {0: 0} without passing through Add, so a one-term form can
// still have a zero coefficient. Dividing by it is refused here.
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
            // The argument must be a polynomial that really depends on the variable. A constant
            // such as ln(2) or e^2 is refused, because it is neither a rational coefficient nor a
            // power of the kernel.
            const std::optional<RationalFunction> u = ExtractRational(*node.Child(0), Variable_);
            if (!u || !u->IsPolynomial() || u->Num.Degree() < 1)
                throw Refused();
            Rational c;
            // Splitting off the signed content gives e^(−2x) and e^(3x) the same U = x, with rates
            // −2 and 3, so both can be powers of one kernel.
            const Polynomial primitive = u->Num.Primitive(&c);
            const Kernel::Kind kind = node.Code == fnExp ? Kernel::Exp : Kernel::Ln;
            if (K_.What == Kernel::None) {
                K_.What = kind;
                K_.U = kind == Kernel::Exp ? primitive : u->Num;
                K_.Rate = kind == Kernel::Exp ? c : Rational(1);
            } else if (K_.What != kind) {
                throw Refused();
            } else if (kind == Kernel::Ln) {
                // Logarithms have to match exactly, with no rescaling: ln(2x) is ln(x) + ln 2, and
                // ln 2 is no rational coefficient.
                if (!(u->Num == K_.U))
                    throw Refused();
            } else {
                if (!(primitive == K_.U))
                    throw Refused();
                // The rate is the gcd of all rates: each exponential a whole power of K.
                K_.Rate = RationalGcd(K_.Rate, c);
            }
            // The argument is not searched further, so a nested kernel such as e^(ln x) is refused
            // by the polynomial test above rather than surveyed.
            return;
        }
        for (int i = 0; i < node.ChildCount(); ++i)
            if (node.Child(i) != nullptr)
                Survey(*node.Child(i));
    }

    const Kernel& K() const { return K_; }

    // Needs a finished Survey, since the powers assigned to exponentials depend on the final rate.
    // Each call returns the form of one subtree, and the parent combines the forms of its
    // children.
    KernelForm Build(const TKaOperatorNode& node) {
        // Subtrees free of the variable, and the variable itself, become the coefficient of K^0.
        // One that ExtractRational cannot read refuses the whole formula.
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
            // Every divisor must be a single term c K^i. Thus (e^x + 1)/e^x is read as {0: 1, −1:
            // 1}, while 1/(e^x + 1) is refused.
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
            // Only whole exponents from −8 to 8 are expanded, which bounds the repeated
            // multiplication below.
            const std::optional<RationalFunction> k = ExtractRational(*node.Child(1), Variable_);
            if (!k || !k->IsPolynomial() || k->Num.Degree() > 0 || !k->Num.Leading().IsInteger() ||
                std::abs(k->Num.Leading().Num()) > 8)
                throw Refused();
            const std::int64_t n = k->Num.Leading().Num();
            KernelForm base = Build(*node.Child(0));
            // Inverting before multiplying means a negative exponent needs a one-term base:
            // (2K)^−2 becomes (1/2 K^−1)^2 = 1/4 K^−2.
            if (n < 0)
                base = Inverse(base);
            KernelForm power{{0, Constant(1)}};
            for (std::int64_t i = 0; i < (n < 0 ? -n : n); ++i)
                power = Multiply(power, base);
            return power;
        }
        case fnExp: {
            // Survey has already accepted this argument as a polynomial of degree 1 or more, so u
            // is dereferenced unchecked and c is not zero.
            const std::optional<RationalFunction> u = ExtractRational(*node.Child(0), Variable_);
            Rational c;
            u->Num.Primitive(&c);
            const Rational power = c / K_.Rate;
            // The limit applies to the power relative to the common rate. e^(20x) alone has rate
            // 20 and power 1, but beside e^x the rate is 1 and power 20 is refused.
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
    // The largest rate of which both are whole multiples. For 1/2 and 1/3, p = 3 and r = 2, giving
    // 1/6, so e^(x/2) is K^3 and e^(x/3) is K^2.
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

} // namespace

// A formula whose kernel cancels, such as e^x − e^x, still yields a result, with an empty form;
// only a tree with no exp or ln at all counts as having no kernel.
std::optional<KernelFormula> ReadKernelFormula(const TKaOperatorNode& root,
                                               std::string_view variable) {
    try {
        FormBuilder builder(variable);
        builder.Survey(root);
        if (builder.K().What == Kernel::None)
            return std::nullopt;
        KernelForm form = builder.Build(root);
        return KernelFormula{builder.K(), std::move(form)};
    } catch (const Refused&) {
        return std::nullopt;
    } catch (const ExactOverflow&) {
        return std::nullopt;
    }
}

// Applies the product rule to each c K^i, adding c' K^i and c (K^i)'. For x ln(x), {1: x} gives
// {1: 1} and {0: x · 1/x}, which is ln(x) + 1. ExactOverflow is not caught here and reaches the
// caller.
KernelFormula Derivative(const KernelFormula& f) {
    KernelFormula d{f.K, {}};
    const RationalFunction du{f.K.U.Derivative()};
    for (const auto& [power, c] : f.Form) {
        d.Form = Add(d.Form, KernelForm{{power, c.Derivative()}});
        if (power == 0)
            continue;
        const RationalFunction scaled = c * Constant(Rational(power));
        if (f.K.What == Kernel::Exp) {
            // (K^i)' = i r U' K^i.
            d.Form = Add(d.Form, KernelForm{{power, scaled * du * Constant(f.K.Rate)}});
        } else {
            // (ln^i U)' = i (U'/U) ln^(i-1) U.
            const RationalFunction slope = RationalFunction::Of(du.Num, f.K.U);
            d.Form = Add(d.Form, KernelForm{{power - 1, scaled * slope}});
        }
    }
    return d;
}

namespace {

// The simplest tree of r; raises ExactOverflow where it has none.
NodePtr Written(const RationalFunction& r, std::string_view variable, TKaVarDepot& depot) {
    NodePtr tree = SimplestTree(r, variable, depot);
    if (tree == nullptr)
        throw ExactOverflow();
    return tree;
}

// K^power: e^(power·r·U), or ln(U)^power for power > 0.
NodePtr KernelPower(const Kernel& k, int power, std::string_view variable, TKaVarDepot& depot) {
    if (k.What == Kernel::Exp) {
        const RationalFunction argument{k.U.Scaled(k.Rate * Rational(power))};
        return OperatorNode(fnExp, Written(argument, variable, depot));
    }
    // Only positive powers may arrive for ln; KernelTree shifts negative ones into the denominator
    // first. Exponentials need no such shift, because the sign goes into the argument.
    NodePtr ln = OperatorNode(fnLn, Written(RationalFunction{k.U}, variable, depot));
    return power == 1 ? std::move(ln) : OperatorNode(opPow, std::move(ln), NumberNode(power));
}

// Extends a node that already has this code instead of nesting, so a sum of three terms is one
// node with three children. A null acc means nothing has been collected yet.
NodePtr Joined(std::uint16_t code, NodePtr acc, NodePtr next) {
    if (acc == nullptr)
        return next;
    if (acc->Code == code) {
        acc->AddChild(-1, std::move(next));
        return acc;
    }
    return OperatorNode(code, std::move(acc), std::move(next));
}

} // namespace

NodePtr KernelTree(const KernelFormula& f, std::string_view variable, TKaVarDepot& depot) {
    // Besides writing zero, this keeps the code below from reading the first entry of an empty map
    // and from ending with a null top.
    if (f.Form.empty())
        return NumberNode(0);
    try {
        // Σ N_i K^i / D over the common denominator D; negative powers of ln U divide too.
        Polynomial common = Polynomial::Constant(Rational(1));
        // Builds the least common multiple of the denominators: x and x^2 give x^2, not x^3.
        for (const auto& [power, c] : f.Form)
            common = Divide(common * c.Den, Gcd(common, c.Den)).Quotient;
        // Numerators are computed from the rescaled denominator below, so the quotient keeps its
        // value. A constant becomes exactly 1 here, which is why degree 0 needs no denominator.
        common = common.Primitive();
        // For 1/ln(x), the form {−1: 1} has shift −1: the term moves to power 0 and ln(x) goes
        // into the denominator.
        const int shift = f.K.What == Kernel::Ln ? std::min(0, f.Form.begin()->first) : 0;
        NodePtr top;
        // Highest power first. With −1/x^2 at power 1 and 1/x^2 at power 0 for ln(x), the
        // numerators over x^2 are −1 and 1, so the top is −ln(x) + 1.
        for (auto it = f.Form.rbegin(); it != f.Form.rend(); ++it) {
            const int power = it->first - shift;
            Polynomial n = it->second.Num * Divide(common, it->second.Den).Quotient;
            const bool minus = power != 0 && n.Leading().Sign() < 0;
            if (minus)
                n = -n;
            NodePtr term;
            if (power == 0) {
                term = Written(RationalFunction{n}, variable, depot);
            } else {
                term = KernelPower(f.K, power, variable, depot);
                if (!(n == Polynomial::Constant(Rational(1))))
                    term = OperatorNode(opMul, Written(RationalFunction{n}, variable, depot),
                                        std::move(term));
            }
            top = Joined(opAdd, std::move(top),
                         minus ? OperatorNode(opNeg, std::move(term)) : std::move(term));
        }
        NodePtr bottom;
        if (common.Degree() > 0) {
            bottom = FactoredTree(common, variable, depot);
            if (bottom == nullptr)
                throw ExactOverflow();
        }
        if (shift < 0)
            bottom = Joined(opMul, std::move(bottom), KernelPower(f.K, -shift, variable, depot));
        if (bottom == nullptr)
            return top;
        // −a/b rather than (−a)/b.
        if (top->Code == opNeg && top->ChildCount() == 1)
            return OperatorNode(opNeg,
                                OperatorNode(opDiv, top->ExtractChild(0), std::move(bottom)));
        return OperatorNode(opDiv, std::move(top), std::move(bottom));
    } catch (const ExactOverflow&) {
        return nullptr;
    }
}

} // namespace kalmor
