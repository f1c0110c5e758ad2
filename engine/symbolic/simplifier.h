// The simplifier's rewrite rules: one bottom-up pass over a subtree.
#pragma once

namespace kalmor {

class TKaOperatorNode;

// Simplifies the subtree at parent's child index. The child may be replaced, so callers read
// parent->Child(index) again afterwards. Exceptions (the live-node limit) leave a valid tree.
void SimplifyNode(TKaOperatorNode& parent, int index);

} // namespace kalmor
