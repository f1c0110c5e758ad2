// Fixture of the engine tests: every test ends with as many live nodes as it started with.
#pragma once

#include <gtest/gtest.h>

#include "engine/tree/node_count.h"

namespace kalmor::testing {

class NodeCountTest : public ::testing::Test {
  protected:
    void SetUp() override { StartCount_ = NodeCount(); }
    void TearDown() override { EXPECT_EQ(NodeCount(), StartCount_) << "nodes leaked or lost"; }
    int StartCount() const { return StartCount_; }

  private:
    int StartCount_ = 0;
};

} // namespace kalmor::testing
