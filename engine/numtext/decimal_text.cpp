// Decimal text to Extended, correctly rounded to the nearest extended value whatever the
// number of digits, independent of the C locale.
#include "engine/numtext/decimal_text.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace kalmor {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The "C" locale, so that the library's reading never follows the user's locale.
locale_t ClassicLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    assert(locale != static_cast<locale_t>(nullptr) && "the C locale is always available");
    return locale;
}

// Beyond these decimal exponents of the first significant digit a value is surely out of
// the Extended range, or surely below its smallest subnormal.
constexpr long long HugeExponent = 5000;
constexpr long long TinyExponent = -5000;
// Written exponents saturate here: far beyond every value's range, far from overflowing.
constexpr long long ExponentCap = 1'000'000'000;

} // namespace

std::optional<Extended> ReadDecimal(std::string_view text, const DecimalSyntax& syntax) {
    std::size_t i = 0;
    bool negative = false;
    if (syntax.Sign && i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Significant digits from the first non-zero one on; the zeros before it are counted.
    std::string digits;
    bool anyDigit = false;
    bool point = false;
    long long intDigits = 0;     // integer digits from the first non-zero one on
    long long fractionZeros = 0; // fraction zeros before the first non-zero digit
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            anyDigit = true;
            if (digits.empty() && c == '0') {
                if (point)
                    ++fractionZeros;
                continue;
            }
            if (!point)
                ++intDigits;
            digits += c;
        } else if (c == syntax.DecimalPoint && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (syntax.DigitRequired ? !anyDigit : !(anyDigit || point))
        return std::nullopt;
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool expNegative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            expNegative = text[i] == '-';
            ++i;
        }
        if (i >= text.size() || !IsDigit(text[i]))
            return std::nullopt;
        for (; i < text.size() && IsDigit(text[i]); ++i)
            exponent = std::min(exponent * 10 + (text[i] - '0'), ExponentCap);
        if (exponent > syntax.ExponentLimit)
            return std::nullopt;
        if (expNegative)
            exponent = -exponent;
    }
    if (i != text.size())
        return std::nullopt;
    if (digits.empty())
        return negative ? -0.0L : 0.0L;

    // Decimal exponent of the first significant digit.
    const long long firstExponent =
        intDigits > 0 ? exponent + intDigits - 1 : exponent - fractionZeros - 1;
    if (firstExponent > HugeExponent)
        return std::nullopt;
    if (firstExponent < TinyExponent)
        return negative ? -0.0L : 0.0L;

    std::string normal = negative ? "-0." : "0.";
    normal += digits;
    normal += 'e';
    normal += std::to_string(firstExponent + 1);
    const Extended value = strtold_l(normal.c_str(), nullptr, ClassicLocale());
    if (std::isinf(value))
        return std::nullopt;
    return value;
}

std::optional<Extended> ReadNumeral(std::string_view text) {
    DecimalSyntax syntax;
    syntax.DigitRequired = false;
    return ReadDecimal(text, syntax);
}

std::optional<Extended> TextToExtended(std::string_view text, char decimalPoint) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    DecimalSyntax syntax;
    syntax.DecimalPoint = decimalPoint;
    syntax.Sign = true;
    syntax.ExponentLimit = static_cast<int>(ExponentCap);
    return ReadDecimal(text, syntax);
}

} // namespace kalmor
