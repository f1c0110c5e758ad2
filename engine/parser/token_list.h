// The token list: (token text, node) pairs of one formula, in text order.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/exception.h"
#include "engine/tree/operator_node.h"

namespace kalmor {

// Reading a token past the end of the list.
class EKaTokenListError : public Exception {
  public:
    EKaTokenListError();
};

struct TKaToken {
    std::string Text;
    TKaOperatorNode* Node = nullptr; // owned by the list until a builder takes the nodes
    // Where the token stands in the tokenizer's text: first and last byte, 1-based; 0 when
    // unknown.
    std::uint32_t First = 0;
    std::uint32_t Last = 0;
};

class TKaTokenList {
  public:
    TKaTokenList() = default;
    // Destroys the nodes no builder has taken.
    ~TKaTokenList();
    TKaTokenList(const TKaTokenList&) = delete;
    TKaTokenList& operator=(const TKaTokenList&) = delete;

    void Reserve(std::size_t count) { Items_.reserve(count); }
    // Appends a token; the list takes the node over (null for tokens without node).
    void Add(std::string_view text, NodePtr node, std::uint32_t first = 0, std::uint32_t last = 0);

    int Count() const { return static_cast<int>(Items_.size()); }
    // EKaTokenListError for an index outside 0 .. Count - 1.
    const std::string& Text(int index) const { return At(index).Text; }
    TKaOperatorNode* Node(int index) const { return At(index).Node; }

    // Takes the node of one token out of the list (EKaTokenListError outside the list).
    NodePtr TakeNode(int index);
    // Unchecked access for callers that keep to 0 .. Count - 1.
    const TKaToken& operator[](int index) const {
        assert(index >= 0 && index < Count() && "token index out of range");
        return Items_[static_cast<std::size_t>(index)];
    }

    // The nodes now belong to someone else (a tree, or a builder that destroyed them).
    void ForgetNodes();

  private:
    const TKaToken& At(int index) const {
        if (index < 0 || index >= Count())
            ThrowIndexError();
        return Items_[static_cast<std::size_t>(index)];
    }
    [[noreturn]] static void ThrowIndexError();

    std::vector<TKaToken> Items_;
};

} // namespace kalmor
