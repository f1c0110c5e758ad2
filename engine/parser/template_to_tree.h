// Text templates to trees: "{0}" and "{1}" stand for copies of two given subtrees.
#pragma once

#include <string_view>

#include "engine/tree/operator_node.h"

namespace kalmor {

class TKaVarDepot;

// The tree of templateText with every "{0}" a copy of node0 and every "{1}" a copy of node1
// (null when unused); variables of the template are bound in depot. Takes node0 and node1
// over and destroys them. Failures pass to the caller unchanged.
NodePtr TemplateToTree(std::string_view templateText, NodePtr node0, NodePtr node1,
                       TKaVarDepot& depot);

} // namespace kalmor
