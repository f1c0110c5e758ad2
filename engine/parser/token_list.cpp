// The token list: (token text, node) pairs of one formula, in text order.
#include "engine/parser/token_list.h"

#include "engine/platform/engine_messages.h"

namespace kalmor {

// Keeps a formula's tokens with the nodes they own as raw pointers. A node leaves through TakeNode
// or ForgetNodes, which null the pointer, and the destructor deletes what is left.
EKaTokenListError::EKaTokenListError() : Exception(MsgListIndex) {}

TKaTokenList::~TKaTokenList() {
    for (TKaToken& token : Items_)
        delete token.Node;
}

void TKaTokenList::Add(std::string_view text, NodePtr node, std::uint32_t first,
                       std::uint32_t last) {
    Items_.emplace_back();
    TKaToken& token = Items_.back();
    token.First = first;
    token.Last = last;
    token.Text.assign(text.data(), text.size());
    // Released last: if growing the list or copying the text throws, the NodePtr still owns the
    // node and destroys it.
    token.Node = node.release();
}

NodePtr TKaTokenList::TakeNode(int index) {
    At(index); // the index check
    TKaToken& token = Items_[static_cast<std::size_t>(index)];
    NodePtr node(token.Node);
    token.Node = nullptr;
    return node;
}

void TKaTokenList::ForgetNodes() {
    for (TKaToken& token : Items_)
        token.Node = nullptr;
}

void TKaTokenList::ThrowIndexError() { throw EKaTokenListError(); }

} // namespace kalmor
