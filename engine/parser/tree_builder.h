// The tree builder: a table-driven precedence parser from token list to operator-node tree.
#pragma once

#include <array>
#include <cstdint>

#include "engine/parser/token_list.h"
#include "engine/tree/operator_node.h"

namespace kalmor {

// Kinds of operator levels given to AddOperator; any other value leaves the routine unset.
enum : int {
    okPrefix = -1,
    okPostfix = 1,
    okInfix = 2,
};

class TKaAbstractMathTreeBuilder {
  public:
    static constexpr int MaxLevels = 100;
    static constexpr int MaxCodesPerLevel = 8;

    // The operator table starts empty; a derived builder fills it with DefineOperators from
    // its own constructor.
    TKaAbstractMathTreeBuilder() = default;
    virtual ~TKaAbstractMathTreeBuilder() = default;
    TKaAbstractMathTreeBuilder(const TKaAbstractMathTreeBuilder&) = delete;
    TKaAbstractMathTreeBuilder& operator=(const TKaAbstractMathTreeBuilder&) = delete;

    virtual void DefineOperators() = 0;
    // The tree of the tokens, or null for an empty list. The tokens' nodes end up in the tree;
    // on failure every token node is destroyed exactly once before the exception passes on.
    virtual NodePtr Build(TKaTokenList& tokens);

    // Appends code to level (the table grows to level + 1 entries when needed) and, for the
    // kinds okPrefix, okPostfix and okInfix, sets the level's parse routine.
    void AddOperator(int level, std::uint16_t code, int kind);
    int LevelCount() const { return LevelCount_; }

    // After a failed Build: the tokens the refusal concerns (indices, inclusive); a last
    // below the first marks the place before the first.
    int ErrorFirstToken = -1;
    int ErrorLastToken = -1;

  protected:
    using LevelParser = TKaOperatorNode* (TKaAbstractMathTreeBuilder::*)(int level);

    // Entries at LevelCount and beyond are not initialised; AddOperator clears them as the
    // table grows (a builder is made for every parse, so it is kept cheap to construct).
    struct Level {
        std::array<std::uint16_t, MaxCodesPerLevel> Codes;
        int CodeCount;
        LevelParser Parser;
    };

    TKaOperatorNode* ParseLevel(int level);
    TKaOperatorNode* ParseInfix(int level);
    TKaOperatorNode* ParsePrefix(int level);
    TKaOperatorNode* ParsePostfix(int level);
    TKaOperatorNode* ParseBase();
    // Reads the operand after result's operator into result. At a change to another operator
    // of the level the chain so far becomes that operator's first operand; returns the node
    // now at the head of the chain and sets op to the operator that follows.
    TKaOperatorNode* AppendOperand(int level, TKaOperatorNode* result, int& op);

    // -1 at the end of the list, for a token without node and for an operand token ("v");
    // otherwise the Code of the current token's node.
    int CurrentCode() const;
    bool LevelHas(int level, int code) const;
    TKaOperatorNode* CurrentNode() const { return Tokens_->Node(TokenIndex_); }
    void Consume() { ++TokenIndex_; }
    // Marks the tokens from first to last as the refusal's place, unless one is marked.
    void MarkError(int first, int last);
    // The token of node as the place.
    void MarkNode(const TKaOperatorNode* node);

    std::array<Level, MaxLevels> Levels_;
    int LevelCount_ = 0;
    TKaTokenList* Tokens_ = nullptr;
    int TokenIndex_ = 0;
    int TokenCount_ = 0;
    int Nesting_ = 0;  // brackets and function names open in ParseBase
    int Brackets_ = 0; // brackets open in ParseBase: a ")" beyond them is refused
};

// The builder of real formulas: "+" and "-" loosest, then the negation, "*" and "/", "^", and
// "!" tightest. Finished trees hold no opSub.
class TKaRealMathTreeBuilder : public TKaAbstractMathTreeBuilder {
  public:
    TKaRealMathTreeBuilder();

    void DefineOperators() override;
    NodePtr Build(TKaTokenList& tokens) override;

  private:
    // Replaces every opSub below and at node by a sum with negations.
    static NodePtr FinalPass(NodePtr node);
};

} // namespace kalmor
