// The reason a user reads when the parser refuses a formula: one German sentence about the
// formula's text at the place, never the builder's own wording.
#include "engine/parser/refusal_reason.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "engine/functions/creator_errors.h"
#include "engine/parser/token_list.h"
#include "engine/parser/tokenizer.h"
#include "engine/platform/engine_messages.h"
#include "engine/platform/utf8.h"
#include "engine/tree/node_count.h"
#include "engine/tree/node_errors.h"

namespace kalmor {
namespace {

// Turns an exception from the tokenizer or the tree builder into the sentence a user reads. The
// node limit is handled first, as it can strike in either phase. Of the tokenizer errors, a
// refused numeral is cut out of the source and judged by its size. Builder errors are sorted by
// exception type, message text and the tokens around the failing one. Errors that fit no case keep
// their own message.
template <class E> bool Is(const std::exception& error) {
    return dynamic_cast<const E*>(&error) != nullptr;
}

// The characters first to last (1-based, inclusive) of text.
std::string CharacterSpan(std::string_view text, int first, int last) {
    // Continuation bytes leave the count unchanged, so characters are copied whole: for "ä1" with
    // first and last 2 the result is "1". A last below first gives an empty span.
    std::string span;
    int character = 0;
    for (const char c : text) {
        if (!IsUtf8Continuation(c))
            ++character;
        if (character >= first && character <= last)
            span += c;
    }
    return span;
}

// The decimal exponent of the leading digit of a well-formed numeral (digits, "." and
// digits, exponent), 0 for a zero mantissa; nothing when the text is no numeral at all.
std::optional<long long> LeadingExponent(std::string_view numeral) {
    // Both counts stop near this cap, so a long run of digits cannot overflow them.
    constexpr long long Cap = 1'000'000'000;
    std::size_t i = 0;
    long long lead = 0;
    bool digit = false, significant = false;
    for (bool point = false; i < numeral.size(); ++i) {
        const char c = numeral[i];
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digit = true;
            // lead follows the first nonzero digit: "125.5" counts up to 2, while "0.05" goes to
            // -1 at the zero after the point and to -2 at the 5.
            if (!significant && c != '0') {
                significant = true;
                lead = point ? lead - 1 : 0;
            } else if (!significant && point) {
                --lead;
            } else if (significant && !point && lead < Cap) {
                ++lead;
            }
        } else {
            break;
        }
    }
    if (!digit)
        return std::nullopt;
    long long exponent = 0;
    if (i < numeral.size()) {
        if (numeral[i] != 'e' && numeral[i] != 'E')
            return std::nullopt;
        ++i;
        const bool negative = i < numeral.size() && numeral[i] == '-';
        if (i < numeral.size() && (numeral[i] == '-' || numeral[i] == '+'))
            ++i;
        if (i == numeral.size())
            return std::nullopt;
        for (; i < numeral.size(); ++i) {
            if (numeral[i] < '0' || numeral[i] > '9')
                return std::nullopt;
            exponent = std::min(Cap, exponent * 10 + (numeral[i] - '0'));
        }
        if (negative)
            exponent = -exponent;
    }
    // For "12.5e-3" this is 1 - 3 = -2. When all digits are zeros the written exponent stands
    // alone, as lead then only counts zeros after the point.
    return significant ? lead + exponent : exponent;
}

// A refused numeral: one beyond the calculator's range, else one that is no number.
std::string NumberReason(const std::string& numeral) {
    const std::optional<long long> exponent = LeadingExponent(numeral);
    if (!exponent)
        return FillMessage(ReasonBadNumber, {numeral});
    // The numeral was already refused, so the sign of its exponent decides: "1e99999" counts as
    // too large, "1e-99999" as too small.
    return FillMessage(*exponent >= 0 ? ReasonNumberTooLarge : ReasonNumberTooSmall, {numeral});
}

class Tokens {
  public:
    Tokens(const TKaTokenList& list, std::string_view source) : List_(list), Source_(source) {}
    int Count() const { return List_.Count(); }
    // An index outside the list gives '\0', so callers may ask for the neighbours at - 1 and at +
    // 1 unchecked; Text needs a valid index.
    char Kind(int i) const { return i >= 0 && i < Count() ? List_.Text(i)[0] : '\0'; }
    // The token as it stands in the formula.
    std::string Text(int i) const {
        const TKaToken& token = List_[i];
        // Without a usable place the list's own text is returned, which for numbers and names is
        // just the kind letter "v" or "f".
        if (token.First == 0 || token.Last < token.First || token.Last > Source_.size())
            return List_.Text(i);
        return std::string(Source_.substr(token.First - 1, token.Last - token.First + 1));
    }

  private:
    const TKaTokenList& List_;
    std::string_view Source_;
};

std::string BuilderReason(const std::exception& error, const Tokens& tokens, int at) {
    const std::string_view message = error.what();
    if (Is<EKaTokenListError>(error)) {
        // The formula ends where an operand is due.
        const int last = tokens.Count() - 1;
        return FillMessage(tokens.Kind(last) == 'f' ? ReasonArgumentAfter : ReasonOperandAfter,
                           {tokens.Text(last)});
    }
    if (Is<EMissingNode>(error))
        return FillMessage(FitsMessage(message, MsgArgumentMissing) ? ReasonOperandAfter
                                                                    : ReasonOperandBefore,
                           {tokens.Text(at)});
    if (Is<EMissMatchingBracket>(error)) {
        // Only a ")" directly behind the place makes the bracket an empty one; any other token, or
        // the end of the list, counts as a bracket left open.
        if (tokens.Kind(at + 1) != ')')
            return std::string(ReasonOpenBracket);
        return tokens.Kind(at - 1) == 'f'
                   ? FillMessage(ReasonEmptyFunctionBracket, {tokens.Text(at - 1)})
                   : std::string(ReasonEmptyBracket);
    }
    if (message == MsgMissingOpenBracket ||
        (message == MsgMissingOperator && tokens.Kind(at) == ')'))
        return std::string(ReasonCloseBracket);
    if (message == MsgMissingOperator && at > 0)
        return FillMessage(ReasonOperatorBetween, {tokens.Text(at - 1), tokens.Text(at)});
    if (message == MsgUnknownBaseToken) {
        // An operator where an operand is due.
        if (at == 0 || tokens.Kind(at - 1) == '(')
            return FillMessage(ReasonOperandBefore, {tokens.Text(at)});
        // In "2*-3" the minus is a subtraction token that the list keeps as "M"; Text reads "-"
        // from the source, so the comparison works, and the sentence names the "*" before it.
        return FillMessage(tokens.Text(at) == "-" ? ReasonNegativeOperand : ReasonOperandAfter,
                           {tokens.Text(at - 1)});
    }
    return std::string(message);
}

} // namespace

std::string RefusalReason(const std::exception& error, const TKaMathAbstractTokenizer& tokenizer,
                          const TKaTokenList* tokens, int firstToken) {
    if (Is<ETooMuchInstances>(error))
        return FillMessage(ReasonFormulaTooLarge, {std::to_string(MaxNodeCount())});
    // The tokenizer ends Source with a zero byte, which is cut off here; the empty check keeps
    // size() - 1 from wrapping around.
    const std::string_view source(tokenizer.Source.data(),
                                  tokenizer.Source.empty() ? 0 : tokenizer.Source.size() - 1);
    if (tokens == nullptr) {
        if (Is<EBadValue>(error))
            return NumberReason(CharacterSpan(source, tokenizer.ErrorFirst, tokenizer.ErrorLast));
        return error.what();
    }
    // BuilderReason reads the token at this index unchecked, so a place outside the list must stop
    // here.
    if (firstToken < 0 || firstToken >= tokens->Count())
        return error.what();
    return BuilderReason(error, Tokens(*tokens, source), firstToken);
}

} // namespace kalmor
