// Tests of the pseudo-random generator.
#include "engine/platform/random.h"

#include <vector>

#include <gtest/gtest.h>

namespace kalmor {
namespace {

// Pins the generator to two known values, then checks its repeatability, its ranges and the
// restoring of the seed. The seed is state shared between calls, so each test starts with a
// RandomSeedGuard, which sets a seed and puts the former one back when its scope ends.
TEST(Random, StartsFromSeedZero) {
    const RandomSeedGuard guard(0);
    // seed 0 -> 1 -> 134775814
    EXPECT_EQ(NextRandom(), (1.0L + 2147483648.0L) / 4294967296.0L);
    EXPECT_EQ(RandomSeed(), 1u);
    EXPECT_EQ(NextRandom(), (134775814.0L + 2147483648.0L) / 4294967296.0L);
}

TEST(Random, SequenceRepeatsFromTheSameSeed) {
    auto draw = [] {
        std::vector<Extended> values;
        for (int i = 0; i < 1000; ++i) {
            const Extended r = NextRandom();
            EXPECT_GE(r, 0.0L);
            EXPECT_LT(r, 1.0L);
            values.push_back(r);
        }
        return values;
    };
    const RandomSeedGuard guard(12345);
    const auto first = draw();
    // Back to the starting seed: the same 1000 values must follow.
    SetRandomSeed(12345);
    EXPECT_EQ(draw(), first);
}

TEST(Random, BelowRange) {
    const RandomSeedGuard guard(7);
    // No unsigned value lies below 0, so this bound has a defined answer of its own.
    EXPECT_EQ(NextRandomBelow(0), 0u);
    for (int i = 0; i < 1000; ++i)
        EXPECT_LT(NextRandomBelow(6), 6u);
}

TEST(Random, GuardRestoresSeed) {
    const RandomSeedGuard outer(99);
    {
        const RandomSeedGuard guard(5);
        NextRandom();
    }
    EXPECT_EQ(RandomSeed(), 99u);
}

} // namespace
} // namespace kalmor
