// Test fixture of the tree tests: every test leaves the live-node count where it found it.
#pragma once

#include <gtest/gtest.h>

#include "engine/platform/random.h"
#include "engine/tree/node_count.h"
#include "engine/values/var_depot.h"

namespace kalmor {

class NodeCountTest : public ::testing::Test {
  protected:
    void SetUp() override { StartCount_ = NodeCount(); }
    void TearDown() override { EXPECT_EQ(NodeCount(), StartCount_) << "nodes left alive"; }

    TKaVarDepot Depot;
    RandomSeedGuard Seed{0};

  private:
    int StartCount_ = 0;
};

} // namespace kalmor
