// The simplifier: its rewrite rules in one bottom-up pass over a subtree, and the repeated
// passes over a tree function's tree.
#pragma once

namespace kalmor {

class TKaMathTreeFunction;
class TKaOperatorNode;

// Repeated passes until the printed text is stable (or the tree comes back, or after a pass
// limit).
void Simplify(TKaMathTreeFunction& function);
// One pass over the whole tree.
void SimplifyOnce(TKaMathTreeFunction& function);

// Simplifies the subtree at parent's child index. The child may be replaced, so callers read
// parent->Child(index) again afterwards. Exceptions (the live-node limit) leave a valid tree.
void SimplifyNode(TKaOperatorNode& parent, int index);

} // namespace kalmor
