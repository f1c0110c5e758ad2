// The program's one pseudo-random generator: a 32-bit linear congruential generator that
// starts from seed 0 and is never seeded from the clock.
#pragma once

#include <cstdint>

#include "engine/platform/extended.h"

namespace kalmor {

std::uint32_t RandomSeed();
void SetRandomSeed(std::uint32_t seed);

// Advances the seed, then returns (seed as signed 32-bit + 2^31) / 2^32, in [0, 1).
Extended NextRandom();

// Advances the seed, then returns a whole number in [0, range); 0 when range is 0.
std::uint32_t NextRandomBelow(std::uint32_t range);

// Sets the seed for a scope and restores the previous one (tests).
class RandomSeedGuard {
  public:
    explicit RandomSeedGuard(std::uint32_t seed) : Saved_(RandomSeed()) { SetRandomSeed(seed); }
    ~RandomSeedGuard() { SetRandomSeed(Saved_); }
    RandomSeedGuard(const RandomSeedGuard&) = delete;
    RandomSeedGuard& operator=(const RandomSeedGuard&) = delete;

  private:
    std::uint32_t Saved_;
};

} // namespace kalmor
