// Fuzz target: the canonical number text and its reading, against an independent conversion
// built on the C library's exact decimal printing and reading.
#include <cerrno>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "engine/numtext/number_text.h"
#include "engine/values/data_type.h"
#include "engine/values/value_bytes.h"
#include "fuzz/fuzz_check.h"

namespace kalmor {
namespace {

// Raw bytes go through ValueToStr, or raw text through StrToValue, and the outcome is compared
// with a second conversion written here; the first input byte picks the direction and the storage
// type. CheckValueToStr decodes the bytes and builds the expected text, for the floating types and
// dtComp with CanonicalText, whose digits come from ScientificDigits. CheckStrToValue reads the
// text with IntNumeral or FloatNumeral and compares the stored bytes as strictly as the type
// allows. Real48Value decodes six-byte reals for both directions. A mismatch aborts through
// FuzzRequire.
constexpr std::size_t ValueBufferSize = 16;
// Fills the buffer before StrToValue runs, so a write past the type's size shows as a changed
// byte.
constexpr unsigned char Sentinel = 0xA5;

// |x| with 15 significant digits: the exact expansion rounded once, its 16th digit rounding
// half up; Exponent is the decimal exponent of the first digit.
struct Digits15 {
    // Holds neither sign nor point: 1500 is "150000000000000" with Exponent 3.
    std::string Digits;
    int Exponent = 0;
};

// Needs a finite x, because the text of an infinity or NaN has no exponent part to find;
// CanonicalText handles those before calling.
Digits15 ScientificDigits(Extended x) {
    // The C library prints exactly in the rounding direction in force: toward zero, its 16
    // digits are the first 16 of the exact expansion.
    char text[64];
    const int direction = std::fegetround();
    // Truncation matters: with rounding here, a 16th digit 4 followed by nines would become 5 and
    // then round up a second time below.
    std::fesetround(FE_TOWARDZERO);
    std::snprintf(text, sizeof text, "%.15Le", std::fabs(x));
    std::fesetround(direction);
    const char* e = std::strchr(text, 'e');
    Digits15 d;
    // The text has the form "d.ddddddddddddddde+dd": the first digit is at index 0, the point at
    // 1, and the other 15 digits run from index 2 up to the "e".
    d.Digits.push_back(text[0]);
    d.Digits.append(text + 2, static_cast<std::size_t>(e - (text + 2)));
    d.Exponent = std::atoi(e + 1);
    const bool up = d.Digits[15] >= '5';
    d.Digits.resize(15);
    if (up) {
        // The carry runs left through nines, turning them into zeros, until a digit can take it.
        int i = 14;
        while (i >= 0 && d.Digits[static_cast<std::size_t>(i)] == '9')
            d.Digits[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0) {
            ++d.Digits[static_cast<std::size_t>(i)];
        } else {
            // All 15 digits were nines: 9.999999999999997 becomes 1 followed by 14 zeros, with the
            // exponent raised from 0 to 1.
            d.Digits = "1" + std::string(14, '0');
            ++d.Exponent;
        }
    }
    return d;
}

// Also true for zero, and false for a NaN, since that comparison fails.
bool Tiny(Extended x) { return std::fabs(x) < LDBL_MIN; }

std::string StripZeros(std::string s) {
    // A string of zeros alone becomes empty, which CanonicalText takes as having no fraction.
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    return s;
}

// The 23-character scientific text, leading blank included.
std::string ScientificText(Extended x) {
    std::string s(1, std::signbit(x) ? '-' : ' ');
    if (x == 0.0L || Tiny(x))
        return s + "0.00000000000000E+0000";
    const Digits15 d = ScientificDigits(x);
    char exponent[16];
    // At least four exponent digits keep the width fixed: -1500 gives "-1.50000000000000E+0003",
    // 23 characters.
    std::snprintf(exponent, sizeof exponent, "%c%04d", d.Exponent < 0 ? '-' : '+',
                  std::abs(d.Exponent));
    return s + d.Digits[0] + "." + d.Digits.substr(1) + "E" + exponent;
}

// The cleaned canonical text of a finite or non-finite Extended; a subnormal counts as 0
// unless subnormalAsZero is false.
std::string CanonicalText(Extended x, bool subnormalAsZero = true) {
    if (std::isnan(x))
        return "NAN";
    if (std::isinf(x))
        return x < 0 ? "-INF" : "INF";
    // Negative zero loses its sign here, as does a subnormal counted as 0.
    if (x == 0.0L || (subnormalAsZero && Tiny(x)))
        return "0";
    const Digits15 d = ScientificDigits(x);
    const std::string sign = std::signbit(x) ? "-" : "";
    const int e = d.Exponent;
    // The point falls within or right after the 15 digits: 1234.5 has exponent 3, so four digits
    // go before the point and the rest strips to "5". At exponent 14 the fraction is empty and the
    // point is dropped.
    if (e >= 0 && e <= 14) {
        const std::string fraction = StripZeros(d.Digits.substr(static_cast<std::size_t>(e) + 1));
        return sign + d.Digits.substr(0, static_cast<std::size_t>(e) + 1) +
               (fraction.empty() ? "" : "." + fraction);
    }
    if (e >= -3 && e <= -1)
        return sign + "0." + std::string(static_cast<std::size_t>(-e - 1), '0') +
               StripZeros(d.Digits);
    // Here the exponent is not padded and a bare mantissa has no point: 1e15 gives "1E+15", 1.5e20
    // gives "1.5E+20".
    std::string mantissa = StripZeros(d.Digits.substr(1));
    return sign + d.Digits[0] + (mantissa.empty() ? "" : "." + mantissa) + "E" +
           (e < 0 ? "-" : "+") + std::to_string(std::abs(e));
}

// Byte 0 is the exponent with a bias of 129, and 0 there means the value 0 whatever the other
// bytes hold. Bytes 1 to 5 hold the fraction, lowest byte first, with the sign in the top bit of
// byte 5. The bytes 130, 0, 0, 0, 0, 0x40 give 1.5 * 2 = 3.
Extended Real48Value(const unsigned char* b) {
    if (b[0] == 0)
        return 0.0L;
    std::uint64_t fraction = 0;
    for (int i = 5; i >= 1; --i)
        fraction = (fraction << 8) | b[i];
    // Clears the sign bit, which was shifted in with byte 5; the leading 1 is not stored and is
    // added below.
    fraction &= (std::uint64_t{1} << 39) - 1;
    const Extended m = 1.0L + std::ldexp(static_cast<Extended>(fraction), -39);
    return ((b[5] & 0x80) != 0 ? -1.0L : 1.0L) * std::ldexp(m, b[0] - 129);
}

std::string Hex(const unsigned char* b, std::size_t n) {
    std::string s;
    char two[4];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(two, sizeof two, "%02x", b[i]);
        s += two;
    }
    return s;
}

// Value to text for raw bytes of one storage type.
void CheckValueToStr(std::uint8_t type, const std::uint8_t* data, std::size_t size) {
    unsigned char b[ValueBufferSize] = {};
    // Short input is padded with the zeros already in b, and input beyond 16 bytes is ignored.
    std::memcpy(b, data, size < ValueBufferSize ? size : ValueBufferSize);
    const std::string got = ValueToStr(b, type);
    const std::string context =
        "type " + std::to_string(type) + " bytes " + Hex(b, 10) + " gave \"" + got + "\"";
    FuzzRequire(got.size() <= 23, "a number text is at most 23 characters", context);

    // Types that set this get their expected text from CanonicalText after the switch; the others
    // set expected directly.
    std::optional<Extended> widened;
    std::string expected;
    switch (type) {
    case dtByte:
        expected = std::to_string(LoadValue<std::uint8_t>(b));
        break;
    case dtWord:
        expected = std::to_string(LoadValue<std::uint16_t>(b));
        break;
    case dtShortInt:
        expected = std::to_string(LoadValue<std::int8_t>(b));
        break;
    case dtInteger:
        expected = std::to_string(LoadValue<std::int16_t>(b));
        break;
    case dtLongInt:
        expected = std::to_string(LoadValue<std::int32_t>(b));
        break;
    // The same 64 bits print differently by type: 1500 is " 1.50000000000000E+0003" as dtInt64 but
    // "1500" as dtComp.
    case dtInt64:
        expected = ScientificText(static_cast<Extended>(LoadValue<std::int64_t>(b)));
        break;
    case dtComp:
        widened = static_cast<Extended>(LoadValue<std::int64_t>(b));
        break;
    case dtSingle:
        widened = LoadValue<float>(b);
        break;
    case dtReal48:
        widened = Real48Value(b);
        break;
    case dtDouble:
        widened = LoadValue<double>(b);
        break;
    case dtExtended: {
        // Bytes 8 and 9 hold a 15-bit exponent below the sign bit, and the top bit of byte 7 is
        // the explicit integer bit. A regular value has that bit set exactly when the exponent is
        // not 0.
        const int exponent = b[8] | ((b[9] & 0x7F) << 8);
        const bool integerBit = (b[7] & 0x80) != 0;
        // Unnormal and pseudo encodings have no defined text; only their safety is checked.
        const bool regular = exponent == 0 ? !integerBit : integerBit;
        if (!regular)
            return;
        long double x = 0.0L;
        std::memcpy(&x, b, 10);
        widened = x;
        break;
    }
    default:
        // A code that matches no case must give an empty text.
        expected = "";
        break;
    }
    if (widened)
        expected = CanonicalText(*widened);
    // An extended subnormal may print as 0 (its exponent field is 0) or by its exact value.
    if (widened && Tiny(*widened) && got != expected)
        expected = CanonicalText(*widened, false);
    FuzzRequire(got == expected, "canonical text", context + ", expected \"" + expected + "\"");

    // 15 digits read back lie within half a unit of the 15th digit.
    if (type == dtExtended && widened && std::isfinite(*widened) && !Tiny(*widened) &&
        std::fabs(*widened) < 1e4932L && std::fabs(*widened) > 1e-4930L) {
        // The range test above stays clear of both ends, where rounding to 15 digits could
        // overflow or fall into the subnormals.
        unsigned char back[ValueBufferSize] = {};
        StrToValue(got, back, dtExtended);
        long double y = 0.0L;
        std::memcpy(&y, back, 10);
        // Half a unit of the 15th digit is at most 5e-15 of the value, reached near a mantissa of
        // 1; the extra 0.1e-15 leaves room for the rounding of the reading.
        FuzzRequire(std::fabs(y - *widened) <= std::fabs(*widened) * 5.1e-15L,
                    "the canonical text reads back to the value", context);
    }
}

// The numeral of the floating types: blanks, sign, digits, ".", digits, exponent.
// nullopt when the text is no such numeral; otherwise the exactly rounded value, which may
// be infinite or subnormal.
std::optional<Extended> FloatNumeral(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    // Collects only characters this grammar accepts, so strtold is not handed forms it would take
    // by itself, such as "inf" or "0x1p3".
    std::string c;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        c += s[i++];
    // Counts digits on both sides of the point, so "5." and ".5" are numerals and "." is not.
    std::size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        c += s[i++];
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        c += s[i++];
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            c += s[i++];
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            negative = s[i++] == '-';
        long exponent = 0;
        std::size_t expDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            exponent = exponent * 10 + (s[i++] - '0');
            // The cap keeps a long run of digits from overflowing and still lies above the limit
            // of 4998, so such a text is rejected.
            if (exponent > 100000)
                exponent = 100000;
            ++expDigits;
        }
        // An "e" without digits, or an exponent beyond 4998 of either sign, rejects the whole text
        // instead of ending the numeral early.
        if (expDigits == 0 || exponent > 4998)
            return std::nullopt;
        c += "e" + std::string(negative ? "-" : "") + std::to_string(exponent);
    }
    // Leftover characters reject the text, even a trailing blank.
    if (i != s.size())
        return std::nullopt;
    if (c == "." || c == "+." || c == "-.")
        return std::nullopt;
    errno = 0;
    return std::strtold(c.c_str(), nullptr);
}

// The numeral of the integer types: blanks, sign, decimal digits or "$" and hex digits, a
// value of a signed 32-bit integer. nullopt for no numeral; Unsure for hex texts whose
// 32-bit reading is a matter of convention.
struct IntReading {
    bool Number = false;
    bool Unsure = false;
    // Stays 0 unless a numeral is accepted. CheckStrToValue compares with it either way, so a text
    // that is no numeral must store 0.
    std::int32_t Value = 0;
};

IntReading IntNumeral(std::string_view s) {
    IntReading r;
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    // The "$" comes after the sign: "-$1F" reads as -31.
    const bool hex = i < s.size() && s[i] == '$';
    if (hex)
        ++i;
    std::uint64_t magnitude = 0;
    std::size_t digits = 0;
    std::size_t significant = 0;
    for (; i < s.size(); ++i) {
        int d = -1;
        const char ch = s[i];
        if (ch >= '0' && ch <= '9')
            d = ch - '0';
        else if (hex && ch >= 'a' && ch <= 'f')
            d = ch - 'a' + 10;
        else if (hex && ch >= 'A' && ch <= 'F')
            d = ch - 'A' + 10;
        if (d < 0)
            break;
        ++digits;
        // Leading zeros do not count: "$0000001F" has two significant digits.
        if (magnitude != 0 || d != 0)
            ++significant;
        magnitude = magnitude * (hex ? 16 : 10) + static_cast<std::uint64_t>(d);
        // The cap prevents 64-bit overflow on long texts and stays far outside the 32-bit range,
        // so the range test below still rejects them.
        if (magnitude > (std::uint64_t{1} << 40))
            magnitude = std::uint64_t{1} << 40;
    }
    if (digits == 0 || i != s.size())
        return r;
    // Seven hex digits fit a signed 32-bit integer, but "$FFFFFFFF" could mean 4294967295 or -1,
    // so no value is demanded.
    if (hex && significant > 7) {
        r.Unsure = true;
        return r;
    }
    // The sign is applied in 64 bits, so "-2147483648" is accepted while "2147483648" is out of
    // range.
    const std::int64_t value =
        negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    if (value < INT32_MIN || value > INT32_MAX)
        return r;
    r.Number = true;
    r.Value = static_cast<std::int32_t>(value);
    return r;
}

// Text to value for one storage type; the bytes beyond the type's size stay untouched.
void CheckStrToValue(std::uint8_t type, std::string_view text) {
    unsigned char b[ValueBufferSize];
    std::memset(b, Sentinel, sizeof b);
    StrToValue(text, b, type);
    const int size = SizeOfDataType(type);
    const std::string context =
        "type " + std::to_string(type) + " text \"" + std::string(text) + "\" stored " + Hex(b, 10);
    // For a negative size the check starts at byte 0: nothing at all may be written.
    for (std::size_t i = size < 0 ? 0 : static_cast<std::size_t>(size); i < sizeof b; ++i)
        FuzzRequire(b[i] == Sentinel, "only the bytes of the storage type are written", context);
    if (size < 0 || text.size() > 255)
        return;

    if (type <= dtLongInt) {
        const IntReading r = IntNumeral(text);
        if (r.Unsure)
            return;
        unsigned char expected[4] = {};
        // Only the low bytes are compared, so a narrower type must keep the value cut to its size:
        // "300" stored as a byte is 44.
        std::memcpy(expected, &r.Value, 4);
        FuzzRequire(std::memcmp(b, expected, static_cast<std::size_t>(size)) == 0,
                    "integer reading", context + ", expected " + std::to_string(r.Value));
        return;
    }

    const std::optional<Extended> read = FloatNumeral(text);
    // A text that is no numeral and one that overflows Extended both count as 0 from here on.
    const Extended v = read && std::isfinite(*read) ? *read : 0.0L;
    const Extended a = std::fabs(v);
    switch (type) {
    case dtInt64:
    case dtComp: {
        // Rounds in the direction in force, by default to nearest with ties to even, so "2.5"
        // gives 2. The range is tested before the cast because converting an out-of-range value is
        // undefined; 2^63 itself is already too large.
        const Extended r = std::nearbyint(v);
        const std::int64_t expected =
            r >= 0x1p63L || r < -0x1p63L ? 0 : static_cast<std::int64_t>(r);
        FuzzRequire(LoadValue<std::int64_t>(b) == expected, "64-bit integer reading",
                    context + ", expected " + std::to_string(expected));
        break;
    }
    case dtSingle: {
        // Up to about one unit in the last place above FLT_MAX, either 0 or FLT_MAX is accepted;
        // beyond that only 0. Below FLT_MIN the value may be stored rounded or as 0.
        const float got = LoadValue<float>(b);
        if (a > FLT_MAX)
            FuzzRequire(got == 0.0f ||
                            (a < FLT_MAX * (1.0L + 0x1p-24L) && std::fabs(got) == FLT_MAX),
                        "single overflow stores 0", context);
        else if (a < FLT_MIN)
            FuzzRequire(got == 0.0f || got == static_cast<float>(v), "tiny single", context);
        else
            FuzzRequire(got == static_cast<float>(v), "single reading", context);
        break;
    }
    case dtDouble: {
        // The same three ranges as for dtSingle, with the limits of double.
        const double got = LoadValue<double>(b);
        if (a > DBL_MAX)
            FuzzRequire(got == 0.0 ||
                            (a < DBL_MAX * (1.0L + 0x1p-53L) && std::fabs(got) == DBL_MAX),
                        "double overflow stores 0", context);
        else if (a < DBL_MIN)
            FuzzRequire(got == 0.0 || got == static_cast<double>(v), "tiny double", context);
        else
            FuzzRequire(got == static_cast<double>(v), "double reading", context);
        break;
    }
    case dtReal48: {
        // The tolerance is at least one unit of the 39-bit fraction. Between 2^126 and 2^128, and
        // for nonzero values below 2^-127, nothing is required, as those lie around the ends of
        // the format.
        const Extended got = Real48Value(b);
        if (a >= 0x1p-127L && a <= 0x1p126L)
            FuzzRequire(std::fabs(got - v) <= a * 0x1p-39L, "six-byte real reading", context);
        else if (a > 0x1p128L || v == 0.0L)
            FuzzRequire(got == 0.0L, "six-byte real out of range stores 0", context);
        break;
    }
    case dtExtended: {
        long double got = 0.0L;
        std::memcpy(&got, b, 10);
        // Any subnormal or zero is accepted for a tiny value; from LDBL_MIN up the match must be
        // exact.
        if (a < LDBL_MIN)
            FuzzRequire(std::fabs(got) < LDBL_MIN, "tiny extended", context);
        else
            FuzzRequire(got == v, "extended reading is correctly rounded", context);
        break;
    }
    default:
        break;
    }
}

} // namespace
} // namespace kalmor

// First byte: bit 0 chooses value-to-text (0) or text-to-value (1), the rest the storage type
// (0 to 11, 11 being an invalid code). The remaining bytes are the value or the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An empty input has no selector byte to read.
    if (size == 0)
        return 0;
    // The shift drops the direction bit: 0x1B selects text-to-value, and 13 % 12 gives type 1.
    const auto type = static_cast<std::uint8_t>((data[0] >> 1) % 12);
    if ((data[0] & 1) == 0)
        kalmor::CheckValueToStr(type, data + 1, size - 1);
    else
        kalmor::CheckStrToValue(
            type, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    return 0;
}
