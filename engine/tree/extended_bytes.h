// Reading and writing extended values in the byte blocks of nodes and variables.
#pragma once

#include <cstddef>
#include <cstring>

#include "engine/platform/extended.h"
#include "engine/values/block_extended.h"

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

} // namespace kalmor
