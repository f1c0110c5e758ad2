// The canonical number text of every storage type, and its reading.
#include "engine/numtext/number_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>

#include "engine/numtext/decimal_text.h"
#include "engine/platform/math_error.h"
#include "engine/values/data_type.h"
#include "engine/values/real48.h"
#include "engine/values/type_conversion.h"
#include "engine/values/value_bytes.h"

namespace kalmor {

namespace {

constexpr std::size_t ScientificLength = 23;
constexpr int ExpansionDigits = 18;
constexpr int ShownDigits = 15;

// The stored ten bytes as the value the arithmetic sees: subnormal and pseudo-subnormal
// encodings by their exact value; encodings the arithmetic refuses (unnormals, pseudo
// infinities and pseudo NaNs) as NaN.
Extended LoadExtended(const void* src) {
    unsigned char raw[ExtendedBytes];
    std::memcpy(raw, src, ExtendedBytes);
    std::uint64_t significand = 0;
    std::memcpy(&significand, raw, sizeof significand);
    const int signAndExponent = raw[8] | (raw[9] << 8);
    const bool negative = (signAndExponent & 0x8000) != 0;
    const int exponent = signAndExponent & 0x7FFF;
    constexpr std::uint64_t integerBit = std::uint64_t{1} << 63;
    Extended magnitude = 0.0L;
    if (exponent == 0x7FFF) {
        if (significand != integerBit)
            return std::numeric_limits<Extended>::quiet_NaN();
        magnitude = std::numeric_limits<Extended>::infinity();
    } else if (exponent == 0) {
        magnitude = std::ldexp(static_cast<Extended>(significand), 1 - 16383 - 63);
    } else {
        if ((significand & integerBit) == 0)
            return std::numeric_limits<Extended>::quiet_NaN();
        // A normal encoding: the bytes are the value.
        Extended value = 0.0L;
        std::memcpy(&value, raw, ExtendedBytes);
        return value;
    }
    return negative ? -magnitude : magnitude;
}

// The exact decimal expansion of |x| when it has at most 18 significant digits and x is
// n / 2^k with n * 5^k below 10^18 (whole numbers, short binary fractions): the digits,
// padded with '0' to 18, and the decimal exponent of the first. False otherwise; then the
// general expansion is needed. No rounding is involved, so the digits are those the general
// expansion gives.
bool ShortExactDigits(Extended x, char (&digits)[ExpansionDigits], int& exponent) {
    constexpr std::uint64_t limit = 1'000'000'000'000'000'000ULL; // 10^18
    unsigned char raw[ExtendedBytes];
    std::memcpy(raw, &x, ExtendedBytes);
    std::uint64_t significand = 0;
    std::memcpy(&significand, raw, sizeof significand);
    const int field = (raw[8] | (raw[9] << 8)) & 0x7FFF;
    if (field == 0 || significand == 0)
        return false;
    const int shift = field - 16383 - 63; // |x| = significand * 2^shift
    if (shift >= 0)                       // the integer bit is set: |x| >= 2^63
        return false;
    const int zeros = std::countr_zero(significand);
    const int drop = zeros < -shift ? zeros : -shift;
    std::uint64_t n = significand >> drop;
    const int k = -shift - drop; // |x| = n / 2^k = n * 5^k / 10^k
    // 5^k, and the largest n for which n * 5^k stays below 10^18; 5^27 alone exceeds it.
    struct Scale {
        std::uint64_t Power;
        std::uint64_t MaxFactor;
    };
    constexpr auto scales = [] {
        std::array<Scale, 27> table{};
        std::uint64_t power = 1;
        for (Scale& scale : table) {
            scale = {power, (limit - 1) / power};
            power *= 5;
        }
        return table;
    }();
    if (k >= static_cast<int>(scales.size()))
        return false;
    const Scale& scale = scales[static_cast<std::size_t>(k)];
    if (n > scale.MaxFactor)
        return false;
    n *= scale.Power;
    char buffer[ExpansionDigits];
    int count = 0;
    for (; n != 0; n /= 10)
        buffer[count++] = static_cast<char>('0' + n % 10);
    for (int i = 0; i < ExpansionDigits; ++i)
        digits[i] = i < count ? buffer[count - 1 - i] : '0';
    exponent = count - 1 - k;
    return true;
}

// The significant digits of a scientific text of std::to_chars, the first count of them into
// digits, and the decimal exponent of the first. Only the digits and the exponent are taken,
// whatever character stands for the point.
void TakeDigits(const char* begin, const char* end, char* digits, int count, int& exponent) {
    const char* p = begin;
    int n = 0;
    for (; p < end && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9' && n < count)
            digits[n++] = *p;
    std::from_chars(p + (p < end && (p[1] == '+') ? 2 : 1), end, exponent);
}

// The number of digits after the first in the exact decimal expansion of the finite x != 0
// whose first digit has the decimal exponent at most exponent: |x| = n·2^t with odd n ends
// at the digit of 10^min(t, 0).
int ExactPrecision(Extended x, int exponent) {
    int binary = 0;
    const Extended mantissa = std::frexp(std::fabs(x), &binary); // in [0.5, 1)
    const auto n = static_cast<std::uint64_t>(std::ldexp(mantissa, 64));
    const int t = binary - 64 + std::countr_zero(n);
    return exponent - (t < 0 ? t : 0);
}

// The 15 significant digits of the finite x (in digits[0..14]) and the decimal exponent of
// the first: the exact expansion rounded once to 15 digits, a dropped part of half a unit or
// more raising the 15th. The 18 digits the library rounds (ties to even) decide that unless
// their 16th to 18th are 500, which may stand for less than half a unit (4995 rounded up);
// then the exact expansion decides. Zero gives zeros and exponent 0.
void RoundedDigits(Extended x, char (&digits)[ExpansionDigits], int& exponent) {
    exponent = 0;
    if (x == 0.0L) {
        std::memset(digits, '0', sizeof digits);
    } else if (!ShortExactDigits(x, digits, exponent)) {
        std::memset(digits, 0, sizeof digits);
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x),
                                          std::chars_format::scientific, ExpansionDigits - 1);
        TakeDigits(buffer, result.ptr, digits, ExpansionDigits, exponent);
        if (std::memcmp(digits + ShownDigits, "500", ExpansionDigits - ShownDigits) == 0) {
            const int precision = ExactPrecision(x, exponent);
            std::string exact(static_cast<std::size_t>(precision) + 16, '\0');
            const auto full = std::to_chars(exact.data(), exact.data() + exact.size(), std::fabs(x),
                                            std::chars_format::scientific, precision);
            TakeDigits(exact.data(), full.ptr, digits, ShownDigits + 1, exponent);
        }
    }
    if (digits[ShownDigits] >= '5') {
        int k = ShownDigits - 1;
        while (k >= 0 && digits[k] == '9')
            digits[k--] = '0';
        if (k >= 0) {
            ++digits[k];
        } else {
            digits[0] = '1';
            ++exponent;
        }
    }
}

// Writes the decimal digits of magnitude (below 10000) without leading zeros, at least one,
// at out; returns the end.
char* WriteExponent(char* out, int magnitude) {
    char buffer[4];
    int count = 0;
    do {
        buffer[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (count > 0)
        *out++ = buffer[--count];
    return out;
}

// The 23-character scientific text: sign or blank, 15 significant digits, four-digit
// decimal exponent.
std::string ScientificText(Extended x) {
    if (std::isnan(x) || std::isinf(x)) {
        const char* word = std::isnan(x) ? "NAN" : (x < 0.0L ? "-INF" : "INF");
        std::string text(ScientificLength - std::strlen(word), ' ');
        return text + word;
    }
    char digits[ExpansionDigits];
    int exponent = 0;
    RoundedDigits(x, digits, exponent);
    std::string text;
    text.reserve(ScientificLength);
    text += std::signbit(x) ? '-' : ' ';
    text += digits[0];
    text += '.';
    text.append(digits + 1, ShownDigits - 1);
    text += 'E';
    text += exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    char exponentDigits[4];
    for (int k = 3, e = magnitude; k >= 0; --k, e /= 10)
        exponentDigits[k] = static_cast<char>('0' + e % 10);
    text.append(exponentDigits, 4);
    return text;
}

// The canonical text of x, the scientific text cleaned up: "NAN", "INF", "-INF"; plain
// notation for decimal exponents 0 to 14 and -1 to -3, else the shortest mantissa with a
// signed exponent without leading zeros; no trailing zeros after the point, no "-0".
std::string DisplayText(Extended x) {
    if (std::isnan(x))
        return "NAN";
    if (std::isinf(x))
        return x < 0.0L ? "-INF" : "INF";
    char digits[ExpansionDigits];
    int exponent = 0;
    RoundedDigits(x, digits, exponent);
    int last = ShownDigits - 1; // the last digit that is not a trailing zero
    while (last > 0 && digits[last] == '0')
        --last;
    char text[32];
    char* out = text;
    if (std::signbit(x) && digits[0] != '0')
        *out++ = '-';
    if (exponent >= 0 && exponent < ShownDigits) {
        for (int i = 0; i <= exponent; ++i)
            *out++ = digits[i];
        if (last > exponent) {
            *out++ = '.';
            for (int i = exponent + 1; i <= last; ++i)
                *out++ = digits[i];
        }
    } else if (exponent < 0 && exponent >= -3) {
        *out++ = '0';
        *out++ = '.';
        for (int i = -1; i > exponent; --i)
            *out++ = '0';
        for (int i = 0; i <= last; ++i)
            *out++ = digits[i];
    } else {
        *out++ = digits[0];
        if (last > 0) {
            *out++ = '.';
            for (int i = 1; i <= last; ++i)
                *out++ = digits[i];
        }
        *out++ = 'E';
        *out++ = exponent < 0 ? '-' : '+';
        out = WriteExponent(out, exponent < 0 ? -exponent : exponent);
    }
    return std::string(text, out);
}

std::string IntegerText(std::int32_t v) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

// Integer types 0 to 4: optional sign, then decimal digits or "$" and hexadecimal digits,
// within the signed 32-bit range.
std::optional<std::int32_t> ReadLongInt(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > std::int64_t{1} << 31)
            return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX || value < INT32_MIN)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

} // namespace

std::string TrimStr(std::string_view s) {
    std::size_t begin = 0;
    std::size_t end = s.size();
    while (begin < end && static_cast<unsigned char>(s[begin]) <= 32)
        ++begin;
    while (end > begin && static_cast<unsigned char>(s[end - 1]) <= 32)
        --end;
    return std::string(s.substr(begin, end - begin));
}

std::string ValueToStr(const void* value, std::uint8_t storageType) {
    switch (storageType) {
    case dtByte:
        return IntegerText(LoadValue<std::uint8_t>(value));
    case dtWord:
        return IntegerText(LoadValue<std::uint16_t>(value));
    case dtShortInt:
        return IntegerText(LoadValue<std::int8_t>(value));
    case dtInteger:
        return IntegerText(LoadValue<std::int16_t>(value));
    case dtLongInt:
        return IntegerText(LoadValue<std::int32_t>(value));
    case dtInt64:
        return ScientificText(static_cast<Extended>(LoadValue<std::int64_t>(value)));
    case dtComp:
        return DisplayText(static_cast<Extended>(LoadValue<std::int64_t>(value)));
    case dtSingle:
        return DisplayText(LoadValue<float>(value));
    case dtReal48:
        return DisplayText(Real48ToExtended(static_cast<const std::byte*>(value)));
    case dtDouble:
        return DisplayText(LoadValue<double>(value));
    case dtExtended:
        return DisplayText(LoadExtended(value));
    default:
        return std::string();
    }
}

std::string ExtendedToStr(Extended x) { return DisplayText(x); }

void StrToValue(std::string_view s, void* value, std::uint8_t storageType) {
    const int size = SizeOfDataType(storageType);
    if (size < 0)
        return;
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    auto* dest = static_cast<std::byte*>(value);
    if (storageType <= dtLongInt) {
        const std::int32_t v = ReadLongInt(s).value_or(0);
        std::memcpy(dest, &v, static_cast<std::size_t>(size)); // the low-order bytes
        return;
    }
    DecimalSyntax syntax;
    syntax.Sign = true;
    const Extended x = ReadDecimal(s, syntax).value_or(0.0L);
    try {
        if (storageType == dtInt64 || storageType == dtComp) {
            StoreValue(dest, CheckedRoundToInt64(x));
        } else {
            StoreExtended(dest, storageType, x);
        }
    } catch (const EMathError&) {
        std::memset(dest, 0, static_cast<std::size_t>(size));
    }
}

} // namespace kalmor
