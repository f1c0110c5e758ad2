// The parity of a formula in one variable, from identities alone.
#include "curve/curve_parity.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/tree/node_codes.h"
#include "engine/tree/operator_node.h"

namespace kalmor {

namespace {

using K = TKaParity::Kind;

// u^n: even for an even u, and for an odd u as the whole exponent n is.
K PowerParity(const TKaOperatorNode& node, K base, K exponent) {
    if (exponent != K::Even)
        return K::None;
    if (base == K::Even)
        return K::Even;
    const TKaOperatorNode& power = *node.Child(1);
    if (base != K::Odd || !power.IsConstant())
        return K::None;
    const Extended n = power.LeafValue();
    if (n != std::floor(n))
        return K::None;
    return std::fmod(n, 2.0L) == 0.0L ? K::Even : K::Odd;
}

// f(u) for a function of the table: the row's parity carried through u's; any function of an
// even u is even, a random one never.
K FunctionParity(const TKaFunctionRow& row, K u) {
    if (row.Values.What == TKaValueKind::Random || u == K::None)
        return K::None;
    switch (row.Parity.What) {
    case K::Odd:
        return u;
    case K::Even:
        return K::Even;
    case K::None:
        break;
    }
    return u == K::Even ? K::Even : K::None;
}

} // namespace

TKaParity::Kind Parity(const TKaOperatorNode& node, std::string_view variable) {
    if (node.IsConstant())
        return K::Even;
    if (node.IsVariable())
        return node.ContainsVariable(variable) ? K::Odd : K::Even;
    if (!node.ContainsVariable(variable))
        return K::Even;
    std::vector<K> parts;
    for (int i = 0; i < node.ChildCount(); ++i) {
        if (node.Child(i) == nullptr)
            return K::None;
        parts.push_back(Parity(*node.Child(i), variable));
    }
    if (parts.empty())
        return K::None;
    const auto all = [&](K k) {
        return std::all_of(parts.begin(), parts.end(), [k](K p) { return p == k; });
    };
    const auto any = [&](K k) {
        return std::any_of(parts.begin(), parts.end(), [k](K p) { return p == k; });
    };
    switch (node.Code) {
    case opNeg:
        return parts[0];
    case opAdd:
        return all(K::Even) ? K::Even : all(K::Odd) ? K::Odd : K::None;
    case opMul:
    case opDiv: {
        if (any(K::None))
            return K::None;
        const auto odd = std::count(parts.begin(), parts.end(), K::Odd);
        return odd % 2 == 0 ? K::Even : K::Odd;
    }
    case opPow:
        return parts.size() == 2 ? PowerParity(node, parts[0], parts[1]) : K::None;
    default:
        break;
    }
    if (const TKaFunctionRow* row = FindFunctionRow(node.Code); row != nullptr && parts.size() == 1)
        return FunctionParity(*row, parts[0]);
    return all(K::Even) ? K::Even : K::None;
}

} // namespace kalmor
