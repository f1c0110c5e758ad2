// The tokenizer: formula text to a token list, with text templates and their placeholders.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/parser/token_list.h"
#include "engine/platform/extended.h"
#include "engine/platform/number_format.h"
#include "engine/tree/operator_node.h"

namespace kalmor {

class TKaVarDepot;
struct TKaExpansion;

// A numeral of at most 18 digits with an optional point and no exponent, read exactly as the
// general numeral reading does (an exact integer over an exact power of ten); no value for
// every other text.
std::optional<Extended> ReadShortNumeral(std::string_view numeral);

inline constexpr int PlaceholderCount = 20;
using TKaPlaceholders = std::array<NodePtr, PlaceholderCount>;

// Token text of a dropped sign "+": one character with the code 0.
inline constexpr std::string_view SkipMark{"\0", 1};
// LastToken before the first token: one character with the code 1.
inline constexpr std::string_view StartMark{"\1", 1};

class TKaMathAbstractTokenizer {
  public:
    // format: the decimal separator the text may use besides ".".
    explicit TKaMathAbstractTokenizer(TKaVarDepot& depot, NumberFormat format = {});
    virtual ~TKaMathAbstractTokenizer() = default;
    TKaMathAbstractTokenizer(const TKaMathAbstractTokenizer&) = delete;
    TKaMathAbstractTokenizer& operator=(const TKaMathAbstractTokenizer&) = delete;

    // Reads the token that starts at position (1-based, in Source): its text and its node
    // (null when it has none); advances position past it.
    virtual void ReadToken(std::size_t& position, std::string& tokenText, NodePtr& node) = 0;
    // Trimmed text with the format's decimal separator turned into ".".
    virtual std::string Normalize(std::string_view text);
    // TokenizeTemplate with no placeholders.
    virtual std::unique_ptr<TKaTokenList> Tokenize(std::string_view text);

    // "{n}" becomes a copy of placeholders[n]; the tokenizer destroys the placeholder nodes
    // before it returns, also when it fails. On failure no list is returned and no token
    // node is left alive.
    std::unique_ptr<TKaTokenList> TokenizeTemplate(std::string_view text,
                                                   TKaPlaceholders placeholders);
    // The number of a brace token "{n}" (a 16-bit integer between the braces), or -1.
    static int PlaceholderIndex(std::string_view tokenText);

    // The normalized text with the character code 0 after its last character.
    std::string Source;
    TKaVarDepot& VarDepot;
    NumberFormat Format;
    std::bitset<256> SkipChars;
    std::string LastToken;
    // 1-based character position, within Source, of the last positional error; 0 until then.
    int ErrorPos = 0;
    // The characters a refusal concerns, 1-based and inclusive within Source (ErrorLast below
    // ErrorFirst: the place before ErrorFirst); 0 and 0 until then.
    int ErrorFirst = 0;
    int ErrorLast = 0;
    // Own functions and the parameters in scope; without it every name is read as today.
    const TKaExpansion* Expansion = nullptr;

    // Character count of Source up to byte position (1-based): the character a byte
    // position is in.
    int CharacterPosition(std::size_t position) const;

  protected:
    // Length of Source without the sentinel.
    std::size_t SourceLength() const { return Source.size() - 1; }
};

// Reads the tokens of real (Extended) formulas.
class TKaMathRealTokenizer : public TKaMathAbstractTokenizer {
  public:
    using TKaMathAbstractTokenizer::TKaMathAbstractTokenizer;

    void ReadToken(std::size_t& position, std::string& tokenText, NodePtr& node) override;

  private:
    void ReadNumber(std::size_t& position, std::string& tokenText, NodePtr& node);
    void ReadIdentifier(std::size_t& position, std::string& tokenText, NodePtr& node);
    // A parameter in scope or a call of an own function at position (the name read): its
    // tree as an operand; false for any other name.
    bool ReadOwnName(std::string_view name, std::size_t& position, std::string& tokenText,
                     NodePtr& node);
    [[noreturn]] void IllegalCharacter(std::size_t position);
    void MarkError(std::size_t firstByte, std::size_t lastByte);
};

} // namespace kalmor
