// Limits of a formula as its variable goes to +∞ or −∞, decided by the formula's structure:
// dominant terms, the rules of exp, ln and powers, and l'Hospital's rule through the
// symbolic derivative. Where the structure does not decide, the answer says so and the
// caller evaluates (its route is then the numerical one).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/exact/asymptotic_series.h"

namespace kalmor {

class TKaOperatorNode;
class TKaVarDepot;

enum class LimitKind : std::uint8_t {
    Finite,
    PlusInfinity,
    MinusInfinity,
    Oscillates, // bounded, no limit
    Poles,      // poles repeat out to infinity: no limit
    Undefined,  // undefined for all far x
    Unknown,    // not decided by the structure: evaluate
};

struct InfinityLimit {
    LimitKind Kind = LimitKind::Unknown;
    Coefficient Value;     // Finite: the limit, exact where known
    bool Hospital = false; // l'Hospital's rule was needed
    bool Line = false;     // f(x) = Slope x + Offset + o(1): an asymptote (horizontal for 0)
    Coefficient Slope;
    Coefficient Offset;
};

// The limit of the formula under root as variable goes to direction * ∞ (direction ±1).
// depot binds the derivatives l'Hospital's rule builds (the formula's own store).
InfinityLimit LimitAtInfinity(const TKaOperatorNode& root, std::string_view variable, int direction,
                              TKaVarDepot& depot);

// The value of the formula at an exact x where it follows exactly (sin 0 = 0, ln e = 1,
// rational arithmetic, √2·√2 = 2); nothing where it does not or the formula is undefined.
std::optional<ExactValue> ExactValueAt(const TKaOperatorNode& root, std::string_view variable,
                                       const ExactValue& x, TKaVarDepot& depot);

// "symbolisch" for a decided limit, "numerisch" for one the caller evaluated.
std::string_view LimitRouteText(const InfinityLimit& limit);

} // namespace kalmor
