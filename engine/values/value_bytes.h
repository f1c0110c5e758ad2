// Typed values in byte blocks, moved with std::memcpy and never through pointer casts.
#pragma once

#include <cstring>

namespace kalmor {

// The value of type T in the bytes at src.
template <typename T> T LoadValue(const void* src) {
    T value;
    std::memcpy(&value, src, sizeof(T));
    return value;
}

// Writes the bytes of value to dest.
template <typename T> void StoreValue(void* dest, T value) { std::memcpy(dest, &value, sizeof(T)); }

} // namespace kalmor
