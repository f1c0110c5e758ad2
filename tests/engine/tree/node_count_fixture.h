// Fixture of the tree tests: the live-node check, a variable store and a fixed random seed.
#pragma once

#include "engine/platform/random.h"
#include "engine/values/var_depot.h"
#include "tests/engine/node_count_test.h"

namespace kalmor {

class TreeTest : public testing::NodeCountTest {
  protected:
    TKaVarDepot Depot;
    RandomSeedGuard Seed{0};
};

} // namespace kalmor
