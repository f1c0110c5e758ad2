// Rule patterns: small template trees over the argument u of a function, written as constexpr
// data (in postfix order) for the derivative and antiderivative rules of the function table.
#pragma once

#include <array>
#include <cstdint>

#include "engine/platform/extended.h"
#include "engine/tree/node_codes.h"

namespace kalmor {

struct TKaPatternStep {
    enum Kind : std::uint8_t {
        Argument,   // a copy of u
        Constant,   // Value
        Unary,      // Code over the last node
        Binary,     // Code over the two last nodes
        Difference, // the two last nodes as a - b (a sum with a negation)
    };
    Kind What = Argument;
    std::uint16_t Code = 0;
    Extended Value = 0.0L;
};

// A pattern of at most MaxSteps steps; its nodes take the data type of the function's node, or
// dtExtended when InExtended is set.
struct TKaRulePattern {
    static constexpr int MaxSteps = 12;
    std::array<TKaPatternStep, MaxSteps> Steps{};
    int Count = 0;
    bool InExtended = false;

    constexpr TKaRulePattern Then(TKaPatternStep step) const {
        TKaRulePattern p = *this;
        p.Steps[static_cast<std::size_t>(p.Count++)] = step; // too many steps: not a constant
        return p;
    }
    constexpr TKaRulePattern ThenAll(const TKaRulePattern& other) const {
        TKaRulePattern p = *this;
        for (int i = 0; i < other.Count; ++i)
            p = p.Then(other.Steps[static_cast<std::size_t>(i)]);
        return p;
    }
};

// The pattern vocabulary: U is the argument, K a constant, F a function or unary operator
// over one pattern, B a binary operator over two, Minus the difference a - b, and Ext a
// pattern built in dtExtended.
namespace pattern {
inline constexpr TKaRulePattern U = TKaRulePattern{}.Then({TKaPatternStep::Argument, 0, 0.0L});
constexpr TKaRulePattern K(Extended value) {
    return TKaRulePattern{}.Then({TKaPatternStep::Constant, 0, value});
}
constexpr TKaRulePattern F(std::uint16_t code, const TKaRulePattern& a) {
    return a.Then({TKaPatternStep::Unary, code, 0.0L});
}
constexpr TKaRulePattern B(std::uint16_t code, const TKaRulePattern& a, const TKaRulePattern& b) {
    return a.ThenAll(b).Then({TKaPatternStep::Binary, code, 0.0L});
}
constexpr TKaRulePattern Minus(const TKaRulePattern& a, const TKaRulePattern& b) {
    return a.ThenAll(b).Then({TKaPatternStep::Difference, 0, 0.0L});
}
constexpr TKaRulePattern Ext(TKaRulePattern p) {
    p.InExtended = true;
    return p;
}
// ln(a)/ln(base)
constexpr TKaRulePattern LogarithmByLn(const TKaRulePattern& a, Extended base) {
    return B(opDiv, F(fnLn, a), F(fnLn, K(base)));
}
} // namespace pattern

// Whether the steps leave exactly one node and never take one that is not there.
constexpr bool IsWellFormed(const TKaRulePattern& p) {
    int depth = 0;
    for (int i = 0; i < p.Count; ++i) {
        const TKaPatternStep& step = p.Steps[static_cast<std::size_t>(i)];
        const int takes =
            step.What == TKaPatternStep::Unary                                               ? 1
            : step.What == TKaPatternStep::Binary || step.What == TKaPatternStep::Difference ? 2
                                                                                             : 0;
        if (depth < takes)
            return false;
        depth += 1 - takes;
    }
    return depth == 1;
}

} // namespace kalmor
