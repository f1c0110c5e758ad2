// Sized memory blocks: a value block that knows its size; a block of size 0 has a null
// data pointer. Values are at most 10 bytes, so the bytes live inside the block.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kalmor {

class SizedBlock {
  public:
    static constexpr std::uint16_t Capacity = 16;

    SizedBlock() = default;
    // A zero-filled block of size bytes.
    explicit SizedBlock(std::uint16_t size) { GetSizedMem(size); }

    SizedBlock(const SizedBlock& other) : Size_(other.Size_) {
        std::memcpy(Bytes_, other.Bytes_, Capacity);
    }
    SizedBlock& operator=(const SizedBlock& other) {
        Size_ = other.Size_;
        std::memcpy(Bytes_, other.Bytes_, Capacity);
        return *this;
    }

    // Gives the block size bytes, all zero; size 0 makes it the null block.
    void GetSizedMem(std::uint16_t size) {
        assert(size <= Capacity && "a value block holds at most 16 bytes");
        Size_ = size;
        std::memset(Bytes_, 0, Capacity);
    }
    // Makes it the null block.
    void FreeSizedMem() { Size_ = 0; }

    std::byte* Data() { return Size_ != 0 ? Bytes_ : nullptr; }
    const std::byte* Data() const { return Size_ != 0 ? Bytes_ : nullptr; }
    std::uint16_t Size() const { return Size_; }

  private:
    alignas(16) std::byte Bytes_[Capacity] = {};
    std::uint16_t Size_ = 0;
};

} // namespace kalmor
