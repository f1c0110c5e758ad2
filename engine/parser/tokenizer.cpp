// The tokenizer: formula text to a token list, with text templates and their placeholders.
#include "engine/parser/tokenizer.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "engine/functions/creator_errors.h"
#include "engine/numtext/decimal_text.h"
#include "engine/numtext/number_text.h"
#include "engine/platform/engine_messages.h"
#include "engine/platform/utf8.h"
#include "engine/tree/function_list.h"
#include "engine/tree/node_codes.h"
#include "engine/values/data_type.h"

namespace kalmor {

namespace {

// Splits formula text into tokens with their tree nodes in one pass. The text is trimmed, its
// decimal separator turned into ".", and kept in Source with a closing zero byte; a loop then
// calls ReadToken, which takes one token at the position and moves it on, handing numbers and
// names to their own readers. LastToken holds the token before, which decides whether "+" or "-"
// is a sign. Refusals record their character range and are thrown. LastToken and the error fields
// are not reset between texts, so each text needs a new tokenizer.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Bytes of the UTF-8 character whose first byte is c (1 for anything that is not a lead).
std::size_t Utf8Length(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0xF0 && byte <= 0xF4)
        return 4;
    if (byte >= 0xE0)
        return byte <= 0xEF ? 3 : 1;
    if (byte >= 0xC2)
        return 2;
    return 1;
}

// The character at the start of text for a message: as it is when it is one whole UTF-8
// character, else its first byte written as \xHH (a raw byte would not print).
std::string PrintableCharacter(std::string_view text) {
    if (text.empty())
        return {};
    const auto byte = static_cast<unsigned char>(text[0]);
    const std::size_t length = Utf8Length(text[0]);
    // A byte from 0x80 up that is no lead, or a lead cut short by the end of the text, is not
    // whole: a lone 0xC3 is shown as \xC3.
    bool whole = (byte < 0x80 || length > 1) && text.size() >= length;
    for (std::size_t i = 1; whole && i < length; ++i)
        whole = IsUtf8Continuation(text[i]);
    if (whole)
        return std::string(text.substr(0, length));
    constexpr char Hex[] = "0123456789ABCDEF";
    return std::string{'\\', 'x', Hex[byte >> 4], Hex[byte & 0xF]};
}

// One-character token texts, written without the string assignments that GCC 12 misreads
// under -Wrestrict.
void SetTokenText(std::string& text, char c) {
    text.resize(1);
    text[0] = c;
}

// The letters function names start with, one bit each for A to Z, taken from the function
// list once; an identifier with another first letter needs no look-up.
std::uint32_t FunctionInitials() {
    // Built on the first call and kept, so the function names must be in the list by then. Setting
    // bit 0x20 folds the case: "S" and "s" both give bit 18.
    static const std::uint32_t initials = [] {
        std::uint32_t mask = 0;
        const auto& functions = FunctionList();
        for (int i = 0; i < functions.Count(); ++i) {
            const std::string& name = functions.Name(i);
            if (name.empty() || !IsLetter(name[0]))
                return ~std::uint32_t{0}; // a name this filter cannot judge: always look up
            mask |= std::uint32_t{1} << ((name[0] | 0x20) - 'a');
        }
        return mask;
    }();
    return initials;
}

} // namespace

std::optional<Extended> ReadShortNumeral(std::string_view numeral) {
    // Up to 18 digits, leading zeros included, the mantissa fits 64 bits. "12.50" gives mantissa
    // 1250 with 2 decimals, so 1250 / 100 = 12.5. Exponents, a second point and longer numerals
    // return nothing, and ReadNumber then turns to ReadNumeral.
    constexpr std::size_t MaxDigits = 18;
    std::uint64_t mantissa = 0;
    std::size_t digits = 0;
    std::size_t decimals = 0;
    bool point = false;
    for (const char c : numeral) {
        if (c == '.' && !point) {
            point = true;
        } else if (IsDigit(c) && digits < MaxDigits) {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
            ++digits;
            decimals += point;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0)
        return std::nullopt;
    // Both operands are exact, so the quotient is rounded once, to the nearest value.
    Extended scale = 1.0L;
    for (std::size_t i = 0; i < decimals; ++i)
        scale *= 10.0L;
    return static_cast<Extended>(mantissa) / scale;
}

TKaMathAbstractTokenizer::TKaMathAbstractTokenizer(TKaVarDepot& depot, NumberFormat format)
    : Source(1, '\0'), VarDepot(depot), Format(format), LastToken(StartMark) {
    SkipChars.set('\t');
    SkipChars.set(' ');
}

std::string TKaMathAbstractTokenizer::Normalize(std::string_view text) {
    std::string result = TrimStr(text);
    // One byte replaces another, so positions in the trimmed text stay as they were.
    const char separator = Format.DecimalSeparator;
    if (!result.empty() && separator != '.')
        for (char& c : result)
            if (c == separator)
                c = '.';
    return result;
}

std::unique_ptr<TKaTokenList> TKaMathAbstractTokenizer::Tokenize(std::string_view text) {
    return TokenizeTemplate(text, TKaPlaceholders{});
}

std::unique_ptr<TKaTokenList>
TKaMathAbstractTokenizer::TokenizeTemplate(std::string_view text, TKaPlaceholders placeholders) {
    auto tokens = std::make_unique<TKaTokenList>();
    const std::string normalized = Normalize(text);
    Source.reserve(normalized.size() + 1);
    Source.assign(normalized);
    Source.push_back('\0');
    // A pass of the loop adds at most one token, so a slot per byte is enough while ReadToken
    // moves ahead by at least one.
    tokens->Reserve(SourceLength());
    std::size_t position = 1;
    std::string tokenText;
    while (position <= SourceLength()) {
        const auto c = static_cast<unsigned char>(Source[position - 1]);
        if (SkipChars.test(c)) {
            ++position;
            continue;
        }
        NodePtr node;
        const std::size_t first = position;
        try {
            ReadToken(position, tokenText, node);
        } catch (...) {
            // A refusal that did not say where (the node limit): the token being read.
            if (ErrorFirst == 0) {
                ErrorFirst = CharacterPosition(first);
                ErrorLast = ErrorFirst;
            }
            throw;
        }
        if (tokenText != SkipMark) {
            const auto from = static_cast<std::uint32_t>(first);
            // position already stands behind the token: for "sin(x)" it moves from 1 to 4, so the
            // first token covers bytes 1 to 3.
            const auto to = static_cast<std::uint32_t>(position - 1);
            // Each use gets its own clone, since two tokens cannot own one node; the originals end
            // with the parameter. A placeholder without a subtree, such as "{x}", goes in as its
            // text with no node.
            const int index = tokenText[0] == '{' ? PlaceholderIndex(tokenText) : -1;
            if (index >= 0 && index < PlaceholderCount && placeholders[index])
                tokens->Add("v", placeholders[index]->Clone(nullptr), from, to);
            else
                tokens->Add(tokenText, std::move(node), from, to);
        }
        LastToken = tokenText;
    }
    return tokens;
}

int TKaMathAbstractTokenizer::PlaceholderIndex(std::string_view tokenText) {
    if (tokenText.size() < 2 || tokenText.front() != '{' || tokenText.back() != '}')
        return -1;
    std::string_view digits = tokenText.substr(1, tokenText.size() - 2);
    // from_chars accepts no plus sign, so one is dropped here: "{+1}" gives 1. Trailing
    // characters, as in "{1x}", or a value beyond 16 bits, as in "{40000}", give -1.
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    std::int16_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [last, error] = std::from_chars(digits.data(), end, value);
    if (error != std::errc() || last != end || digits.empty())
        return -1;
    return value;
}

int TKaMathAbstractTokenizer::CharacterPosition(std::size_t position) const {
    // Counts the bytes up to position that start a character: in "äb" the b is byte 3 and
    // character 2. Position 0 gives 0, the value for no place.
    int characters = 0;
    for (std::size_t i = 0; i < position; ++i)
        if (!IsUtf8Continuation(Source[i]))
            ++characters;
    return characters;
}

void TKaMathRealTokenizer::ReadToken(std::size_t& position, std::string& tokenText, NodePtr& node) {
    const char c = Source[position - 1];
    const bool afterStart = LastToken == StartMark || LastToken == "(";
    std::uint16_t code = 0;
    switch (c) {
    case '(':
    case ')':
        SetTokenText(tokenText, c);
        node.reset();
        ++position;
        return;
    case '+':
        if (afterStart) {
            // Only a leading plus that ends the text is refused here; in "2+" the plus becomes an
            // operator token, and the missing operand is left to the builder.
            if (position == SourceLength()) {
                ErrorPos = CharacterPosition(position);
                MarkError(position, position);
                throw ESyntaxError(MsgPlusAtEnd);
            }
            SetTokenText(tokenText, SkipMark[0]);
            node.reset();
            ++position;
            return;
        }
        code = opAdd;
        break;
    case '-':
        // A minus is a sign only at the start or after "(", so "2*-3" yields a subtraction token.
        code = afterStart ? opNeg : opSub;
        break;
    case '*':
        code = opMul;
        break;
    case '/':
        code = opDiv;
        break;
    case '^':
        code = opPow;
        break;
    case '!':
        code = opFact;
        break;
    case '{': {
        // Up to and including the next "}", or to the end of the text.
        const std::size_t close = Source.find('}', position - 1);
        // close counts from 0 and end from 1: for "{0}+1" close is 2 and end is 3. Without a "}"
        // find returns npos, and the rest of the text becomes the token.
        const std::size_t end = close < SourceLength() ? close + 1 : SourceLength();
        tokenText.assign(Source, position - 1, end - (position - 1));
        node.reset();
        position = end + 1;
        return;
    }
    default:
        if (IsDigit(c) || c == '.')
            return ReadNumber(position, tokenText, node);
        if (IsLetter(c))
            return ReadIdentifier(position, tokenText, node);
        // This call throws, so an unknown character does not reach Create with code 0.
        IllegalCharacter(position);
    }
    node = TKaOperatorNode::Create(dtExtended, code);
    // Subtraction is stored as "M" to keep it apart from the sign, whose text stays "-".
    SetTokenText(tokenText, code == opSub ? 'M' : c);
    ++position;
}

void TKaMathRealTokenizer::ReadNumber(std::size_t& position, std::string& tokenText,
                                      NodePtr& node) {
    const std::size_t start = position - 1;
    std::size_t length = 1;
    for (;;) {
        const char next = Source[start + length]; // the sentinel ends every scan
        // A sign belongs to the numeral only right after E: "2e+3" is read whole, "2-3" stops
        // after the 2. The scan checks no grammar, so "1.2.3" is taken as one piece rather than
        // split.
        const bool sign = (next == '+' || next == '-') &&
                          (Source[start + length - 1] == 'E' || Source[start + length - 1] == 'e');
        if (!(IsDigit(next) || next == '.' || next == 'E' || next == 'e' || sign))
            break;
        ++length;
    }
    const std::string_view numeral = std::string_view(Source).substr(start, length);
    std::optional<Extended> value = ReadShortNumeral(numeral);
    if (!value)
        value = ReadNumeral(numeral);
    if (!value) {
        // The range covers the numeral alone, which RefusalReason cuts out again, while the
        // message quotes the whole text. start counts from 0, hence the + 1.
        MarkError(start + 1, start + length);
        throw EBadValue(
            FillMessage(MsgBadValue, {std::string_view(Source).substr(0, SourceLength())}));
    }
    node = TKaOperatorNode::CreateExtendedConstant(*value);
    SetTokenText(tokenText, 'v');
    position += length;
}

void TKaMathRealTokenizer::ReadIdentifier(std::size_t& position, std::string& tokenText,
                                          NodePtr& node) {
    const std::size_t start = position - 1;
    std::size_t length = 1;
    while (IsLetter(Source[start + length]) || IsDigit(Source[start + length]))
        ++length;
    const std::string_view name = std::string_view(Source).substr(start, length);
    // Own names are tried before functions and variables. ReadOwnName has to move position itself,
    // as this return skips the step below.
    if (Expansion != nullptr && ReadOwnName(name, position, tokenText, node))
        return;
    const auto& functions = FunctionList();
    // ReadToken comes here only for a letter, so the shift stays within 0 to 25.
    const bool maybeFunction = (FunctionInitials() >> ((name[0] | 0x20) - 'a')) & 1u;
    const int index = maybeFunction ? functions.FindFunction(name) : -1; // ignores letter case
    if (index >= 0) {
        node = TKaOperatorNode::Create(dtExtended, functions.FunctionCode(index));
        SetTokenText(tokenText, 'f');
    } else {
        // A name that is no function becomes a variable, so a misspelt function name is not
        // refused here.
        node = TKaOperatorNode::CreateVariable(dtExtended, name, VarDepot);
        SetTokenText(tokenText, 'v');
    }
    position += length;
}

// A nonzero ErrorFirst also tells TokenizeTemplate that the place is known, so it does not
// overwrite it.
void TKaMathRealTokenizer::MarkError(std::size_t firstByte, std::size_t lastByte) {
    ErrorFirst = CharacterPosition(firstByte);
    ErrorLast = CharacterPosition(lastByte);
}

void TKaMathRealTokenizer::IllegalCharacter(std::size_t position) {
    ErrorPos = CharacterPosition(position);
    MarkError(position, position);
    // The substring leaves out the closing zero byte, so a character cut off by the end of the
    // text is seen as incomplete.
    throw EBadToken(FillMessage(MsgBadToken, {PrintableCharacter(std::string_view(Source).substr(
                                                 position - 1, SourceLength() - position + 1))}));
}

} // namespace kalmor
