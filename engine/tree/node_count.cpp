// The live-node count and its limit.
#include "engine/tree/node_count.h"

#include "engine/tree/node_errors.h"

namespace kalmor {

int NodeCount() { return detail::NodeCounterState().Count; }
int MaxNodeCount() { return detail::NodeCounterState().Max; }
void SetMaxNodeCount(int limit) { detail::NodeCounterState().Max = limit; }

void detail::ThrowTooManyNodes() { throw ETooMuchInstances(); }

} // namespace kalmor
