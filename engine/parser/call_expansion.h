// Calls of own functions: each call is replaced, while the formula is read, by the tree of its
// definition's term with the arguments' trees in place of the parameters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/tree/operator_node.h"

namespace kalmor {

class TKaDefinitionStore;
class TKaVarDepot;

// What a tokenizer needs to expand calls: the definitions, the parameters in scope and the
// definitions being expanded (a call of one of them is a recursion).
struct TKaExpansion {
    struct Binding {
        std::string_view Name;
        const TKaOperatorNode* Tree;
    };
    const TKaDefinitionStore* Store = nullptr;
    std::vector<Binding> Bindings;
    std::vector<std::string_view> Active;
    // Receives the name of every definition expanded, when set.
    std::vector<std::string>* Used = nullptr;
    int Depth = 0;
};

// Where a failed ParseExpanded was refused: characters of the trimmed text, 1-based, as the
// tokenizer marks them (0: not known).
struct TKaExpansionPlace {
    int ErrorPos = 0;
    int ErrorFirst = 0;
    int ErrorLast = 0;
};

// The tree of text (a formula in the "." notation) read with expansion; raises what the
// tokenizer or the tree builder raised, with place filled when given.
NodePtr ParseExpanded(std::string_view text, TKaVarDepot& depot, const TKaExpansion& expansion,
                      TKaExpansionPlace* place = nullptr);

} // namespace kalmor
