// The child slots of an operator node: the first two inside the node, more on the heap.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>

namespace kalmor {

class TKaOperatorNode;

// A vector of child pointers, as much of std::vector as the engine uses. Most nodes have one
// or two children, so those need no allocation of their own. The slots neither own nor
// destroy the nodes they point to.
class NodeChildren {
  public:
    using value_type = TKaOperatorNode*;
    using iterator = TKaOperatorNode**;
    using const_iterator = TKaOperatorNode* const*;

    static constexpr std::size_t InlineCount = 2;

    NodeChildren() = default;
    ~NodeChildren() {
        if (Data_ != Inline_)
            delete[] Data_;
    }
    NodeChildren(const NodeChildren&) = delete;
    NodeChildren& operator=(const NodeChildren&) = delete;

    std::size_t size() const { return Size_; }
    bool empty() const { return Size_ == 0; }
    std::size_t capacity() const { return Capacity_; }
    TKaOperatorNode** data() { return Data_; }
    TKaOperatorNode* const* data() const { return Data_; }

    TKaOperatorNode*& operator[](std::size_t index) {
        assert(index < Size_ && "child slot out of range");
        return Data_[index];
    }
    TKaOperatorNode* const& operator[](std::size_t index) const {
        assert(index < Size_ && "child slot out of range");
        return Data_[index];
    }

    iterator begin() { return Data_; }
    iterator end() { return Data_ + Size_; }
    const_iterator begin() const { return Data_; }
    const_iterator end() const { return Data_ + Size_; }

    void reserve(std::size_t count) {
        if (count > Capacity_)
            Grow(count);
    }
    void push_back(TKaOperatorNode* child) {
        if (Size_ == Capacity_)
            Grow(2 * Capacity_);
        Data_[Size_++] = child;
    }
    iterator insert(const_iterator position, TKaOperatorNode* child) {
        const auto index = static_cast<std::size_t>(position - Data_);
        assert(index <= Size_ && "insert position out of range");
        if (Size_ == Capacity_)
            Grow(2 * Capacity_);
        std::copy_backward(Data_ + index, Data_ + Size_, Data_ + Size_ + 1);
        Data_[index] = child;
        ++Size_;
        return Data_ + index;
    }
    iterator erase(const_iterator position) {
        const auto index = static_cast<std::size_t>(position - Data_);
        assert(index < Size_ && "erase position out of range");
        std::copy(Data_ + index + 1, Data_ + Size_, Data_ + index);
        --Size_;
        return Data_ + index;
    }

  private:
    // Moves the slots to a heap block of count slots (count > Capacity_).
    void Grow(std::size_t count) {
        auto* block = new TKaOperatorNode*[count];
        std::copy(Data_, Data_ + Size_, block);
        if (Data_ != Inline_)
            delete[] Data_;
        Data_ = block;
        Capacity_ = static_cast<std::uint32_t>(count);
    }

    TKaOperatorNode** Data_ = Inline_;
    std::uint32_t Size_ = 0;
    std::uint32_t Capacity_ = InlineCount;
    TKaOperatorNode* Inline_[InlineCount] = {};
};

} // namespace kalmor
