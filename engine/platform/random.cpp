// The program's one 32-bit linear congruential generator.
#include "engine/platform/random.h"

namespace kalmor {

namespace {
std::uint32_t& Seed() {
    static std::uint32_t seed = 0;
    return seed;
}

std::uint32_t Advance() {
    Seed() = Seed() * 134775813u + 1u;
    return Seed();
}
} // namespace

std::uint32_t RandomSeed() { return Seed(); }
void SetRandomSeed(std::uint32_t seed) { Seed() = seed; }

Extended NextRandom() {
    const auto s = static_cast<std::int32_t>(Advance());
    return (static_cast<Extended>(s) + 2147483648.0L) / 4294967296.0L;
}

std::uint32_t NextRandomBelow(std::uint32_t range) {
    // Both factors are below 2^32, so the 64-bit product cannot overflow, and its upper half is
    // the result: with the seed at 2^31 and range 10, 5 * 2^32 shifts down to 5.
    const std::uint64_t s = Advance();
    return static_cast<std::uint32_t>((s * range) >> 32);
}

} // namespace kalmor
