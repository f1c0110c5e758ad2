// The simplest form of a rational function as a formula tree.
#include "engine/exact/simplest_form.h"

#include <utility>

#include "engine/exact/kernel_form.h"
#include "engine/exact/tree_pieces.h"
#include "engine/tree/node_codes.h"
#include "engine/values/data_type.h"

namespace kalmor {

namespace {

// x^k (1 for k = 0).
NodePtr PowerOf(std::string_view variable, int k, TKaVarDepot& depot) {
    // Term handles k = 0 itself, so the exponents arriving here start at 1, and 1 gives the bare
    // variable without a power node.
    NodePtr x = TKaOperatorNode::CreateVariable(dtExtended, variable, depot);
    if (k == 1)
        return x;
    return OperatorNode(opPow, std::move(x), NumberNode(k));
}

// |c| x^k as a term: c x^k, x^k/m, n x^k/m.
NodePtr Term(Rational c, int k, std::string_view variable, TKaVarDepot& depot) {
    // The sign is dropped here and must be restored by the caller: Expanded negates the term,
    // BuildTree the whole quotient.
    const Rational a = Abs(c);
    NodePtr term;
    if (k == 0)
        term = NumberNode(a.Num());
    else if (a.Num() == 1)
        term = PowerOf(variable, k, depot);
    else
        term = OperatorNode(opMul, NumberNode(a.Num()), PowerOf(variable, k, depot));
    // The denominator divides the finished term, so 3/4 x^2 becomes (3 * x^2)/4, and 1/4 x^2
    // becomes x^2/4 without a factor 1.
    if (a.Den() != 1)
        term = OperatorNode(opDiv, std::move(term), NumberNode(a.Den()));
    return term;
}

// The sum of the terms of p (nonzero) in descending powers.
NodePtr Expanded(const Polynomial& p, std::string_view variable, TKaVarDepot& depot) {
    NodePtr sum;
    for (int k = p.Degree(); k >= 0; --k) {
        const Rational c = p[k];
        if (c.IsZero())
            continue;
        NodePtr term = Term(c, k, variable, depot);
        // Differences are sums with negated terms: x^2 - 3x + 2 becomes opAdd of x^2, opNeg(3 * x)
        // and 2.
        if (c.Sign() < 0)
            term = OperatorNode(opNeg, std::move(term));
        if (sum == nullptr) {
            sum = std::move(term);
        } else if (sum->Code == opAdd) {
            sum->AddChild(-1, std::move(term));
        } else {
            sum = OperatorNode(opAdd, std::move(sum), std::move(term));
        }
    }
    return sum;
}

// c * p for an integer polynomial p: the factor merged into a single term, else in front.
NodePtr Scaled(std::int64_t c, const Polynomial& p, std::string_view variable, TKaVarDepot& depot) {
    int terms = 0;
    for (const Rational& x : p.Coefficients())
        terms += x.IsZero() ? 0 : 1;
    // A single term takes the factor into its coefficient: 6 times x is 6 * x, whereas 2 times x +
    // 1 stays 2 * (x + 1). Term drops signs, so c must not be negative; BuildTree passes the
    // numerator of Abs(c).
    if (terms == 1)
        return Term(p.Leading() * Rational(c), p.Degree(), variable, depot);
    NodePtr sum = Expanded(p, variable, depot);
    return c == 1 ? std::move(sum) : OperatorNode(opMul, NumberNode(c), std::move(sum));
}

} // namespace

namespace {

// The product of the powers of the square-free factors of p; null for a constant.
NodePtr Factors(const Polynomial& p, std::string_view variable, TKaVarDepot& depot) {
    NodePtr product;
    // Only the factors are used, not the constant SquareFree splits off. For the primitive
    // denominator of BuildTree nothing is lost, since a product of primitive factors is itself
    // primitive.
    for (const PowerFactor& f : SquareFree(p).Factors) {
        NodePtr factor = Expanded(f.Factor, variable, depot);
        if (f.Multiplicity > 1)
            factor = OperatorNode(opPow, std::move(factor), NumberNode(f.Multiplicity));
        // The first factor stands alone, the second creates the opMul and later ones join it. The
        // test on Code works because a primitive square-free factor expands to the bare variable
        // or an opAdd, possibly under an opPow, but not to an opMul.
        if (product == nullptr)
            product = std::move(factor);
        else if (product->Code == opMul)
            product->AddChild(-1, std::move(factor));
        else
            product = OperatorNode(opMul, std::move(product), std::move(factor));
    }
    return product;
}

NodePtr BuildTree(const RationalFunction& r, std::string_view variable, TKaVarDepot& depot) {
    if (r.Num.IsZero())
        return NumberNode(0);
    if (r.IsPolynomial()) {
        const Polynomial p = r.Num.Scaled(Rational(1) / r.Den.Leading());
        return Expanded(p, variable, depot);
    }
    // Pulling the rational contents out leaves integer polynomials and one factor c. For (x/2)/(x
    // - 1/3) they are x with 1/2 and 3x - 1 with 1/3, so c = 3/2 and the tree is 3x/(2(3x - 1)).
    Rational numFactor, denFactor;
    const Polynomial num = r.Num.Primitive(&numFactor);
    const Polynomial den = r.Den.Primitive(&denFactor);
    const Rational c = numFactor / denFactor;
    // Only the magnitude of c goes into the parts; its sign becomes one opNeg around the finished
    // quotient.
    NodePtr top = Scaled(Abs(c).Num(), num, variable, depot);
    NodePtr bottom = Factors(den, variable, depot);
    if (c.Den() != 1)
        bottom = bottom == nullptr ? NumberNode(c.Den())
                                   : OperatorNode(opMul, NumberNode(c.Den()), std::move(bottom));
    NodePtr quotient = OperatorNode(opDiv, std::move(top), std::move(bottom));
    return c.Sign() < 0 ? OperatorNode(opNeg, std::move(quotient)) : std::move(quotient);
}

} // namespace

// The tree equals p only up to a constant factor, because Factors leaves the constant out: 2x^2 -
// 2 gives x^2 - 1, and a nonzero constant gives 1. The zeros and their multiplicities are kept.
NodePtr FactoredTree(const Polynomial& p, std::string_view variable, TKaVarDepot& depot) {
    try {
        NodePtr product = Factors(p, variable, depot);
        return product != nullptr ? std::move(product) : NumberNode(1);
    } catch (const ExactOverflow&) {
        return nullptr;
    }
}

NodePtr SimplestTree(const RationalFunction& r, std::string_view variable, TKaVarDepot& depot) {
    try {
        return BuildTree(r, variable, depot);
    } catch (const ExactOverflow&) {
        return nullptr;
    }
}

// Tries the rational form first, where each derivative is reduced exactly, and turns to the kernel
// form only if the formula is not rational. Null means that neither reading applies or that the
// exact integers overflowed. An order of 0 rebuilds the formula itself in simplest form.
NodePtr SimplestDerivative(const TKaOperatorNode& root, std::string_view variable, int order,
                           TKaVarDepot& depot) {
    std::optional<RationalFunction> r = ExtractRational(root, variable);
    if (!r) {
        std::optional<KernelFormula> f = ReadKernelFormula(root, variable);
        if (!f)
            return nullptr;
        try {
            for (int i = 0; i < order; ++i)
                *f = Derivative(*f);
            return KernelTree(*f, variable, depot);
        } catch (const ExactOverflow&) {
            return nullptr;
        }
    }
    try {
        // Each pass cancels before the next begins: 1/x gives -1/x^2, then 2x/x^4 is reduced to
        // 2/x^3. The tree is built once, from the last result.
        for (int i = 0; i < order; ++i)
            *r = r->Derivative();
        return BuildTree(*r, variable, depot);
    } catch (const ExactOverflow&) {
        return nullptr;
    }
}

} // namespace kalmor
