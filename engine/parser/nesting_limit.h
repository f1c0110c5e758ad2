// The nesting limit of formulas: how deep brackets, function names and trees may nest.
#pragma once

namespace kalmor {

class TKaOperatorNode;

// Brackets and function names open at once while a formula is read, and levels of nodes in
// a tree made from text (the root is level 1). Every formula of up to 255 characters stays
// inside it; the recursive walks over trees (building, evaluating, printing, simplifying,
// differentiating, cloning, destroying) stay far from the end of a 2 MiB stack at this depth.
inline constexpr int MaxNestingDepth = 256;

// True when the tree under node, with node at level `level`, reaches below level `limit`.
// The walk stops as soon as it passes the limit, so its own recursion stays bounded.
bool NestingExceeds(const TKaOperatorNode& node, int level, int limit = MaxNestingDepth);

} // namespace kalmor
