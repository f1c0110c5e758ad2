// Reading and writing extended values in the byte blocks of nodes and variables.
#pragma once

#include <cstddef>
#include <cstring>

#include "engine/platform/extended.h"
#include "engine/values/sized_block.h"

namespace kalmor {

// The extended value of the ten bytes at src.
inline Extended ReadExtended(const std::byte* src) {
    Extended value = 0.0L;
    std::memcpy(&value, src, ExtendedBytes);
    return value;
}

// Writes the ten bytes of value to dest.
inline void WriteExtended(std::byte* dest, Extended value) {
    std::memcpy(dest, &value, ExtendedBytes);
}

static_assert(sizeof(Extended) <= SizedBlock::Capacity);

// The extended value at the start of a SizedBlock's bytes. The block holds sizeof(Extended)
// bytes whatever its size, so the value is read in one piece (a single x87 load, where the
// ten-byte copy goes through memory in two parts the load cannot take over).
inline Extended ReadBlockExtended(const std::byte* blockData) {
    Extended value;
    std::memcpy(&value, blockData, sizeof(Extended));
    return value;
}

} // namespace kalmor
