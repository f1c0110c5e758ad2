// Text templates to trees: "{0}" and "{1}" stand for copies of two given subtrees.
#include "engine/parser/template_to_tree.h"

#include <utility>

#include "engine/parser/tokenizer.h"
#include "engine/parser/tree_builder.h"

namespace kalmor {

NodePtr TemplateToTree(std::string_view templateText, NodePtr node0, NodePtr node1,
                       TKaVarDepot& depot) {
    TKaMathRealTokenizer tokenizer(depot);
    TKaPlaceholders placeholders;
    placeholders[0] = std::move(node0);
    placeholders[1] = std::move(node1);
    std::unique_ptr<TKaTokenList> tokens =
        tokenizer.TokenizeTemplate(templateText, std::move(placeholders));
    TKaRealMathTreeBuilder builder;
    return builder.Build(*tokens);
}

} // namespace kalmor
