// Extended values at the start of a SizedBlock's bytes, read and written in one piece.
#pragma once

#include <cstddef>
#include <cstring>
#include <new>

#include "engine/platform/extended.h"
#include "engine/values/sized_block.h"

namespace kalmor {

static_assert(sizeof(Extended) <= SizedBlock::Capacity);

// The extended value at the start of a SizedBlock's bytes. The block holds sizeof(Extended)
// bytes whatever its size, so the value is read in one piece (a single x87 load, where the
// ten-byte copy goes through memory in two parts the load cannot take over).
inline Extended ReadBlockExtended(const std::byte* blockData) {
    Extended value;
    std::memcpy(&value, blockData, sizeof(Extended));
    return value;
}

// Writes value to the start of a SizedBlock's bytes in one piece: a single x87 store, which a
// following ReadBlockExtended takes over (a copy through other registers would leave the load
// waiting for two smaller stores). The block's bytes are aligned storage for the value.
inline void WriteBlockExtended(std::byte* blockData, Extended value) {
    ::new (static_cast<void*>(blockData)) Extended(value);
}

} // namespace kalmor
