// Higher derivatives with like terms collected.
#include "engine/symbolic/collected_derivative.h"

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/symbolic/rule_nodes.h"
#include "engine/tree/node_codes.h"
#include "engine/values/data_type.h"

namespace kalmor {

namespace {

// A product of atoms' powers (by atom number, ascending; no exponent 0) and a sum of such
// products with their coefficients.
using Monomial = std::vector<std::pair<int, Extended>>;
using Polynomial = std::map<Monomial, Extended>;

// The largest whole exponent a sum is multiplied out to.
constexpr int MaxExpandedPower = 8;

// Rewrites an expression tree as a sum of products of atom powers, differentiates that form and
// turns it back into a tree. FromTree has to run first, since it fills the atom table that Derive
// and ToTree look numbers up in; Derive may add atoms as it applies the chain rule. Atoms with
// equal keys share one number, so like terms meet under the same map key and merge or cancel. Leaf
// atoms point into the source tree, which must therefore outlive the collector.
class TCollector {
  public:
    TCollector(std::string_view v, TKaVarDepot& depot, int maxTerms)
        : V_(v), Depot_(depot), MaxTerms_(maxTerms) {}

    // Collects from the leaves up. One unsupported node refuses the whole tree: a null child,
    // another data type or a code outside the switch passes nullopt up to the root.
    std::optional<Polynomial> FromTree(const TKaOperatorNode& n) {
        if (n.DataType != dtExtended)
            return std::nullopt;
        if (n.IsConstant())
            return Constant(n.LeafValue());
        if (n.IsVariable())
            return Single(LeafAtom(n));
        std::vector<Polynomial> children;
        for (const TKaOperatorNode* child : n.Children) {
            if (child == nullptr)
                return std::nullopt;
            std::optional<Polynomial> p = FromTree(*child);
            if (!p)
                return std::nullopt;
            children.push_back(std::move(*p));
        }
        if (children.empty())
            return std::nullopt;
        switch (n.Code) {
        case opAdd: {
            Polynomial sum;
            for (const Polynomial& c : children)
                AddTo(sum, c, 1.0L);
            return sum;
        }
        case opNeg:
            return Scaled(children[0], -1.0L);
        case opMul: {
            Polynomial product = children[0];
            for (std::size_t i = 1; i < children.size(); ++i)
                product = Times(product, children[i]);
            return product;
        }
        case opDiv: {
            Polynomial quotient = children[0];
            // A divisor enters as its power -1: x + 1 becomes a Base atom with exponent -1, while
            // 2x gives 0.5 * x^-1 and needs no new atom.
            for (std::size_t i = 1; i < children.size(); ++i)
                quotient = Times(quotient, Power(children[i], -1.0L));
            return quotient;
        }
        case opPow: {
            if (children.size() != 2)
                return std::nullopt;
            // The exponent is tested after collecting, so x^(1 + 1) passes as x^2, while x^y and
            // 2^x refuse the tree.
            const std::optional<Extended> e = ConstantOf(children[1]);
            if (!e)
                return std::nullopt;
            return Power(children[0], *e);
        }
        case fnSqr:
            return Power(children[0], 2.0L);
        case fnSqrt:
            return Power(children[0], 0.5L);
        case fnExp:
        case fnLn:
        case fnSin:
        case fnCos:
        case fnArcTan:
        case fnSinh:
        case fnCosh:
            if (children.size() != 1)
                return std::nullopt;
            return Single(FunctionAtom(n.Code, std::move(children[0])));
        default:
            return std::nullopt;
        }
    }

    // The derivative; false when it has too many terms.
    bool Derive(const Polynomial& p, Polynomial& out) {
        out.clear();
        for (const auto& [monomial, c] : p) {
            for (std::size_t i = 0; i < monomial.size(); ++i) {
                const auto [atom, e] = monomial[i];
                const Polynomial da = AtomDerivative(atom);
                if (da.empty())
                    continue;
                // Product rule, one factor at a time: c * e * atom^(e - 1) * the other factors *
                // the atom's own derivative. For 3 * x^2 * y by x, rest becomes x * y and the
                // coefficient 6.
                Monomial rest = monomial;
                // The factor goes when its exponent would fall to 0; kept, it would make the
                // product differ as a map key from the same product without it.
                if (e == 1.0L)
                    rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
                else
                    rest[i].second = e - 1.0L;
                Polynomial term;
                term[rest] = c * e;
                AddTo(out, Times(term, da), 1.0L);
            }
            // Tested after each whole product, so out can exceed the limit for a while; on false
            // it holds only the products handled so far.
            if (static_cast<int>(out.size()) > MaxTerms_)
                return false;
        }
        return true;
    }

    NodePtr ToTree(const Polynomial& p) {
        NodePtr sum;
        for (const auto& [monomial, c] : p) {
            // TermTree takes a coefficient above 0, so the sign moves into the operator. The map's
            // order sets the order of the terms: x^2 - 3x comes out as -(3 * x) + x^2, since
            // exponent 1 sorts before 2.
            const bool negative = c < 0.0L;
            NodePtr term = TermTree(monomial, negative ? -c : c);
            if (!sum)
                sum = negative ? RuleUnary(opNeg, dtExtended, std::move(term)) : std::move(term);
            else if (negative)
                sum = TKaOperatorNode::CreateDifference(std::move(sum), std::move(term));
            else
                sum = RuleBinary(opAdd, dtExtended, std::move(sum), std::move(term));
        }
        return sum ? std::move(sum) : RuleConstant(dtExtended, 0.0L);
    }

  private:
    enum class AtomKind : std::uint8_t { Variable, Parameter, Function, Base };
    // What an atom number in a monomial stands for. A Base is a sum kept whole under a power that
    // is not multiplied out, such as (x + 1)^-1; the exponent stays in the monomial.
    struct Atom {
        AtomKind Kind;
        std::uint16_t Code = 0;                // Function
        const TKaOperatorNode* Leaf = nullptr; // Variable, Parameter
        Polynomial Argument;                   // Function: its argument; Base: the sum itself
        std::optional<Polynomial> Derivative;  // made when first asked for
    };

    static Polynomial Constant(Extended c) {
        Polynomial p;
        // Zero is the empty sum; ConstantOf, Derive and the loop over the orders recognise it by
        // empty().
        if (c != 0.0L)
            p[{}] = c;
        return p;
    }

    static Polynomial Single(int atom) {
        Polynomial p;
        p[{{atom, 1.0L}}] = 1.0L;
        return p;
    }

    static std::optional<Extended> ConstantOf(const Polynomial& p) {
        if (p.empty())
            return 0.0L;
        if (p.size() == 1 && p.begin()->first.empty())
            return p.begin()->second;
        return std::nullopt;
    }

    static void AddTo(Polynomial& sum, const Polynomial& p, Extended factor) {
        for (const auto& [monomial, c] : p) {
            // emplace leaves an existing term alone and returns its place, where the coefficient
            // is then added. A total of exactly 0 is erased, so that 2x + -2x leaves the empty
            // sum.
            auto [at, added] = sum.emplace(monomial, c * factor);
            if (!added) {
                at->second += c * factor;
                if (at->second == 0.0L)
                    sum.erase(at);
            }
        }
    }

    static Polynomial Scaled(const Polynomial& p, Extended factor) {
        Polynomial out;
        AddTo(out, p, factor);
        return out;
    }

    static Monomial TimesMonomial(const Monomial& a, const Monomial& b) {
        Monomial out;
        std::size_t i = 0;
        std::size_t j = 0;
        while (i < a.size() || j < b.size()) {
            // Merges two ascending lists, which keeps the result ascending; otherwise one product
            // could appear under two keys.
            if (j == b.size() || (i < a.size() && a[i].first < b[j].first)) {
                out.push_back(a[i++]);
            } else if (i == a.size() || b[j].first < a[i].first) {
                out.push_back(b[j++]);
            } else {
                const Extended e = a[i].second + b[j].second;
                // Opposite exponents cancel and the atom drops out: x^2 * z times x^-2 * y^3
                // leaves y^3 * z.
                if (e != 0.0L)
                    out.emplace_back(a[i].first, e);
                ++i;
                ++j;
            }
        }
        return out;
    }

    static Polynomial Times(const Polynomial& a, const Polynomial& b) {
        Polynomial out;
        for (const auto& [ma, ca] : a)
            for (const auto& [mb, cb] : b) {
                Polynomial term;
                term[TimesMonomial(ma, mb)] = ca * cb;
                // Different pairs can give the same product, so AddTo merges them: in (x + 1) * (x
                // + 1) the two terms x become 2x.
                AddTo(out, term, 1.0L);
            }
        return out;
    }

    Polynomial Power(const Polynomial& base, Extended e) {
        if (e == 0.0L)
            return Constant(1.0L);
        if (e == 1.0L)
            return base;
        const bool whole = std::trunc(e) == e;
        // (x + 1)^2 is multiplied out to 1 + 2x + x^2, whereas (x + 1)^9 falls through to a Base
        // atom and stays one term.
        if (whole && e > 0.0L && e <= MaxExpandedPower) {
            Polynomial p = base;
            for (int i = 1; i < static_cast<int>(e); ++i)
                p = Times(p, base);
            return p;
        }
        // A single product: its factors' exponents multiplied (a coefficient only where the
        // power of it stays exact).
        if (base.size() == 1 && (base.begin()->second == 1.0L || whole)) {
            const auto& [monomial, c] = *base.begin();
            Monomial m = monomial;
            for (auto& factor : m)
                factor.second *= e;
            Polynomial p;
            // (2x)^-1 gives 0.5 * x^-1. With exponent 0.5 the coefficient 2 fails the test above,
            // and 2x goes into a Base atom.
            p[m] = c == 1.0L ? 1.0L : std::pow(c, e);
            return p;
        }
        Polynomial p;
        p[{{BaseAtom(base), e}}] = 1.0L;
        return p;
    }

    // Atoms are told apart by their key: the leaf's name, or the code and the argument.
    int Find(const std::string& key, Atom atom) {
        // The number offered is the index a new atom will get, so number and index agree. For a
        // known key the passed atom is dropped and the first one stays, with any derivative
        // already stored in it.
        const auto [at, added] = Keys_.emplace(key, static_cast<int>(Atoms_.size()));
        if (added)
            Atoms_.push_back(std::move(atom));
        return at->second;
    }

    static std::string Key(const Polynomial& p) {
        std::string key;
        for (const auto& [monomial, c] : p) {
            // Ten bytes hold the whole x87 value; the padding behind them has no set content and
            // could give equal coefficients different keys.
            key.append(reinterpret_cast<const char*>(&c), 10);
            for (const auto& [atom, e] : monomial) {
                key.append(reinterpret_cast<const char*>(&atom), sizeof atom);
                key.append(reinterpret_cast<const char*>(&e), 10);
            }
            key += ';';
        }
        return key;
    }

    int LeafAtom(const TKaOperatorNode& leaf) {
        // Any leaf other than the variable of differentiation is a Parameter, whose derivative is
        // 0. The first letter of a key keeps the kinds of atoms apart.
        const bool isV = leaf.ContainsVariable(V_);
        std::string key(1, isV ? 'v' : 'p');
        key.append(leaf.NodeText());
        return Find(key, {isV ? AtomKind::Variable : AtomKind::Parameter, 0, &leaf, {}, {}});
    }

    int FunctionAtom(std::uint16_t code, Polynomial argument) {
        std::string key(1, 'f');
        // The key is built before the argument is moved into the atom, as the move may leave it
        // empty.
        key.append(std::to_string(code)).append(1, ':').append(Key(argument));
        return Find(key, {AtomKind::Function, code, nullptr, std::move(argument), {}});
    }

    int BaseAtom(const Polynomial& base) {
        std::string key(1, 'b');
        key.append(Key(base));
        return Find(key, {AtomKind::Base, 0, nullptr, base, {}});
    }

    Polynomial AtomDerivative(int id) {
        if (Atoms_[static_cast<std::size_t>(id)].Derivative)
            return *Atoms_[static_cast<std::size_t>(id)].Derivative;
        Polynomial d;
        const Atom atom = Atoms_[static_cast<std::size_t>(id)]; // the table may grow below
        switch (atom.Kind) {
        case AtomKind::Variable:
            d = Constant(1.0L);
            break;
        case AtomKind::Parameter:
            break;
        case AtomKind::Base:
            // Only the sum itself is differentiated here; Derive applies the exponent, so (x^2 +
            // 1)^-1 gives -2x * (x^2 + 1)^-2.
            Derive(atom.Argument, d);
            break;
        case AtomKind::Function: {
            Polynomial du;
            Derive(atom.Argument, du);
            Polynomial outer;
            switch (atom.Code) {
            case fnExp:
                outer = Single(id);
                break;
            case fnLn:
                outer = Power(atom.Argument, -1.0L);
                break;
            case fnSin:
                // Sine and cosine find each other again by key, so repeated differentiation adds
                // one partner atom and not a new one each time.
                outer = Single(FunctionAtom(fnCos, atom.Argument));
                break;
            case fnCos:
                outer = Scaled(Single(FunctionAtom(fnSin, atom.Argument)), -1.0L);
                break;
            case fnSinh:
                outer = Single(FunctionAtom(fnCosh, atom.Argument));
                break;
            case fnCosh:
                outer = Single(FunctionAtom(fnSinh, atom.Argument));
                break;
            case fnArcTan: {
                Polynomial onePlusSquare = Constant(1.0L);
                AddTo(onePlusSquare, Times(atom.Argument, atom.Argument), 1.0L);
                outer = Power(onePlusSquare, -1.0L);
                break;
            }
            default:
                break;
            }
            // Chain rule. When the argument does not depend on the variable, du is empty and so is
            // the product.
            d = Times(outer, du);
            break;
        }
        }
        Atoms_[static_cast<std::size_t>(id)].Derivative = d;
        return d;
    }

    NodePtr AtomTree(int id) {
        const Atom& atom = Atoms_[static_cast<std::size_t>(id)];
        switch (atom.Kind) {
        case AtomKind::Variable:
        case AtomKind::Parameter:
            // Cloned for each use, since one atom may stand in several terms of the result.
            return atom.Leaf->Clone(&Depot_);
        case AtomKind::Function: {
            const Polynomial argument = atom.Argument;
            return RuleUnary(atom.Code, dtExtended, ToTree(argument));
        }
        case AtomKind::Base: {
            const Polynomial base = atom.Argument;
            return ToTree(base);
        }
        }
        return nullptr;
    }

    // atom^|e|
    NodePtr PowerTree(int atom, Extended e) {
        NodePtr tree = AtomTree(atom);
        if (e == 1.0L)
            return tree;
        if (e == 0.5L)
            return RuleUnary(fnSqrt, dtExtended, std::move(tree));
        return RuleBinary(opPow, dtExtended, std::move(tree), RuleConstant(dtExtended, e));
    }

    // c · the powers, c > 0: the positive powers as a product, divided by the negative ones.
    NodePtr TermTree(const Monomial& monomial, Extended c) {
        std::vector<NodePtr> numerator;
        std::vector<NodePtr> denominator;
        if (c != 1.0L || monomial.empty())
            numerator.push_back(RuleConstant(dtExtended, c));
        for (const auto& [atom, e] : monomial) {
            if (e > 0.0L)
                numerator.push_back(PowerTree(atom, e));
            else
                denominator.push_back(PowerTree(atom, -e));
        }
        // With c = 1 and no positive power the numerator is empty, and ProductTree supplies the 1
        // of 1 / x.
        NodePtr top = ProductTree(numerator);
        if (denominator.empty())
            return top;
        return RuleBinary(opDiv, dtExtended, std::move(top), ProductTree(denominator));
    }

    static NodePtr ProductTree(std::vector<NodePtr>& factors) {
        if (factors.empty())
            return RuleConstant(dtExtended, 1.0L);
        if (factors.size() == 1)
            return std::move(factors.front());
        NodePtr product = TKaOperatorNode::Create(dtExtended, opMul);
        for (NodePtr& factor : factors)
            product->AddChild(-1, std::move(factor));
        return product;
    }

    std::string_view V_;
    TKaVarDepot& Depot_;
    const int MaxTerms_;
    // Indexed by atom number. Adding an atom may move the others, so a reference into the table
    // does not hold across Find.
    std::vector<Atom> Atoms_;
    std::map<std::string, int> Keys_;
};

} // namespace

// Returns null when the tree cannot be collected, a limit is passed or a coefficient is not
// finite. An order of 0 gives the collected form of root itself. step is called before each order
// without a test, so it must hold a function when order is above 0.
NodePtr CollectedDerivative(const TKaOperatorNode& root, std::string_view v, std::int32_t order,
                            TKaVarDepot& depot, int maxTerms, std::int64_t maxWork,
                            const std::function<void()>& step) {
    TCollector collector(v, depot, maxTerms);
    std::optional<Polynomial> p = collector.FromTree(root);
    if (!p)
        return nullptr;
    Polynomial next;
    std::int64_t work = 0;
    for (std::int32_t k = 0; k < order; ++k) {
        step();
        if (!collector.Derive(*p, next))
            return nullptr;
        // Derive clears its output before reading its input, so the two must be separate objects;
        // the swap makes the new derivative the next input.
        std::swap(*p, next);
        // Once a derivative is 0 all higher ones are too, and ToTree turns the empty sum into the
        // constant 0.
        if (p->empty())
            break;
        // The terms made so far stand for the work; coefficients that leave the range end
        // it too (a power's derivatives multiply them by the order).
        work += static_cast<std::int64_t>(p->size());
        // This limit runs over all orders, where maxTerms bounds a single sum: derivatives of 10,
        // 20 and 30 terms count as 60.
        if (work > maxWork)
            return nullptr;
        for (const auto& term : *p)
            if (!std::isfinite(term.second))
                return nullptr;
    }
    return collector.ToTree(*p);
}

} // namespace kalmor
