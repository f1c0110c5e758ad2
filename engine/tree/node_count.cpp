// The live-node count and its limit.
#include "engine/tree/node_count.h"

#include "engine/tree/node_errors.h"

namespace kalmor {

namespace {
struct Counter {
    int Count = 0;
    int Max = DefaultMaxNodeCount;
};
Counter& State() {
    static Counter counter;
    return counter;
}
} // namespace

int NodeCount() { return State().Count; }
int MaxNodeCount() { return State().Max; }
void SetMaxNodeCount(int limit) { State().Max = limit; }

void CountNewNode() {
    Counter& s = State();
    if (s.Count + 1 > s.Max)
        throw ETooMuchInstances();
    ++s.Count;
}

void UncountNode() { --State().Count; }

} // namespace kalmor
