// The tree builder: a table-driven precedence parser from token list to operator-node tree.
#include "engine/parser/tree_builder.h"

#include <algorithm>
#include <cassert>
#include <string>
#include <string_view>
#include <utility>

#include "engine/functions/creator_errors.h"
#include "engine/parser/nesting_limit.h"
#include "engine/platform/engine_messages.h"
#include "engine/tree/node_codes.h"
#include "engine/tree/node_errors.h"

namespace kalmor {

namespace {

[[noreturn]] void ThrowMissingNode(const TKaOperatorNode& node, std::string_view message) {
    throw EMissingNode(FillMessage(message, {node.NodeText()}));
}

// The operator token before a closing bracket, read without its next operand (a repeated
// operator's token has handed its node over).
[[noreturn]] void ThrowMissingOperand(const TKaToken& token) {
    if (token.Node)
        ThrowMissingNode(*token.Node, MsgArgumentMissing);
    const std::string text(1, token.Text[0] == 'M' ? '-' : token.Text[0]);
    throw EMissingNode(FillMessage(MsgArgumentMissing, {text}));
}

// An operator that was read without any operand.
void RequireArguments(const TKaOperatorNode& node) {
    if (node.Children.empty())
        ThrowMissingNode(node, MsgNoArguments);
}

// Appends child (nothing for null); the builder links token nodes without taking ownership.
void Append(TKaOperatorNode& parent, TKaOperatorNode* child) {
    if (child)
        parent.Children.push_back(child);
}

void Prepend(TKaOperatorNode& parent, TKaOperatorNode* child) {
    if (child)
        parent.Children.insert(parent.Children.begin(), child);
}

// True when the finished tree (after the final pass, which puts a negation between an opSub
// and every operand after its first) reaches below limit; node stands at level.
bool FinishedTreeTooDeep(const TKaOperatorNode& node, int level) {
    if (level > MaxNestingDepth)
        return true;
    const bool subtraction = node.Code == opSub;
    for (std::size_t i = 0; i < node.Children.size(); ++i) {
        const int childLevel = level + (subtraction && i > 0 ? 2 : 1);
        if (node.Children[i] && FinishedTreeTooDeep(*node.Children[i], childLevel))
            return true;
    }
    return false;
}

// Counts one open bracket or function name for the life of a ParseBase branch.
class NestingLevel {
  public:
    explicit NestingLevel(int& nesting) : Nesting_(nesting) {
        if (++Nesting_ > MaxNestingDepth) {
            --Nesting_;
            throw ESyntaxError(MsgNestingTooDeep);
        }
    }
    ~NestingLevel() { --Nesting_; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;

  private:
    int& Nesting_;
};

} // namespace

void TKaAbstractMathTreeBuilder::MarkError(int first, int last) {
    if (ErrorFirstToken >= 0)
        return;
    ErrorFirstToken = first;
    ErrorLastToken = last;
}

void TKaAbstractMathTreeBuilder::MarkNode(const TKaOperatorNode* node) {
    for (int i = 0; i < TokenCount_; ++i)
        if ((*Tokens_)[i].Node == node) {
            MarkError(i, i);
            return;
        }
}

void TKaAbstractMathTreeBuilder::AddOperator(int level, std::uint16_t code, int kind) {
    assert(level >= 0 && level < MaxLevels && "AddOperator: level out of range");
    for (; LevelCount_ <= level; ++LevelCount_)
        Levels_[static_cast<std::size_t>(LevelCount_)] = Level{{}, 0, nullptr};
    Level& entry = Levels_[static_cast<std::size_t>(level)];
    assert(entry.CodeCount < MaxCodesPerLevel && "AddOperator: too many codes on one level");
    entry.Codes[static_cast<std::size_t>(entry.CodeCount++)] = code;
    if (kind == okPrefix)
        entry.Parser = &TKaAbstractMathTreeBuilder::ParsePrefix;
    else if (kind == okPostfix)
        entry.Parser = &TKaAbstractMathTreeBuilder::ParsePostfix;
    else if (kind == okInfix)
        entry.Parser = &TKaAbstractMathTreeBuilder::ParseInfix;
}

NodePtr TKaAbstractMathTreeBuilder::Build(TKaTokenList& tokens) {
    if (tokens.Count() == 0)
        return nullptr;
    Tokens_ = &tokens;
    TokenIndex_ = 0;
    TokenCount_ = tokens.Count();
    Nesting_ = 0;
    Brackets_ = 0;
    ErrorFirstToken = ErrorLastToken = -1;
    TKaOperatorNode* root = nullptr;
    try {
        root = ParseLevel(0);
        if (TokenIndex_ < TokenCount_) {
            MarkError(TokenIndex_, TokenIndex_);
            throw ESyntaxError(MsgMissingOperator);
        }
        if (root && FinishedTreeTooDeep(*root, 1)) {
            MarkError(0, TokenCount_ - 1);
            throw ESyntaxError(MsgNestingTooDeep);
        }
    } catch (...) {
        // Anything else happened at the token being read; past the end, at the last one.
        MarkError(std::min(TokenIndex_, TokenCount_ - 1), std::min(TokenIndex_, TokenCount_ - 1));
        // Whatever is linked already: every operator and function node lets go of its
        // children, and each token node is destroyed on its own. Operand nodes ("v": leaves
        // and placeholder copies) never receive children from the builder and keep their own.
        for (int i = 0; i < TokenCount_; ++i) {
            TKaOperatorNode* node = tokens.Node(i);
            if (!node)
                continue;
            if (tokens.Text(i) != "v")
                node->SetOwnsChildren(false);
            delete node;
        }
        tokens.ForgetNodes();
        Tokens_ = nullptr;
        throw;
    }
    tokens.ForgetNodes();
    Tokens_ = nullptr;
    return NodePtr(root);
}

TKaOperatorNode* TKaAbstractMathTreeBuilder::ParseLevel(int level) {
    if (level == LevelCount_)
        return ParseBase();
    const LevelParser parser = Levels_[static_cast<std::size_t>(level)].Parser;
    assert(parser && "ParseLevel: a level without parse routine");
    return (this->*parser)(level);
}

int TKaAbstractMathTreeBuilder::CurrentCode() const {
    if (TokenIndex_ >= TokenCount_)
        return -1;
    const TKaToken& token = (*Tokens_)[TokenIndex_];
    if (!token.Node || token.Text[0] == 'v')
        return -1;
    return token.Node->Code;
}

bool TKaAbstractMathTreeBuilder::LevelHas(int level, int code) const {
    if (code < 0)
        return false;
    const Level& entry = Levels_[static_cast<std::size_t>(level)];
    for (int i = 0; i < entry.CodeCount; ++i)
        if (entry.Codes[static_cast<std::size_t>(i)] == code)
            return true;
    return false;
}

TKaOperatorNode* TKaAbstractMathTreeBuilder::AppendOperand(int level, TKaOperatorNode* result,
                                                           int& op) {
    TKaOperatorNode* right = ParseLevel(level + 1);
    if (!right) {
        MarkNode(result);
        ThrowMissingNode(*result, MsgArgumentMissing);
    }
    Append(*result, right);
    const int next = CurrentCode();
    if (LevelHas(level, next) && next != op) {
        // A change of operator: everything so far becomes the first operand.
        TKaOperatorNode* following = CurrentNode();
        Prepend(*following, result);
        result = following;
    }
    op = next;
    return result;
}

TKaOperatorNode* TKaAbstractMathTreeBuilder::ParseInfix(int level) {
    TKaOperatorNode* left = ParseLevel(level + 1);
    int op = CurrentCode();
    TKaOperatorNode* result = nullptr;
    while (LevelHas(level, CurrentCode())) {
        if (!result) {
            result = CurrentNode();
            Append(*result, left);
        } else if (CurrentNode() != result) {
            Tokens_->TakeNode(TokenIndex_); // a repeated operator: its operands join result
        }
        Consume();
        result = AppendOperand(level, result, op);
    }
    if (!result)
        return left;
    if (result->Children.empty())
        MarkNode(result);
    RequireArguments(*result);
    return result;
}

TKaOperatorNode* TKaAbstractMathTreeBuilder::ParsePrefix(int level) {
    TKaOperatorNode* result = nullptr;
    int op = CurrentCode();
    while (LevelHas(level, CurrentCode())) {
        TKaOperatorNode* node = CurrentNode();
        if (result && node != result)
            Prepend(*node, result); // never left behind, should two prefix tokens follow
        result = node;
        Consume();
        result = AppendOperand(level, result, op);
    }
    if (!result)
        return ParseLevel(level + 1);
    if (result->Children.empty())
        MarkNode(result);
    RequireArguments(*result);
    return result;
}

TKaOperatorNode* TKaAbstractMathTreeBuilder::ParsePostfix(int level) {
    TKaOperatorNode* left = ParseLevel(level + 1);
    const int op = CurrentCode();
    TKaOperatorNode* result = nullptr;
    while (LevelHas(level, op) && CurrentCode() == op) {
        TKaOperatorNode* node = CurrentNode();
        Append(*node, result ? result : left);
        result = node;
        Consume();
    }
    if (!result)
        return left;
    if (result->Children.empty())
        MarkNode(result);
    RequireArguments(*result);
    return result;
}

TKaOperatorNode* TKaAbstractMathTreeBuilder::ParseBase() {
    // Reading past the end raises the token list's index error.
    const char kind = Tokens_->Text(TokenIndex_)[0];
    switch (kind) {
    case '(': {
        const int open = TokenIndex_;
        NestingLevel nesting(Nesting_);
        Consume();
        ++Brackets_;
        TKaOperatorNode* result = ParseLevel(0);
        --Brackets_;
        if (TokenIndex_ < TokenCount_ && Tokens_->Text(TokenIndex_) == ")") {
            Consume();
            return result;
        }
        MarkError(open, open); // the bracket left open
        throw EMissMatchingBracket(MsgMissingBracket);
    }
    case ')':
        if (Brackets_ == 0) {
            MarkError(TokenIndex_, TokenIndex_);
            throw ESyntaxError(MsgMissingOpenBracket);
        }
        if (const TKaToken& before = (*Tokens_)[TokenIndex_ - 1];
            std::string_view("+M-*/^").find(before.Text[0]) != std::string_view::npos) {
            // Right after an operator: its operand is missing, whatever follows the bracket.
            MarkError(TokenIndex_ - 1, TokenIndex_ - 1);
            ThrowMissingOperand(before);
        }
        Consume(); // the bracket stands in place of a missing operand
        return nullptr;
    case 'f': {
        NestingLevel nesting(Nesting_);
        TKaOperatorNode* result = CurrentNode();
        Consume();
        Append(*result, ParseBase());
        return result;
    }
    case 'v': {
        TKaOperatorNode* result = CurrentNode();
        Consume();
        return result;
    }
    default:
        throw ESyntaxError(MsgUnknownBaseToken);
    }
}

TKaRealMathTreeBuilder::TKaRealMathTreeBuilder() { DefineOperators(); }

void TKaRealMathTreeBuilder::DefineOperators() {
    AddOperator(0, opAdd, okInfix);
    AddOperator(0, opSub, okInfix);
    AddOperator(1, opNeg, okPrefix);
    AddOperator(2, opMul, okInfix);
    AddOperator(2, opDiv, okInfix);
    AddOperator(3, opPow, okInfix);
    AddOperator(4, opFact, okPostfix);
}

NodePtr TKaRealMathTreeBuilder::Build(TKaTokenList& tokens) {
    NodePtr root = TKaAbstractMathTreeBuilder::Build(tokens);
    if (!root)
        return root;
    return FinalPass(std::move(root));
}

NodePtr TKaRealMathTreeBuilder::FinalPass(NodePtr node) {
    if (node->Code == opSub) {
        if (node->ChildCount() < 2)
            throw EKaTokenListError(); // the second operand is read from a list too short
        NodePtr sum = TKaOperatorNode::CreateDifference(node->TakeChild(0), node->TakeChild(1));
        for (int k = 2; k < node->ChildCount(); ++k) {
            NodePtr negation = TKaOperatorNode::Create(node->DataType, opNeg);
            negation->AddChild(-1, node->TakeChild(k));
            sum->AddChild(-1, std::move(negation));
        }
        node = std::move(sum); // the opSub node goes with all its slots emptied
    }
    for (int i = 0; i < node->ChildCount(); ++i) {
        TKaOperatorNode* child = node->Child(i);
        if (child && !child->Children.empty())
            node->Children[static_cast<std::size_t>(i)] = FinalPass(node->TakeChild(i)).release();
    }
    return node;
}

} // namespace kalmor
